#include "platform/uni/TcpProbe.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/FileDescriptor.h"
#include "platform/uni/ConnectionMessages.h"
#include "platform/uni/UniErrors.h"

#include <errmsg.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// A lookup by the system's resolver in a process of its own (getent, which asks the resolver as the C library's
// getaddrinfo does): a process can be ended at any moment, where a resolver running in ours could only be waited
// for. Its first IPv4 address comes on its standard output; exit code 2 means the name is unknown.
class TSystemLookup : public TNameLookup {
public:
    explicit TSystemLookup(const std::string& Host) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            failed_ = TLookupOutcome{errno, {}};
            return;
        }
        output_ = TFileDescriptor(ends[0]);
        const TFileDescriptor write(ends[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, write.Get(), STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // No shell comes between: the name is one argument, after "--" so that it is never taken for an option.
        std::string program = "/usr/bin/getent";
        std::string database = "ahostsv4";
        std::string end = "--";
        std::string name = Host;
        char* arguments[] = {program.data(), database.data(), end.data(), name.data(), nullptr};
        const int spawned = posix_spawn(&process_, program.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            process_ = -1;
            failed_ = TLookupOutcome{spawned, {}};
        }
    }
    TSystemLookup(const TSystemLookup&) = delete;
    TSystemLookup& operator=(const TSystemLookup&) = delete;
    // A lookup given up ends here, at once.
    ~TSystemLookup() override {
        if (process_ <= 0) return;
        kill(process_, SIGKILL);
        Reap();
    }

    std::optional<TLookupOutcome> Wait(std::chrono::milliseconds Slice) override {
        if (failed_) return failed_;
        pollfd watched{output_.Get(), POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(Slice.count())) <= 0) return std::nullopt;
        char buffer[512];
        const ssize_t got = read(output_.Get(), buffer, sizeof buffer);
        if (got > 0) {
            text_.append(buffer, static_cast<size_t>(got));
            return std::nullopt;
        }
        if (got < 0 && errno == EINTR) return std::nullopt;
        // The whole answer is in: the process has ended or is ending.
        const int status = Reap();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return TLookupOutcome{WIFEXITED(status) && WEXITSTATUS(status) == 2 ? HOST_NOT_FOUND : NO_RECOVERY, {}};
        const std::string address = text_.substr(0, text_.find_first_of(" \t\n"));
        in_addr numeric{};
        if (inet_pton(AF_INET, address.c_str(), &numeric) != 1) return TLookupOutcome{NO_DATA, {}};
        return TLookupOutcome{0, address};
    }

private:
    int Reap() {
        int status = 0;
        while (waitpid(process_, &status, 0) < 0 && errno == EINTR) {
        }
        process_ = -1;
        return status;
    }

    pid_t process_ = -1;
    TFileDescriptor output_;
    std::string text_;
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
