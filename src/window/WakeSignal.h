#pragma once

#include <QSocketNotifier>

#include <memory>

// Wakes the window's thread, sleeping in its event loop, from any other thread: a write to a descriptor that the
// loop watches. Nothing is allocated on one thread and freed on the other, so no hand-over hides in the toolkit.
class TWakeSignal {
public:
    TWakeSignal();
    TWakeSignal(const TWakeSignal&) = delete;
    TWakeSignal& operator=(const TWakeSignal&) = delete;
    ~TWakeSignal();

    // From any thread.
    void Wake() const;

private:
    int descriptor_;
    std::unique_ptr<QSocketNotifier> notifier_; // goes before the descriptor it watches
};
