/*
 * Records and answers each message box the application shows. An event filter on the application
 * object catches the Show event, copies what the box holds, and queues the answer with a zero
 * timer, so it waits for the event loop the box is about to run. The answer adds the position to
 * the record, presses a button or closes the box, and passes a copy to the callback.
 */
#include "BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// The button asked for (NoButton: none, the box is closed), else the default button, else the first.
QAbstractButton* ButtonToPress(QMessageBox* Box, std::optional<QMessageBox::StandardButton> Asked) {
    if (Asked) return *Asked == QMessageBox::NoButton ? nullptr : Box->button(*Asked);
    if (auto* button = Box->defaultButton()) return button;
    const auto buttons = Box->buttons();
    return buttons.isEmpty() ? nullptr : buttons.front();
}

} // namespace

BoxAnswerer::BoxAnswerer(std::function<void(const ShownBox&)> OnAnswered, QObject* Parent)
    : QObject(Parent), onAnswered_(std::move(OnAnswered)) {
    qApp->installEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* Watched, QEvent* Event) {
    auto* box = qobject_cast<QMessageBox*>(Watched);
    if (!box || Event->type() != QEvent::Show) return false;
    auto* pressedByDefault = box->defaultButton();
    boxes_.push_back({box->windowTitle(),
                      box->text(),
                      box->icon(),
                      box->standardButtons(),
                      pressedByDefault ? box->standardButton(pressedByDefault) : QMessageBox::NoButton,
                      box->windowModality(),
                      box->parentWidget(),
                      {}});
    // An index stays valid when further boxes make the vector grow, where a pointer into it would
    // not.
    const size_t index = boxes_.size() - 1;
    QTimer::singleShot(0, box, [this, box, index] { Answer(box, index); });
    return false;
}

void BoxAnswerer::Answer(QMessageBox* Box, size_t Index) {
    boxes_[Index].Centre = Box->frameGeometry().center();
    // A copy: the handler may open further boxes, which are noted in the same list.
    const ShownBox shown = boxes_[Index];
    // The request is cleared before the click, so a box opened by that click gets its own default
    // answer.
    if (auto* button = ButtonToPress(Box, std::exchange(next_, std::nullopt)))
        button->click();
    else
        Box->close();
    if (onAnswered_) onAnswered_(shown);
}
