/*
 * Compares a monotonic millisecond clock with the last start; a negative start means due at once,
 * and wall-clock changes have no effect.
 */
#include "window/MessageInterval.h"

#include <time.h>

namespace {

int64_t CoarseNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

bool TMessageInterval::Due() const {
    return last_ < 0 || CoarseNow() - last_ >= milliseconds_;
}

void TMessageInterval::Start() {
    last_ = CoarseNow();
}
