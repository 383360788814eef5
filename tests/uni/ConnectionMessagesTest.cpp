/*
 * Pins the exact wording of the connection error messages, line breaks included. The expected
 * texts contain Linux error numbers and the system's English descriptions, so they depend on the
 * platform and its locale.
 */
#include "platform/uni/ConnectionMessages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ConnectionMessagesTest, ARefusedConnectionTakesThreeLines) {
    // The code appears in decimal and then in hexadecimal after a dollar sign: 111 is 6 * 16 + 15,
    // hence $6F.
    EXPECT_EQ(CannotConnectMessage("192.168.0.10", ECONNREFUSED),
              "Cannot connect to server on host '192.168.0.10':\nConnection refused.\nSocket Error Code: 111($6F)");
}

TEST(ConnectionMessagesTest, AnUnreachableNetworkGivesTheSystemsDescription) {
    EXPECT_EQ(CannotConnectMessage("10.1.1.1", ENETUNREACH),
              "Cannot connect to server on host '10.1.1.1':\nNetwork is unreachable.\nSocket Error Code: 101($65)");
}

TEST(ConnectionMessagesTest, ATimedOutConnectionIsOneLine) {
    EXPECT_EQ(ConnectTimedOutMessage("loja"), "Cannot connect to server on host 'loja': Connection timed out");
}

TEST(ConnectionMessagesTest, AnUnknownHostGivesTheResolversCode) {
    // This number comes from the resolver and is not an errno value, so no system description goes
    // with it.
    EXPECT_EQ(UnknownHostMessage("loja.invalid", 1), "Unknown host 'loja.invalid'.\nSocket Error Code: 1($1)");
}

TEST(ConnectionMessagesTest, ALostConnectionNamesTheSocketErrorOnlyWhenThereIsOne) {
    // Zero stands for no socket error and leaves just the first line. Otherwise the direction
    // selects the wording of the second.
    EXPECT_EQ(LostConnectionMessage(TSocketDirection::Reading, 0), "Lost connection to MySQL server during query");
    EXPECT_EQ(LostConnectionMessage(TSocketDirection::Reading, ECONNRESET),
              "Lost connection to MySQL server during query\nError on data reading from the connection:\n"
              "Connection reset by peer.\nSocket Error Code: 104($68)");
    EXPECT_EQ(LostConnectionMessage(TSocketDirection::Writing, EPIPE),
              "Lost connection to MySQL server during query\nError on data writing to the connection:\n"
              "Broken pipe.\nSocket Error Code: 32($20)");
}

} // namespace
