#include "platform/uni/QueryRead.h"

#include "platform/uni/ThreadNames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A read yields the processor to the window's thread: on a machine with fewer cores than busy threads, the window
// would otherwise wait its turn behind four reads for tens of milliseconds. On Linux a thread has a nice value of
// its own; raising it needs no right, and when it fails the read only runs at the usual priority.
void YieldToTheWindow() {
    constexpr int Nicer = 10;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno != 0) return;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(nice + Nicer, 19));
}

} // namespace

TUniQueryRead::TUniQueryRead(TJob Job, std::function<void()> Arrived) {
    std::promise<TQueryReadOutcome> promise;
    outcome_ = promise.get_future();
    worker_ = std::jthread([this, promise = std::move(promise), Job = std::move(Job),
                            Arrived = std::move(Arrived)](std::stop_token Stop) mutable {
        NameThisThread(ReadThreadName);
        YieldToTheWindow();
        try {
            promise.set_value(Job(std::move(Stop), activity_));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        Arrived();
    });
}

// The thread is asked to stop and joined by its own destructor.
TUniQueryRead::~TUniQueryRead() = default;

bool TUniQueryRead::Ready() const {
    return outcome_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The worker is joined before the outcome is looked at: a failure then leaves no thread behind, and the worker has
// let go of its share of the failure before the taker reads it, so the failure ends on the taker's thread.
TQueryReadOutcome TUniQueryRead::Take() {
    worker_.join();
    return outcome_.get();
}
