#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

// A stand-in for a store's server on 127.0.0.1: it takes one client, passes everything between it and the real
// store both ways, and once told to cut, passes a given number of further bytes of the store's answer and then
// resets the client's connection (SO_LINGER with no time), as a peer that drops a connection does.
// Every wait is bounded: the proxy gives up after a minute or when it is destroyed.
class TCuttingProxy {
public:
    TCuttingProxy(const std::string& StoreAddress, int StorePort);
    TCuttingProxy(const TCuttingProxy&) = delete;
    TCuttingProxy& operator=(const TCuttingProxy&) = delete;
    ~TCuttingProxy();

    int Port() const { return port_; }
    // After Bytes more bytes from the store, the client's connection is reset; with 0, at once.
    void CutAfter(long Bytes) { cutAfter_ = Bytes; }
    // Whether the client's connection has been reset, waiting at most five seconds for it: the client may see the
    // reset before the proxy's thread has told of it.
    bool Cut() const;

private:
    void Serve(std::stop_token Stop);
    // Passes data until the cut (true) or the end of either side's connection (false).
    bool Relay(std::stop_token Stop, int Client, int Store);

    std::string storeAddress_;
    int storePort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<long> cutAfter_{-1};
    mutable std::mutex mutex_;
    mutable std::condition_variable told_;
    bool cut_ = false; // guarded by mutex_
    std::jthread thread_;
};
