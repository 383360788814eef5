#pragma once

#include "platform/sysutils/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <list>
#include <string>
#include <thread>

// What a wide-area link does to a connection: every chunk arrives half the round trip after it was sent, and each
// direction carries at most Rate bits per second (0: no limit), queued behind what it carries already.
struct TLink {
    std::chrono::milliseconds RoundTrip{0};
    long long Rate = 0; // bits per second, each way
};

// A store's link on loopback (this kernel has no netem): it takes clients on ListenAddress at a port of its own
// and passes everything between each client and the store both ways through a TLink. It counts the connections it
// took, so a test can tell whose connection came through it. Every connection has a thread of its own; all end
// and are joined when the relay goes, whatever the peers do.
class TLinkRelay {
public:
    TLinkRelay(const std::string& StoreAddress, int StorePort, const std::string& ListenAddress, TLink Link);
    TLinkRelay(const TLinkRelay&) = delete;
    TLinkRelay& operator=(const TLinkRelay&) = delete;
    ~TLinkRelay();

    int Port() const { return port_; }
    // The connections taken so far.
    int Connections() const { return connections_; }

private:
    void Accept(const std::stop_token& Stop);

    std::string storeAddress_;
    int storePort_;
    TLink link_;
    TFileDescriptor listener_;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::list<std::jthread> passing_; // one per connection; only the accepting thread adds to it
    std::jthread accepting_;          // declared last: it ends first, before the list it fills goes
};
