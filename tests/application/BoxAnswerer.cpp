/*
 * Filters the application's events for message boxes being shown, records each one and queues the
 * click that answers it.
 */
#include "BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

BoxAnswerer::BoxAnswerer(std::function<void(const ShownBox&)> OnAnswered, QObject* Parent)
    : QObject(Parent), onAnswered_(std::move(OnAnswered)) {
    qApp->installEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* Watched, QEvent* Event) {
    auto* box = qobject_cast<QMessageBox*>(Watched);
    if (!box || Event->type() != QEvent::Show) return false;
    ShownBox shown{box->windowTitle(),     box->text(),           box->icon(),
                   box->standardButtons(), box->windowModality(), box->parentWidget()};
    boxes_.push_back(shown);
    // Queued because the box is still being shown here; with box as context, the click is dropped
    // if the box is destroyed first.
    QTimer::singleShot(0, box, [this, box, shown] {
        box->buttons().front()->click();
        if (onAnswered_) onAnswered_(shown);
    });
    return false;
}
