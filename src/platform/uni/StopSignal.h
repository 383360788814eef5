#pragma once

#include "platform/uni/ReadActivity.h"

#include <mutex>
#include <optional>
#include <poll.h>
#include <stop_token>

// Lets a wait on a socket end the moment another thread asks the work to stop: a descriptor that becomes
// readable on the stop request is waited on beside the socket. Without a stop that can come, no descriptor is
// made and the wait is the socket's alone.
//
// A wait can also sit inside the client library, out of reach of that descriptor (a TLS read on a socket the
// library made blocking, its TLS handshake): the socket published here is shut down by the stop as well, which
// ends any wait on it, wherever it is.
class TStopSignal {
public:
    // Activity, when given, is told of every wait on the socket.
    explicit TStopSignal(std::stop_token Stop, TReadActivity* Activity = nullptr);
    TStopSignal(const TStopSignal&) = delete;
    TStopSignal& operator=(const TStopSignal&) = delete;
    ~TStopSignal();

    bool Requested() const { return stop_.stop_requested(); }
    // Raises EAbort when a stop was requested.
    void Check() const;
    // Waits until Socket has one of its events or TimeoutMs pass (-1: no limit). Returns the socket's events, 0
    // at the time-out. Raises EAbort when a stop was requested, before or during the wait. errno is left as it
    // was before the wait.
    short Wait(int Socket, short Events, int TimeoutMs) const;

    // The socket a stop shuts down, from the moment it exists until it is withdrawn. It must be withdrawn before
    // it is closed: the lock that a stop's shutdown holds keeps it from reaching a descriptor number reused since.
    void Publish(int Socket);
    void Withdraw();
    // Shuts the published socket down now, from any thread: a wait on it ends, inside the library or not.
    void ShutDown();

private:
    struct TWake {
        TStopSignal* signal;
        void operator()() const;
    };

    std::stop_token stop_;
    TReadActivity* activity_;
    int descriptor_ = -1;
    std::mutex socketMutex_;
    int socket_ = -1; // guarded by socketMutex_
    std::optional<std::stop_callback<TWake>> callback_;
};

// Withdraws a published socket on every way out of the scope that uses it, before its handle can be closed.
class TPublishedSocket {
public:
    TPublishedSocket(TStopSignal& Signal, int Socket) : signal_(Signal) { signal_.Publish(Socket); }
    TPublishedSocket(const TPublishedSocket&) = delete;
    TPublishedSocket& operator=(const TPublishedSocket&) = delete;
    ~TPublishedSocket() { signal_.Withdraw(); }

private:
    TStopSignal& signal_;
};
