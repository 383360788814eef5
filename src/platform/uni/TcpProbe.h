#pragma once

#include <chrono>
#include <optional>
#include <string>

// Reaching a store's server over IPv4 beside the client library. Its resolver is not bounded by the connection
// time-out, and its failure to open the TCP connection does not carry the socket error (a refused port reads
// as "in progress"); these two steps are bounded, and raise the connection failures in the user's words.

using TDeadline = std::optional<std::chrono::steady_clock::time_point>; // none: wait as long as it takes

// The first IPv4 address of Host, in dotted form. Raises EUniError: unknown host, or timed out.
std::string ResolveIPv4(const std::string& Host, const TDeadline& Deadline);
// Opens a TCP connection to Address:Port and closes it again, to learn why the client library could not.
// Raises EUniError naming Host: refused, unreachable, or timed out; returns when the connection succeeds.
void ProbeTcp(const std::string& Host, const std::string& Address, int Port, const TDeadline& Deadline);
