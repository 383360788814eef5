#include "platform/uni/QueryRead.h"
#include "platform/uni/ThreadNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

int OwnNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno != 0) throw std::runtime_error("getpriority failed");
    return nice;
}

// The outcome carries, as its row, the nice value the job ran at.
TQueryReadOutcome NiceOfTheJob(std::stop_token, TReadActivity&) {
    TQueryReadOutcome outcome;
    outcome.Row = OwnNice();
    return outcome;
}

// On a machine with fewer cores than busy threads, the window's thread must not wait its turn behind the reads.
TEST(QueryReadTest, AReadRunsAtALowerPriorityThanTheThreadThatStartedIt) {
    const int window = OwnNice();
    TUniQueryRead read(NiceOfTheJob, [] {});
    const int job = read.Take().Row;
    EXPECT_GT(job, window);
    EXPECT_EQ(OwnNice(), window) << "the starting thread keeps its own";
}

// The tests tell the program's threads from the toolkit's by this name.
TEST(QueryReadTest, AReadRunsOnAThreadThatCarriesTheReadsName) {
    std::string name;
    TUniQueryRead read(
        [&name](std::stop_token, TReadActivity&) {
            char own[16] = {};
            pthread_getname_np(pthread_self(), own, sizeof own);
            name = own;
            return TQueryReadOutcome();
        },
        [] {});
    read.Take();
    EXPECT_EQ(name, ReadThreadName);
}

TEST(QueryReadTest, AFailedJobsErrorComesWholeToTheTaker) {
    TUniQueryRead read(
        [](std::stop_token, TReadActivity&) -> TQueryReadOutcome { throw std::runtime_error("Não posso ler"); }, [] {});
    try {
        read.Take();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Não posso ler");
    }
}

// A failure that notes the thread it ends on.
std::atomic<std::thread::id> FailureEndedOn;

struct TNotedFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
    TNotedFailure(const TNotedFailure&) = default;
    ~TNotedFailure() override { FailureEndedOn = std::this_thread::get_id(); }
};

// The taker reads the failure while it is in flight: if the worker still held its share then, the worker could end
// the failure under the taker's reading. A worker slow to finish after handing over shows it every time.
TEST(QueryReadTest, AFailureEndsOnTheTakersThreadAndLeavesNoWorkerRunning) {
    FailureEndedOn = std::thread::id();
    std::atomic<bool> arrivedDone = false;
    {
        TUniQueryRead read(
            [](std::stop_token, TReadActivity&) -> TQueryReadOutcome { throw TNotedFailure("Não posso ler"); },
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                arrivedDone = true;
            });
        try {
            read.Take();
            FAIL() << "no error";
        } catch (const TNotedFailure& error) {
            EXPECT_TRUE(arrivedDone) << "the worker still runs while its failure is read";
            EXPECT_STREQ(error.what(), "Não posso ler");
        }
    }
    EXPECT_EQ(FailureEndedOn.load(), std::this_thread::get_id());
}

} // namespace
