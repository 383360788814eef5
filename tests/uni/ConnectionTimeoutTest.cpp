#include "SilentListener.h"
#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniErrors.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A new connection waits 15 seconds for a server that takes the TCP connection and never answers the login.
TEST(ConnectionTimeoutTest, ANewConnectionWaitsFifteenSecondsForTheLogin) {
    TMySQLUniProvider MySQL;
    TUniConnection Central("Central");
    EXPECT_EQ(Central.ConnectionTimeout, 15);
    TSilentListener silent(8);
    Central.Server = "127.0.0.1";
    Central.Port = silent.Port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Central.Connect(), EUniError);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(14));
    EXPECT_LT(waited, std::chrono::seconds(20)) << "the wait ends at the time-out";
    EXPECT_FALSE(Central.Connected());
}

} // namespace
