#include "platform/uni/QueryRead.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int OwnNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno != 0) throw std::runtime_error("getpriority failed");
    return nice;
}

// The outcome carries, as its row, the nice value the job ran at.
TQueryReadOutcome NiceOfTheJob(std::stop_token) {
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

TEST(QueryReadTest, AFailedJobsErrorComesWholeToTheTaker) {
    TUniQueryRead read([](std::stop_token) -> TQueryReadOutcome { throw std::runtime_error("Não posso ler"); }, [] {});
    try {
        read.Take();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Não posso ler");
    }
}

} // namespace
