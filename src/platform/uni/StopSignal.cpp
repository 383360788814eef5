#include "platform/uni/StopSignal.h"

#include "platform/sysutils/Exceptions.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseStopped() {
    throw EAbort("Operation aborted");
}

} // namespace

void TStopSignal::TWake::operator()() const {
    const uint64_t one = 1;
    // A full counter already wakes the wait; nothing else can make this write fail.
    [[maybe_unused]] const auto written = write(descriptor, &one, sizeof one);
}

TStopSignal::TStopSignal(std::stop_token Stop) : stop_(std::move(Stop)) {
    if (!stop_.stop_possible()) return;
    descriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    callback_.emplace(stop_, TWake{descriptor_});
}

TStopSignal::~TStopSignal() {
    // The callback goes first: it may be writing to the descriptor on the stopping thread.
    callback_.reset();
    if (descriptor_ >= 0) close(descriptor_);
}

short TStopSignal::Wait(int Socket, short Events, int TimeoutMs) const {
    if (Requested()) RaiseStopped();
    pollfd watched[2] = {{Socket, Events, 0}, {descriptor_, POLLIN, 0}};
    const nfds_t count = descriptor_ >= 0 ? 2 : 1;
    for (;;) {
        const int ready = poll(watched, count, TimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw std::system_error(errno, std::generic_category(), "poll");
        if (Requested()) RaiseStopped();
        if (ready == 0) return 0;
        return watched[0].revents;
    }
}
