#pragma once

#include "platform/uni/StopSignal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Shuts a stop signal's socket down when a deadline passes first. The client library waits inside its TLS
// handshake on its own, with a time-out for each wait and none for the whole, out of reach of any wait of ours:
// only another thread can end that wait on time. Without a deadline nothing is started.
class TDeadlineShutdown {
public:
    TDeadlineShutdown(TStopSignal& Signal, const std::optional<std::chrono::steady_clock::time_point>& Deadline);
    TDeadlineShutdown(const TDeadlineShutdown&) = delete;
    TDeadlineShutdown& operator=(const TDeadlineShutdown&) = delete;
    // The thread is stopped and joined: it ends at once.
    ~TDeadlineShutdown() = default;

    // True once the deadline passed and the socket was shut down.
    bool Passed() const { return passed_; }

private:
    std::atomic<bool> passed_{false};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_; // last: stopped and joined before the members it uses go
};
