#pragma once

#include "platform/uni/StopSignal.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Reaching a store's server over IPv4 beside the client library. Its resolver is not bounded by the connection
// time-out, and its failure to open the TCP connection does not carry the socket error (a refused port reads
// as "in progress"); these two steps are bounded, and raise the connection failures in the user's words.

using TDeadline = std::optional<std::chrono::steady_clock::time_point>; // none: wait as long as it takes

// What a name lookup found: the first IPv4 address in dotted form, or the resolver's error (h_errno numbering, or
// errno for a system failure).
struct TLookupOutcome {
    int Error = 0;
    std::string Address;
};

// A host name lookup under way. The system's resolver cannot be interrupted, so it runs where nobody has to wait
// for it: a lookup given up (destroyed before its outcome) goes on there and ends on its own.
class TNameLookup {
public:
    virtual ~TNameLookup() = default;
    // Waits at most Slice for the outcome; none yet: nullopt.
    virtual std::optional<TLookupOutcome> Wait(std::chrono::milliseconds Slice) = 0;
};

using TNameLookupStart = std::function<std::unique_ptr<TNameLookup>(const std::string& Host)>;

// A lookup by the system's resolver, in a process of its own that a lookup given up ends at once.
std::unique_ptr<TNameLookup> StartSystemLookup(const std::string& Host);

// The first IPv4 address of Host, in dotted form. Raises EUniError: unknown host, or timed out; EAbort on a stop.
// A dotted address is its own; a name is looked up by a lookup that Start starts, given up at the deadline or on a
// stop without any wait for it.
std::string ResolveIPv4(const std::string& Host, const TDeadline& Deadline, const TStopSignal& Stop,
                        const TNameLookupStart& Start);
// Opens a TCP connection to Address:Port and closes it again, to learn why the client library could not.
// Raises EUniError naming Host: refused, unreachable, or timed out; returns when the connection succeeds. Raises
// EAbort on a stop.
void ProbeTcp(const std::string& Host, const std::string& Address, int Port, const TDeadline& Deadline,
              const TStopSignal& Stop);
