#include "support/LinkRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono;
using TClock = steady_clock;

// How long a wait may go before the stop is looked at again.
constexpr milliseconds stopLatency{50};
constexpr std::size_t chunkBytes = std::size_t{16} * 1024;

sockaddr_in Address(const std::string& Host, int Port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Port));
    if (inet_pton(AF_INET, Host.c_str(), &address.sin_addr) != 1)
        throw std::invalid_argument("not an address: " + Host);
    return address;
}

// Small packets of the protocol (a login's exchanges) go at once: the delay is the link's, not the kernel's.
void NoDelay(int Socket) {
    const int on = 1;
    setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

struct TChunk {
    std::vector<char> Bytes;
    TClock::time_point Due; // when the far end of the link has it
    std::size_t Sent = 0;
};

// One way through the link: what was read from From waits in the queue until it is due at To.
class TDirection {
public:
    TDirection(int From, int To, const TLink& Link) : from_(From), to_(To), link_(Link) {}

    bool Done() const { return ended_ && queue_.empty(); }
    bool Reading() const { return !ended_; }
    bool Ready(TClock::time_point Now) const { return !queue_.empty() && queue_.front().Due <= Now; }
    // When the next chunk is due, or never when none waits.
    TClock::time_point NextDue() const { return queue_.empty() ? TClock::time_point::max() : queue_.front().Due; }

    // Takes what From has; at its end, the end is passed on once everything before it was.
    void Read(TClock::time_point Now) {
        std::vector<char> bytes(chunkBytes);
        const ssize_t got = recv(from_, bytes.data(), bytes.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) {
            ended_ = true;
            return;
        }
        bytes.resize(static_cast<std::size_t>(got));
        // The link carries one chunk after the other at its rate, then each takes half the round trip to arrive.
        const auto start = std::max(Now, linkFree_);
        const auto carrying = link_.Rate > 0
                                  ? duration_cast<TClock::duration>(nanoseconds(got * 8 * 1'000'000'000LL / link_.Rate))
                                  : TClock::duration::zero();
        linkFree_ = start + carrying;
        queue_.push_back({std::move(bytes), linkFree_ + link_.RoundTrip / 2});
    }

    // Passes the chunks that are due; false when To cannot take them any more.
    bool Write(TClock::time_point Now) {
        while (Ready(Now)) {
            TChunk& chunk = queue_.front();
            const ssize_t sent = send(to_, chunk.Bytes.data() + chunk.Sent, chunk.Bytes.size() - chunk.Sent,
                                      MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent < 0) return errno == EAGAIN || errno == EINTR;
            chunk.Sent += static_cast<std::size_t>(sent);
            if (chunk.Sent < chunk.Bytes.size()) return true;
            queue_.pop_front();
        }
        if (Done() && !shutDown_) {
            shutdown(to_, SHUT_WR);
            shutDown_ = true;
        }
        return true;
    }

private:
    int from_, to_;
    TLink link_;
    std::deque<TChunk> queue_;
    TClock::time_point linkFree_{};
    bool ended_ = false;
    bool shutDown_ = false;
};

// Passes one connection both ways until both ends closed it, either end failed, or the stop.
void Pass(const std::stop_token& Stop, const TFileDescriptor& Client, const TFileDescriptor& Store, const TLink& Link) {
    std::array<TDirection, 2> directions{TDirection(Client.Get(), Store.Get(), Link),
                                         TDirection(Store.Get(), Client.Get(), Link)};
    while (!Stop.stop_requested()) {
        auto now = TClock::now();
        if (!directions[0].Write(now) || !directions[1].Write(now)) return;
        if (directions[0].Done() && directions[1].Done()) return;
        // fds[0] is the client's socket, fds[1] the store's; direction 0 reads the client, direction 1 the store.
        std::array<pollfd, 2> fds{pollfd{Client.Get(), 0, 0}, pollfd{Store.Get(), 0, 0}};
        for (std::size_t i = 0; i < 2; ++i) {
            if (directions[i].Reading()) fds[i].events |= POLLIN;
            if (directions[i].Ready(now)) fds[1 - i].events |= POLLOUT;
        }
        // A chunk that is due waits for its end to take it; the others for their time.
        auto due = TClock::time_point::max();
        for (const auto& direction : directions)
            if (!direction.Ready(now)) due = std::min(due, direction.NextDue());
        const auto wait =
            due == TClock::time_point::max() ? stopLatency : std::min(stopLatency, ceil<milliseconds>(due - now));
        if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) < 0 && errno != EINTR) return;
        now = TClock::now();
        for (std::size_t i = 0; i < 2; ++i)
            if (directions[i].Reading() && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) directions[i].Read(now);
    }
}

} // namespace

TLinkRelay::TLinkRelay(const std::string& StoreAddress, int StorePort, const std::string& ListenAddress, TLink Link)
    : storeAddress_(StoreAddress), storePort_(StorePort), link_(Link),
      listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = Address(ListenAddress, 0);
    socklen_t size = sizeof address;
    if (listener_.Get() < 0 || bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_.Get(), 16) != 0 ||
        getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot listen on " + ListenAddress);
    port_ = ntohs(address.sin_port);
    accepting_ = std::jthread([this](const std::stop_token& Stop) { Accept(Stop); });
}

TLinkRelay::~TLinkRelay() = default;

void TLinkRelay::Accept(const std::stop_token& Stop) {
    while (!Stop.stop_requested()) {
        pollfd watched{listener_.Get(), POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(stopLatency.count())) <= 0) continue;
        TFileDescriptor client(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (client.Get() < 0) continue;
        ++connections_;
        TFileDescriptor store(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = Address(storeAddress_, storePort_);
        // A store that cannot be reached closes the client's connection at once, as a refused one would.
        if (store.Get() < 0 || connect(store.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            continue;
        NoDelay(client.Get());
        NoDelay(store.Get());
        passing_.emplace_back([link = link_, client = std::move(client), store = std::move(store)](
                                  const std::stop_token& Stop) { Pass(Stop, client, store, link); });
    }
}
