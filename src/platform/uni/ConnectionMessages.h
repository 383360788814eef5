#pragma once

#include <string>

// The texts of connection failures as the user reads them. Socket error codes are the system's errno values;
// a name that does not resolve is given the resolver's h_errno value (HOST_NOT_FOUND is 1), the numbering that
// Windows Sockets offsets by 11000.

enum class TSocketDirection { Reading, Writing };

// "<the system's description>." and "Socket Error Code: <decimal>($<hex>)" on two lines.
std::string SocketErrorLines(int Code);
std::string CannotConnectMessage(const std::string& Host, int SocketError);
std::string ConnectTimedOutMessage(const std::string& Host);
std::string UnknownHostMessage(const std::string& Host, int ResolverError);
// SocketError 0: the socket reported no error of its own.
std::string LostConnectionMessage(TSocketDirection Direction, int SocketError);
