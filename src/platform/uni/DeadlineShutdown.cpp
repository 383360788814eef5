/*
 * Starts a thread that sleeps until the deadline and then shuts the signal down, unless it is
 * stopped first.
 */
#include "platform/uni/DeadlineShutdown.h"

#include "platform/uni/ThreadNames.h"

TDeadlineShutdown::TDeadlineShutdown(TStopSignal& Signal,
                                     const std::optional<std::chrono::steady_clock::time_point>& Deadline) {
    if (!Deadline) return;
    thread_ = std::jthread([this, &Signal, deadline = *Deadline](const std::stop_token& Stop) {
        NameThisThread(DeadlineThreadName);
        std::unique_lock lock(mutex_);
        // Woken early only by the stop: the work ended before its deadline.
        if (wake_.wait_until(lock, Stop, deadline, [] { return false; }) || Stop.stop_requested()) return;
        // Set before the shutdown, so whoever that wakes already finds Passed() true.
        passed_ = true;
        Signal.ShutDown();
    });
}
