#include "platform/uni/StopSignal.h"
#include "common/TimeBound.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/FileDescriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

namespace {

using namespace std::chrono;

// Two connected sockets: nothing is ever written to the first's peer unless a test does.
struct TSocketPair {
    TSocketPair() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair");
        near = TFileDescriptor(ends[0]);
        far = TFileDescriptor(ends[1]);
    }
    TFileDescriptor near;
    TFileDescriptor far;
};

// A handler without SA_RESTART, so that a signal interrupts the wait, while the fixture lives.
class StopSignalTest : public testing::Test {
protected:
    void SetUp() override {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigaction(SIGUSR1, &action, &saved_);
    }
    void TearDown() override { sigaction(SIGUSR1, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

TEST_F(StopSignalTest, SignalsDuringAWaitNeitherStartItsTimeAgainNorLeaveTheirErrno) {
    TSocketPair sockets;
    const pthread_t waiter = pthread_self();
    std::atomic<bool> done{false};
    // The wait's own 300 ms; past them, the quiet machine takes under a millisecond.
    const auto bound = milliseconds(300) + UpperBound(milliseconds(700));
    // Bounded: the wait would never end if each interruption started its time again. Interrupted for twice the
    // bound, such a wait overruns it in every build.
    std::jthread interrupter([&] {
        const auto end = steady_clock::now() + 2 * bound;
        while (!done && steady_clock::now() < end) {
            pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    const TStopSignal signal({});
    errno = ECONNRESET;
    const auto start = steady_clock::now();
    const short ready = signal.Wait(sockets.near.Get(), POLLIN, 300);
    const auto took = steady_clock::now() - start;
    const int errorAfter = errno;
    done = true;
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(errorAfter, ECONNRESET) << "the failing call's errno names a lost connection's cause";
    EXPECT_GE(took, milliseconds(300));
    EXPECT_LT(took, bound) << "the wait ends at its time-out";
}

TEST_F(StopSignalTest, AStopShutsThePublishedSocketDownSoThatAReadBlockedElsewhereEnds) {
    TSocketPair sockets;
    std::stop_source stop;
    TStopSignal signal(stop.get_token());
    const TPublishedSocket published(signal, sockets.near.Get());
    // A blocking read, as the client library's TLS read, which no wait of ours sees.
    auto read = std::async(std::launch::async, [&] {
        char byte = 0;
        return recv(sockets.near.Get(), &byte, 1, 0);
    });
    EXPECT_EQ(read.wait_for(milliseconds(100)), std::future_status::timeout) << "the read blocks until the stop";
    stop.request_stop();
    ASSERT_EQ(read.wait_for(UpperBound(seconds(1))), std::future_status::ready) << "the stop ends the read";
    EXPECT_EQ(read.get(), 0);
    EXPECT_THROW(signal.Check(), EAbort);
}

TEST_F(StopSignalTest, AStopAfterTheSocketWasWithdrawnLeavesItAlone) {
    TSocketPair sockets;
    std::stop_source stop;
    TStopSignal signal(stop.get_token());
    { const TPublishedSocket published(signal, sockets.near.Get()); }
    stop.request_stop();
    const char byte = 'x';
    ASSERT_EQ(send(sockets.far.Get(), &byte, 1, 0), 1);
    char got = 0;
    EXPECT_EQ(recv(sockets.near.Get(), &got, 1, 0), 1) << "the socket still reads";
    EXPECT_EQ(got, 'x');
}

TEST_F(StopSignalTest, ASocketPublishedAfterTheStopIsShutDownAtOnce) {
    TSocketPair sockets;
    std::stop_source stop;
    stop.request_stop();
    TStopSignal signal(stop.get_token());
    const TPublishedSocket published(signal, sockets.near.Get());
    char byte = 0;
    EXPECT_EQ(recv(sockets.near.Get(), &byte, 1, 0), 0);
}

} // namespace
