/*
 * Composes the connection failure texts from fixed wording, the host name and, where there is one,
 * the error code, which ends the message on a line of its own.
 */
#include "platform/uni/ConnectionMessages.h"

#include <cstdio>
#include <system_error>

namespace {

std::string CodeLine(int Code) {
    // The longest result, an eleven-character decimal and eight hex digits, fits the buffer. Code
    // 111 gives "Socket Error Code: 111($6F)".
    char line[48];
    std::snprintf(line, sizeof line, "Socket Error Code: %d($%X)", Code, static_cast<unsigned>(Code));
    return line;
}

} // namespace

std::string SocketErrorLines(int Code) {
    return std::generic_category().message(Code) + ".\n" + CodeLine(Code);
}

std::string CannotConnectMessage(const std::string& Host, int SocketError) {
    return "Cannot connect to server on host '" + Host + "':\n" + SocketErrorLines(SocketError);
}

std::string ConnectTimedOutMessage(const std::string& Host) {
    return "Cannot connect to server on host '" + Host + "': Connection timed out";
}

std::string UnknownHostMessage(const std::string& Host, int ResolverError) {
    return "Unknown host '" + Host + "'.\n" + CodeLine(ResolverError);
}

std::string LostConnectionMessage(TSocketDirection Direction, int SocketError) {
    std::string message = "Lost connection to MySQL server during query";
    // Without a code, the direction is left out as well.
    if (SocketError == 0) return message;
    message += Direction == TSocketDirection::Reading ? "\nError on data reading from the connection:\n"
                                                      : "\nError on data writing to the connection:\n";
    return message + SocketErrorLines(SocketError);
}
