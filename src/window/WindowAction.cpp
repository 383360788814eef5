/*
 * Makes a QAction on its owner and connects its signal to the caller's handler, with Placed doing
 * the part common to plain and checkable actions.
 */
#include "window/WindowAction.h"

#include "platform/vcl/Handlers.h"

#include <QAction>
#include <QWidget>

namespace {

QAction* Placed(QWidget* Owner, const QString& Text, const QKeySequence& Keys, Qt::ShortcutContext Context) {
    auto* action = new QAction(Text, Owner);
    action->setShortcut(Keys);
    action->setShortcutContext(Context);
    Owner->addAction(action);
    return action;
}

} // namespace

QAction* NewAction(QWidget* Owner, const QString& Text, const QKeySequence& Keys, Qt::ShortcutContext Context,
                   const std::function<void()>& Handler) {
    QAction* action = Placed(Owner, Text, Keys, Context);
    // The handler is copied into the connection, so the caller's may be a temporary.
    QObject::connect(action, &QAction::triggered, action, [Handler] { InvokeHandler(Handler); });
    return action;
}

QAction* NewAction(QWidget* Owner, const QString& Text, const std::function<void()>& Handler) {
    // With an empty key sequence the context has no effect.
    return NewAction(Owner, Text, {}, Qt::WindowShortcut, Handler);
}

QAction* NewToggleAction(QWidget* Owner, const QString& Text, const QKeySequence& Keys, Qt::ShortcutContext Context,
                         const std::function<void(bool Checked)>& Handler) {
    QAction* action = Placed(Owner, Text, Keys, Context);
    action->setCheckable(true);
    // Setting the mark to the state it already has emits no toggled, so a handler may do so
    // without being called again.
    QObject::connect(action, &QAction::toggled, action,
                     [Handler](bool Checked) { InvokeHandler([&Handler, Checked] { Handler(Checked); }); });
    return action;
}
