#pragma once

#include <chrono>

// How long a test lets a step take before it calls the step too slow, where the step's duration is the behaviour
// under test (a close that ends the run within a second, a wait that ends at its time-out).
//
// The same tests run in the AddressSanitizer and ThreadSanitizer builds, with several test programs at once on two
// cores, where every step takes some times as long for no fault of the program. A bound that the quiet plain build
// meets with little to spare fails there one busy day, so every such bound is taken from here and scaled.
//
// The rule: the plain bound given to UpperBound is never below five times what the quiet machine takes for that
// step in the plain build. Where the step waits out a time-out of the program's, the time-out is the behaviour and
// is added as it is: the bound is the time-out plus UpperBound of a margin, and the margin is at least five times
// what the quiet machine takes past the time-out. A lower bound (a wait that must last at least its time-out) is
// never scaled: a sanitizer makes the program slower, never a timer shorter.

#if defined(__has_feature)
#define OSKAVET_TIME_BOUND_HAS(Feature) __has_feature(Feature)
#else
#define OSKAVET_TIME_BOUND_HAS(Feature) 0
#endif

// AddressSanitizer's own figure is about twice the time; its build here is -O1 where the plain one is -O2, and several
// test programs share the cores, hence three. ThreadSanitizer's is five to fifteen times for code that works on
// memory shared between threads, but the steps bounded here are mostly waits on sockets and hand-overs between
// threads, where it costs the least, hence five.
#if defined(__SANITIZE_THREAD__) || OSKAVET_TIME_BOUND_HAS(thread_sanitizer)
inline constexpr int SanitizerSlowdown = 5;
#elif defined(__SANITIZE_ADDRESS__) || OSKAVET_TIME_BOUND_HAS(address_sanitizer)
inline constexpr int SanitizerSlowdown = 3;
#else
inline constexpr int SanitizerSlowdown = 1;
#endif

#undef OSKAVET_TIME_BOUND_HAS

// The upper bound for a step whose bound in the quiet plain build is Plain, in the build this test runs in.
constexpr std::chrono::milliseconds UpperBound(std::chrono::milliseconds Plain) {
    return Plain * SanitizerSlowdown;
}
