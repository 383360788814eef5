#include "platform/uni/TcpProbe.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/FileDescriptor.h"
#include "platform/uni/ConnectionMessages.h"
#include "platform/uni/UniErrors.h"

#include <errmsg.h>

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono;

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

// One request to the C library's asynchronous resolver. Its memory belongs to the resolver until the request
// has ended, so a request given up while it runs is kept (see TAbandonedLookups) until it has.
struct TLookupRequest {
    explicit TLookupRequest(const std::string& Host) : host(Host) {
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        request.ar_name = host.c_str();
        request.ar_request = &hints;
    }
    TLookupRequest(const TLookupRequest&) = delete;
    TLookupRequest& operator=(const TLookupRequest&) = delete;
    ~TLookupRequest() {
        if (request.ar_result) freeaddrinfo(request.ar_result);
    }
    bool Running() { return gai_error(&request) == EAI_INPROGRESS; }

    std::string host;
    addrinfo hints{};
    gaicb request{};
};

// The requests given up while the resolver still ran them, freed once it is done with them. Never destroyed: at
// the program's end the resolver may still be writing into one.
class TAbandonedLookups {
public:
    static TAbandonedLookups& Instance() {
        static auto* const instance = new TAbandonedLookups;
        return *instance;
    }
    void Keep(std::unique_ptr<TLookupRequest> Request) {
        const std::lock_guard lock(mutex_);
        std::erase_if(requests_, [](const auto& Kept) { return !Kept->Running(); });
        requests_.push_back(std::move(Request));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<TLookupRequest>> requests_;
};

class TSystemLookup : public TNameLookup {
public:
    explicit TSystemLookup(const std::string& Host) : request_(std::make_unique<TLookupRequest>(Host)) {
        gaicb* list[] = {&request_->request};
        const int status = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
        if (status != 0) failed_ = TLookupOutcome{ResolverError(status, errno), {}};
    }
    TSystemLookup(const TSystemLookup&) = delete;
    TSystemLookup& operator=(const TSystemLookup&) = delete;
    ~TSystemLookup() override {
        if (failed_ || !request_->Running()) return;
        if (gai_cancel(&request_->request) == EAI_CANCELED) return;
        TAbandonedLookups::Instance().Keep(std::move(request_));
    }

    std::optional<TLookupOutcome> Wait(std::chrono::milliseconds Slice) override {
        if (failed_) return failed_;
        const gaicb* list[] = {&request_->request};
        const auto seconds = duration_cast<std::chrono::seconds>(Slice);
        const timespec slice{static_cast<time_t>(seconds.count()),
                             static_cast<long>(duration_cast<nanoseconds>(Slice - seconds).count())};
        gai_suspend(list, 1, &slice);
        const int status = gai_error(&request_->request);
        if (status == EAI_INPROGRESS) return std::nullopt;
        if (status != 0) return TLookupOutcome{ResolverError(status, errno), {}};
        char text[INET_ADDRSTRLEN];
        const auto* found = request_->request.ar_result;
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
        return TLookupOutcome{0, text};
    }

private:
    std::unique_ptr<TLookupRequest> request_;
    std::optional<TLookupOutcome> failed_;
};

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

std::unique_ptr<TNameLookup> StartSystemLookup(const std::string& Host) {
    return std::make_unique<TSystemLookup>(Host);
}

std::string ResolveIPv4(const std::string& Host, const TDeadline& Deadline, const TStopSignal& Stop,
                        const TNameLookupStart& Start) {
    in_addr numeric{};
    if (inet_pton(AF_INET, Host.c_str(), &numeric) == 1) return Host;
    const auto lookup = Start(Host);
    // The stop is looked at every few milliseconds: the resolver has no descriptor to wait on.
    constexpr auto slice = milliseconds(10);
    std::optional<TLookupOutcome> found;
    while (!(found = lookup->Wait(slice))) {
        Stop.Check();
        if (Deadline && steady_clock::now() >= *Deadline) RaiseTimedOut(Host);
    }
    if (found->Error != 0) throw EUniError(UnknownHostMessage(Host, found->Error), CR_UNKNOWN_HOST);
    return found->Address;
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
