#include "SilentListener.h"
#include "common/TimeBound.h"
#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniErrors.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A new connection waits 15 seconds for a server that takes the TCP connection and never answers the login.
TEST(ConnectionTimeoutTest, ANewConnectionWaitsFifteenSecondsForTheLogin) {
    EXPECT_EQ(TUniConnection("Central").ConnectionTimeout, 15);
}

// A server that takes the connection and never answers the login: the wait ends at the connection's time-out, two
// seconds here where the program's own is fifteen.
TEST(ConnectionTimeoutTest, ALoginThatNeverComesIsGivenUpAtTheTimeOut) {
    TMySQLUniProvider MySQL;
    TUniConnection Central("Central");
    Central.ConnectionTimeout = 2;
    TSilentListener silent(8);
    Central.Server = "127.0.0.1";
    Central.Port = silent.Port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Central.Connect(), EUniError);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(2) - std::chrono::milliseconds(100));
    // A millisecond past the time-out on the quiet machine; the margin keeps the bound below the program's own
    // fifteen seconds in every build.
    constexpr auto atTheTimeOut = std::chrono::seconds(2) + UpperBound(std::chrono::seconds(2));
    static_assert(atTheTimeOut < std::chrono::seconds(15));
    EXPECT_LT(waited, atTheTimeOut) << "the wait ends at the two seconds' time-out, not at fifteen";
    EXPECT_FALSE(Central.Connected());
}

} // namespace
