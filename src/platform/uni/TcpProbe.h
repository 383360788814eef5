#pragma once

#include "platform/uni/StopSignal.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

// Reaching a store's server over IPv4 beside the client library. Its resolver is not bounded by the connection
// time-out, and its failure to open the TCP connection does not carry the socket error (a refused port reads
// as "in progress"); these two steps are bounded, and raise the connection failures in the user's words.

using TDeadline = std::optional<std::chrono::steady_clock::time_point>; // none: wait as long as it takes

// The first IPv4 address of Host, in dotted form. Raises EUniError: unknown host, or timed out; EAbort on a stop.
// A dotted address is its own; a name is looked up on Lookup, a thread the caller owns and joins: the system's
// resolver cannot be interrupted, so a wait given up at the deadline or on a stop leaves it to end there.
std::string ResolveIPv4(const std::string& Host, const TDeadline& Deadline, const TStopSignal& Stop,
                        std::jthread& Lookup);
// Opens a TCP connection to Address:Port and closes it again, to learn why the client library could not.
// Raises EUniError naming Host: refused, unreachable, or timed out; returns when the connection succeeds. Raises
// EAbort on a stop.
void ProbeTcp(const std::string& Host, const std::string& Address, int Port, const TDeadline& Deadline,
              const TStopSignal& Stop);
