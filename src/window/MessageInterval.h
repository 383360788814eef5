#pragma once

#include <cstdint>

// Tells whether a few milliseconds have passed since the window last handled its messages. A long run asks once per
// row, millions of times: the system's coarse clock answers in a few nanoseconds where the precise one takes tens,
// and its grain of a few milliseconds is far below what a user sees.
class TMessageInterval {
public:
    explicit TMessageInterval(int64_t Milliseconds) : milliseconds_(Milliseconds) {}

    // True when the interval has passed since the last Start, or no Start came since Reset.
    bool Due() const;
    // The interval runs from now: called once the messages were handled, so that handling them is not counted in it.
    void Start();
    void Reset() { last_ = -1; }

private:
    int64_t milliseconds_;
    int64_t last_ = -1;
};
