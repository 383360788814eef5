#pragma once

#include "../stock/ProcessMemory.h"
#include "GapMeter.h"

#include <chrono>
#include <cstdio>
#include <functional>

// Does one step of a benchmark in the real window and prints its time, the longest the window went without handling
// its events meanwhile and, when asked, the peak memory the step added.
inline void WindowStep(const char* Name, const std::function<void()>& Do, bool Memory = false) {
    if (Memory) ResetPeak();
    const long before = Memory ? ResidentKb() : 0;
    const TGapMeter gaps;
    const auto start = std::chrono::steady_clock::now();
    Do();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-34s ms=%7.1f gap_ms=%6.1f", Name, ms, gaps.LongestMs());
    if (Memory) std::printf(" peak_MB=%6.1f", static_cast<double>(PeakKb() - before) * 1024 / 1e6);
    std::printf("\n");
    std::fflush(stdout);
}
