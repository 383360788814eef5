#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest time between two firings of a timer that is due every millisecond in the window's thread: how long
// the window went without handling its events.
class TGapMeter {
public:
    TGapMeter() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (since_.isValid()) longest_ = std::max(longest_, since_.nsecsElapsed());
            since_.start();
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(1);
        since_.start();
    }
    // Up to now: the time since the last firing counts too, as does a step that never let the timer fire.
    double LongestMs() const { return static_cast<double>(std::max(longest_, since_.nsecsElapsed())) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};
