#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

// A stand-in for a store's link, on 127.0.0.1 or another loopback address: it takes one client, passes everything
// between it and the real store both ways, and once told to, passes a given number of further bytes of the store's
// answer and then either resets the client's connection (SO_LINGER with no time), as a peer that drops a connection
// does, or goes silent: nothing more passes either way and both connections stay open, as over a VPN that died.
// Every wait is bounded: the proxy gives up after a minute or when it is destroyed.
class TCuttingProxy {
public:
    // ListenAddress: a store's own address lets its certificate, made out to that address, check out.
    TCuttingProxy(const std::string& StoreAddress, int StorePort, const std::string& ListenAddress = "127.0.0.1");
    TCuttingProxy(const TCuttingProxy&) = delete;
    TCuttingProxy& operator=(const TCuttingProxy&) = delete;
    ~TCuttingProxy();

    int Port() const { return port_; }
    // After Bytes more bytes from the store, the client's connection is reset; with 0, at once.
    void CutAfter(long Bytes) { cutAfter_ = Bytes; }
    // After Bytes more bytes from the store, nothing more passes; with 0, at once.
    void SilenceAfter(long Bytes) {
        silent_ = true;
        cutAfter_ = Bytes;
    }
    // Whether the link has gone silent, waiting at most five seconds for it.
    bool Silenced() const;
    // Whether the link has gone silent, at once.
    bool SilentNow() const;
    // Whether the client's connection has been reset, waiting at most five seconds for it: the client may see the
    // reset before the proxy's thread has told of it.
    bool Cut() const;

private:
    void Serve(std::stop_token Stop);
    // Passes data until the cut (true) or the end of either side's connection (false); a silent link holds both
    // connections until the proxy goes.
    bool Relay(std::stop_token Stop, int Client, int Store);
    void HoldSilent(std::stop_token Stop);

    std::string storeAddress_;
    int storePort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<long> cutAfter_{-1};
    std::atomic<bool> silent_{false}; // at cutAfter_, silence in place of the reset
    mutable std::mutex mutex_;
    mutable std::condition_variable told_;
    bool cut_ = false;      // guarded by mutex_
    bool silenced_ = false; // guarded by mutex_
    std::jthread thread_;
};
