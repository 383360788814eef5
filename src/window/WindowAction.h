#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QWidget;

// Every action of the window is made here, so that each has its text, its shortcut and its handler set the same way.
// The action belongs to Owner and is one of its actions: Owner takes its shortcut within Context, and a menu shows
// it as an entry. Its handler runs through InvokeHandler, so that no failure crosses the toolkit's event loop.
QAction* NewAction(QWidget* Owner, const QString& Text, const QKeySequence& Keys, Qt::ShortcutContext Context,
                   const std::function<void()>& Handler);
// An entry without a shortcut, of a menu say.
QAction* NewAction(QWidget* Owner, const QString& Text, const std::function<void()>& Handler);
// A checkable action: Handler hears each change of its check mark, the program's own changes included.
QAction* NewToggleAction(QWidget* Owner, const QString& Text, const QKeySequence& Keys, Qt::ShortcutContext Context,
                         const std::function<void(bool Checked)>& Handler);
