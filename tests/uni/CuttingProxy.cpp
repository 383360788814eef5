/*
 * Relays one TCP connection between a client and a store, and can break it after a set number of
 * answer bytes, either by a reset or by going silent with the sockets open. The constructor
 * listens and starts a thread that runs Serve, which accepts the client, connects to the store and
 * hands both to Relay. The outcome reaches callers through flags guarded by mutex_ and announced
 * on told_.
 */
#include "CuttingProxy.h"
#include "support/SocketAddress.h"

#include "platform/sysutils/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

using namespace std::chrono;

constexpr auto lifetime = minutes(1);
// Waits are cut into slices this long, so a stop request is noticed within about a tenth of a
// second.
constexpr int pollMilliseconds = 100;

// Waits until Descriptor is readable; false when the stop was requested or the deadline passed first.
bool WaitReadable(int Descriptor, std::stop_token& Stop, steady_clock::time_point Deadline) {
    while (!Stop.stop_requested() && steady_clock::now() < Deadline) {
        pollfd watched{Descriptor, POLLIN, 0};
        // A time-out and a failed poll are treated alike: the loop tries again until the stop or
        // the deadline.
        if (poll(&watched, 1, pollMilliseconds) > 0) return true;
    }
    return false;
}

} // namespace

TCuttingProxy::TCuttingProxy(const std::string& StoreAddress, int StorePort, const std::string& ListenAddress)
    : storeAddress_(StoreAddress), storePort_(StorePort) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = SocketAddress(ListenAddress, 0);
    socklen_t size = sizeof address;
    // Port 0 lets the system choose a free port; getsockname then writes it into address, from
    // where port_ is taken.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // A constructor that throws gets no destructor call, so the socket is closed here.
        if (listener_ >= 0) close(listener_);
        throw std::runtime_error("cannot listen on " + ListenAddress);
    }
    port_ = ntohs(address.sin_port);
    // Started last, since Serve uses the listener and the store's address at once.
    thread_ = std::jthread([this](std::stop_token Stop) { Serve(Stop); });
}

TCuttingProxy::~TCuttingProxy() {
    thread_.request_stop();
    // The thread may close listener_ and set it to -1, so it has to finish before the next line
    // reads it.
    thread_.join();
    if (listener_ >= 0) close(listener_);
}

void TCuttingProxy::Serve(std::stop_token Stop) {
    const auto deadline = steady_clock::now() + lifetime;
    if (!WaitReadable(listener_, Stop, deadline)) return;
    bool reset = false;
    {
        TFileDescriptor client(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        // One client only: a new connection after the cut is refused at once instead of waiting for a handshake.
        close(listener_);
        listener_ = -1;
        TFileDescriptor store(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = SocketAddress(storeAddress_, storePort_);
        // Returning here sets no flag, so a caller in Cut waits its five seconds and gets false.
        if (client.Get() < 0 || store.Get() < 0 ||
            connect(store.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        reset = Relay(Stop, client.Get(), store.Get());
    }
    // Told only once the client's socket is closed, so the reset is on its way.
    const std::lock_guard lock(mutex_);
    cut_ = reset;
    told_.notify_all();
}

bool TCuttingProxy::Cut() const {
    std::unique_lock lock(mutex_);
    return told_.wait_for(lock, seconds(5), [this] { return cut_; });
}

bool TCuttingProxy::Silenced() const {
    std::unique_lock lock(mutex_);
    return told_.wait_for(lock, seconds(5), [this] { return silenced_; });
}

bool TCuttingProxy::SilentNow() const {
    const std::lock_guard lock(mutex_);
    return silenced_;
}

void TCuttingProxy::HoldSilent(std::stop_token Stop) {
    {
        const std::lock_guard lock(mutex_);
        silenced_ = true;
        told_.notify_all();
    }
    std::mutex held;
    std::unique_lock lock(held);
    // The condition is never true, so the wait ends only on a stop request or after the lifetime.
    // Both sockets stay open meanwhile, as Serve still holds them.
    std::condition_variable_any().wait_for(lock, Stop, lifetime, [] { return false; });
}

// True means only that the client's socket is set up for a reset; a silent hold, a closed peer, a
// stop and the deadline all give false.
bool TCuttingProxy::Relay(std::stop_token Stop, int Client, int Store) {
    const auto deadline = steady_clock::now() + lifetime;
    char buffer[4096];
    long passed = 0; // bytes of the store's answer passed since the cut was asked for
    while (!Stop.stop_requested() && steady_clock::now() < deadline) {
        // Read again on each pass, so a cut can be asked for while data flows. A negative value
        // means none is wanted.
        const long limit = cutAfter_;
        if (limit >= 0 && passed >= limit && silent_) {
            HoldSilent(Stop);
            return false;
        }
        if (limit >= 0 && passed >= limit) {
            // Lingering for zero seconds makes the later close send a reset instead of an orderly
            // end.
            const linger reset{1, 0};
            setsockopt(Client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            return true;
        }
        pollfd watched[] = {{Client, POLLIN, 0}, {Store, POLLIN, 0}};
        if (poll(watched, 2, pollMilliseconds) <= 0) continue;
        if (watched[0].revents) {
            const ssize_t got = recv(Client, buffer, sizeof buffer, 0);
            if (got <= 0 || send(Store, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) != got) return false;
        }
        if (!watched[1].revents) continue;
        // Keeps the client from getting more than the limit: with a limit of 5000 and 4096 passed,
        // at most 904 bytes are read. The result is at least 1, as a reached limit has already
        // returned above.
        const long room = limit < 0 ? static_cast<long>(sizeof buffer) : std::min<long>(sizeof buffer, limit - passed);
        const ssize_t got = recv(Store, buffer, static_cast<size_t>(room), 0);
        if (got <= 0 || send(Client, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) != got) return false;
        if (limit >= 0) passed += got;
    }
    return false;
}
