#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// How long a read has been waiting on its store without a byte: the reading thread marks each wait on the
// server, and the window's thread only looks, to tell the user which store keeps it waiting. A reading, not a
// result: nothing the read hands over passes through here.
class TReadActivity {
public:
    void WaitStarts() { waitingSince_.store(Now(), std::memory_order_relaxed); }
    void WaitEnds() { waitingSince_.store(0, std::memory_order_relaxed); }
    // How long the wait under way has lasted; zero when the read is not waiting on its store.
    std::chrono::milliseconds Silence() const {
        const int64_t since = waitingSince_.load(std::memory_order_relaxed);
        if (since == 0) return {};
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(Now() - since));
    }

private:
    static int64_t Now() {
        // Never 0, which stands for no wait.
        using namespace std::chrono;
        return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() | 1;
    }

    std::atomic<int64_t> waitingSince_{0};
};
