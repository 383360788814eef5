#pragma once

#include <optional>
#include <poll.h>
#include <stop_token>

// Lets a wait on a socket end the moment another thread asks the work to stop: a descriptor that becomes
// readable on the stop request is waited on beside the socket. Without a stop that can come, no descriptor is
// made and the wait is the socket's alone.
class TStopSignal {
public:
    explicit TStopSignal(std::stop_token Stop);
    TStopSignal(const TStopSignal&) = delete;
    TStopSignal& operator=(const TStopSignal&) = delete;
    ~TStopSignal();

    bool Requested() const { return stop_.stop_requested(); }
    // Waits until Socket has one of its events or TimeoutMs pass (-1: no limit). Returns the socket's events, 0
    // at the time-out. Raises EAbort when a stop was requested, before or during the wait.
    short Wait(int Socket, short Events, int TimeoutMs) const;

private:
    struct TWake {
        int descriptor;
        void operator()() const;
    };

    std::stop_token stop_;
    int descriptor_ = -1;
    std::optional<std::stop_callback<TWake>> callback_;
};
