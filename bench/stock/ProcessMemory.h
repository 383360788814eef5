#pragma once

#include <fstream>
#include <string>

// The process's memory as /proc tells it, in kB: a benchmark resets the peak once its data is built, so that the
// peak tells what the measured work itself added.
inline long StatusKb(const char* Field) {
    std::ifstream status("/proc/self/status");
    const std::string field = std::string(Field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return 0;
}

inline long PeakKb() {
    return StatusKb("VmHWM");
}

inline long ResidentKb() {
    return StatusKb("VmRSS");
}

inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
