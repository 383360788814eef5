#pragma once

#include <functional>

class QObject;

// An event handler bound to a control; Sender is the control that raised the event.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Runs an event handler so that no exception crosses the toolkit's event loop, which is not built to
// unwind: a failure goes to the application's error report, and the program goes on with the next
// message. Without an application object (tests, start-up) the failure is rethrown to the caller.
void InvokeHandler(const std::function<void()>& Handler);
