#include "window/MessageInterval.h"

#include "common/TimeBound.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int64_t AnHour = 3600 * 1000;

TEST(MessageIntervalTest, DueAtFirstThenNotUntilTheIntervalHasPassed) {
    TMessageInterval interval(AnHour);
    EXPECT_TRUE(interval.Due()) << "a run's first row handles the messages";
    interval.Start();
    EXPECT_FALSE(interval.Due());
    interval.Reset();
    EXPECT_TRUE(interval.Due()) << "the next run starts afresh";
}

// The coarse clock moves in steps of a few milliseconds: a short interval still comes due, and soon.
TEST(MessageIntervalTest, AShortIntervalComesDueWithinAFewOfTheClocksSteps) {
    TMessageInterval interval(4);
    interval.Start();
    const auto started = std::chrono::steady_clock::now();
    // 3 ms on the quiet machine; the bound only keeps a clock that never moves from holding the test for ever.
    while (!interval.Due())
        ASSERT_LT(std::chrono::steady_clock::now() - started, UpperBound(std::chrono::seconds(1)));
}

} // namespace
