#pragma once

#include "platform/uni/QueryResult.h"
#include "platform/uni/ReadActivity.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>

// What the reading thread made of a result for the one who takes it, beside the result itself: the taker knows
// its kind.
class TReadProduct {
public:
    virtual ~TReadProduct() = default;
};

// What a read of a query's statement hands over: the whole result, the row a refresh makes current, and what the
// reading thread made of the result, if anything.
struct TQueryReadOutcome {
    TQueryResult Result;
    int Row = 0;
    std::unique_ptr<TReadProduct> Product;
};

// One read of a statement on a worker thread of its own, owned by this object: the job connects when needed,
// runs the statement and converts every row there. The outcome, or the failure it raised, is handed over whole
// through a future, never through fields both threads touch. Destroying the read before it is taken asks the job
// to stop and waits for its thread, which ends at once: its connection is closed.
class TUniQueryRead {
public:
    // The job tells Activity of its waits on the server.
    using TJob = std::function<TQueryReadOutcome(std::stop_token, TReadActivity& Activity)>;

    // Arrived runs on the worker's thread once the outcome or the failure is there: it may only signal a waiter.
    TUniQueryRead(TJob Job, std::function<void()> Arrived);
    TUniQueryRead(const TUniQueryRead&) = delete;
    TUniQueryRead& operator=(const TUniQueryRead&) = delete;
    ~TUniQueryRead();

    // True once the outcome or the failure is there: Take waits no longer than for the worker's thread to end.
    bool Ready() const;
    // How long the read has been waiting on its server without a byte; zero when it is not waiting.
    std::chrono::milliseconds Silence() const { return activity_.Silence(); }
    // Asks the job to stop without waiting for it: a run that gives up several reads stops them all at once, and
    // then waits for each.
    void RequestStop() { worker_.request_stop(); }
    // Waits for the outcome and hands it over, or raises the job's failure. Once only.
    TQueryReadOutcome Take();

private:
    std::future<TQueryReadOutcome> outcome_;
    TReadActivity activity_;
    std::jthread worker_; // last: joined before what it uses goes
};
