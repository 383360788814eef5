#include "platform/uni/QueryRead.h"

#include <chrono>

TUniQueryRead::TUniQueryRead(TJob Job, std::function<void()> Arrived) {
    std::promise<TQueryReadOutcome> promise;
    outcome_ = promise.get_future();
    worker_ = std::jthread([promise = std::move(promise), Job = std::move(Job),
                            Arrived = std::move(Arrived)](std::stop_token Stop) mutable {
        try {
            promise.set_value(Job(std::move(Stop)));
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

TQueryReadOutcome TUniQueryRead::Take() {
    auto outcome = outcome_.get();
    worker_.join();
    return outcome;
}
