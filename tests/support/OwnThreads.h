#pragma once

#include "platform/uni/ThreadNames.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// How many threads of this process the program started itself, told by their names: the toolkit starts threads of
// its own whenever it likes and keeps them, so a count of all of them says nothing about ours.
inline long OwnThreadCount() {
    long count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name)) continue; // the thread ended while the list was read
        if (name == ReadThreadName || name == DeadlineThreadName || name == PackThreadName) ++count;
    }
    return count;
}

// Our threads still listed after a second at the most: a joined thread leaves the system's list a moment after
// the join, so 0 comes at once when every one was joined, and a thread left running stays counted.
inline long OwnThreadsLeft() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    long count = OwnThreadCount();
    while (count > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = OwnThreadCount();
    }
    return count;
}
