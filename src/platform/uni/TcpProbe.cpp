#include "platform/uni/TcpProbe.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/FileDescriptor.h"
#include "platform/uni/ConnectionMessages.h"
#include "platform/uni/ThreadNames.h"
#include "platform/uni/UniErrors.h"

#include <errmsg.h>

#include <arpa/inet.h>
#include <cerrno>
#include <future>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono;

struct TLookup {
    int error = 0; // h_errno numbering, or errno for a system failure
    std::string address;
};

int ResolverError(int Status, int SystemError) {
    switch (Status) {
    case EAI_AGAIN:
        return TRY_AGAIN;
    case EAI_FAIL:
        return NO_RECOVERY;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return NO_DATA;
    case EAI_SYSTEM:
        return SystemError;
    default:
        return HOST_NOT_FOUND;
    }
}

TLookup Find(const std::string& Host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(Host.c_str(), nullptr, &hints, &found);
    if (status != 0) return {ResolverError(status, errno), {}};
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr, text, sizeof text);
    return {0, text};
}

[[noreturn]] void RaiseTimedOut(const std::string& Host) {
    throw EUniError(ConnectTimedOutMessage(Host), CR_CONNECTION_ERROR);
}

[[noreturn]] void RaiseConnectFailure(const std::string& Host, int SocketError) {
    if (SocketError == ETIMEDOUT) RaiseTimedOut(Host);
    throw EUniError(CannotConnectMessage(Host, SocketError), CR_CONNECTION_ERROR);
}

// Milliseconds for poll(): -1 without a deadline, rounded up so that the wait never ends early.
int PollTimeout(const TDeadline& Deadline) {
    if (!Deadline) return -1;
    const auto left = ceil<milliseconds>(*Deadline - steady_clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// The outcome of a non-blocking connect in progress: 0, the socket's error, or ETIMEDOUT at the deadline.
int AwaitConnect(int Socket, const TDeadline& Deadline, const TStopSignal& Stop) {
    if (Stop.Wait(Socket, POLLOUT, PollTimeout(Deadline)) == 0) return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(Socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

} // namespace

std::string ResolveIPv4(const std::string& Host, const TDeadline& Deadline, const TStopSignal& Stop,
                        std::jthread& Lookup) {
    in_addr numeric{};
    if (inet_pton(AF_INET, Host.c_str(), &numeric) == 1) return Host;
    // A lookup given up before still runs to its end there; it is waited for rather than left behind.
    if (Lookup.joinable()) Lookup.join();
    std::promise<TLookup> promise;
    auto future = promise.get_future();
    Lookup = std::jthread([promise = std::move(promise), Host]() mutable {
        NameThisThread(LookupThreadName);
        promise.set_value(Find(Host));
    });
    // The stop is looked at every few milliseconds: the resolver's thread has no descriptor to wait on.
    constexpr auto slice = milliseconds(10);
    while (future.wait_for(slice) == std::future_status::timeout) {
        if (Stop.Requested()) throw EAbort("Operation aborted");
        if (Deadline && steady_clock::now() >= *Deadline) RaiseTimedOut(Host);
    }
    const auto found = future.get();
    if (found.error != 0) throw EUniError(UnknownHostMessage(Host, found.error), CR_UNKNOWN_HOST);
    return found.address;
}

void ProbeTcp(const std::string& Host, const std::string& Address, int Port, const TDeadline& Deadline,
              const TStopSignal& Stop) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(Port));
    inet_pton(AF_INET, Address.c_str(), &peer.sin_addr);
    const TFileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0) RaiseConnectFailure(Host, errno);
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return;
    if (errno != EINPROGRESS) RaiseConnectFailure(Host, errno);
    if (const int error = AwaitConnect(socket.Get(), Deadline, Stop); error != 0) RaiseConnectFailure(Host, error);
}
