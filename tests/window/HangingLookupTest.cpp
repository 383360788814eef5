// A branch whose server's name the system's resolver never answers: the lookup runs in a process of its own, and a
// close of the window during it ends the run at once, with the lookup's process killed and reaped. The resolver is
// the system's own (getent, through the C library's name service), asking a name server that this program runs and
// that never answers: the program sees the files through a mount namespace of its own, where /etc/resolv.conf names
// that server.
#include "RefreshWaitFixture.h"
#include "support/OwnThreads.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr const char* NameServer = "127.0.0.77";
constexpr const char* SilentName = "loja.oskavet.test";

// Set up before main, while the process has one thread: a namespace taken later would hold that thread alone, and
// the reading threads, which start the lookups, would still see the machine's resolver. What failed is told when
// the test runs.
std::string PrivateResolver() {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount private: ") + std::strerror(errno);
    char pattern[] = "/tmp/oskavet-resolv-XXXXXX";
    const int file = mkstemp(pattern);
    if (file < 0) return std::string("mkstemp: ") + std::strerror(errno);
    close(file);
    std::ofstream(pattern) << "nameserver " << NameServer << "\noptions timeout:30 attempts:1\n";
    const int bound = mount(pattern, "/etc/resolv.conf", nullptr, MS_BIND, nullptr);
    const int error = errno;
    // The namespace holds the mount; the file's name is no longer needed.
    unlink(pattern);
    if (bound != 0) return std::string("mount resolv.conf: ") + std::strerror(error);
    return {};
}

const std::string resolverFailure = PrivateResolver();

// A name server on NameServer:53 that takes every question and answers none.
class TSilentNameServer {
public:
    TSilentNameServer() {
        socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        inet_pton(AF_INET, NameServer, &address.sin_addr);
        bound_ = socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    TSilentNameServer(const TSilentNameServer&) = delete;
    TSilentNameServer& operator=(const TSilentNameServer&) = delete;
    ~TSilentNameServer() {
        if (socket_ >= 0) close(socket_);
    }

    bool Bound() const { return bound_; }
    // Whether a question has come, without taking it.
    bool Asked() const {
        pollfd watched{socket_, POLLIN, 0};
        return poll(&watched, 1, 0) == 1;
    }

private:
    int socket_ = -1;
    bool bound_ = false;
};

TEST_F(RefreshWaitTest, ClosingTheWindowWhileABranchsNameIsLookedUpEndsTheRunAndTheLookup) {
    ASSERT_EQ(resolverFailure, "") << "the test needs a mount namespace of its own (root)";
    TSilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Bound()) << "the test needs port 53 on " << NameServer;
    stores.Load(Store::Central, Products(3));
    form.Crato.Server = SilentName;
    form.Crato.ConnectionTimeout = 60;
    CloseWhen([&nameServer] { return nameServer.Asked(); });
    Refresh();
    EXPECT_TRUE(nameServer.Asked()) << "the lookup reached the name server";
    ExpectTheRunEndedAtTheClose();
    // No child left: neither running (0) nor ended and waiting to be reaped (its process number).
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "the lookup's process is left";
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
