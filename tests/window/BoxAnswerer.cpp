/*
 * Polls every 10 ms for a visible modal message box, records its title, text and icon, then
 * presses a button to close it.
 */
#include "BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

BoxAnswerer::BoxAnswerer() {
    connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::Answer);
    timer_.start(10);
}

void BoxAnswerer::Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(), static_cast<int>(box->icon())});
    QAbstractButton* press = box->defaultButton();
    for (auto* button : box->buttons())
        if (!button_.empty() && button->text().remove('&').toStdString() == button_) press = button;
    // A requested button holds for one box; the next gets its default again.
    button_.clear();
    if (press)
        press->click();
    else
        box->reject();
}
