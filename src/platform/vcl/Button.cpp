#include "platform/vcl/Button.h"

#include <QKeyEvent>

TButton::TButton(QWidget* Parent) : QPushButton(Parent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::keyPressEvent(QKeyEvent* Event) {
    // The toolkit lets Enter press only a default button; here it presses the focused one, as Space does.
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (!enter || (Event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QPushButton::keyPressEvent(Event);
    Event->accept();
    click();
}

void TButton::Click() {
    if (!OnClick) return;
    InvokeHandler([this] { OnClick(this); });
}
