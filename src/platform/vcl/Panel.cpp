/*
 * Sets the panel's frame and fill at construction; autofill makes Qt paint the button-face colour.
 */
#include "platform/vcl/Panel.h"

TPanel::TPanel(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}
