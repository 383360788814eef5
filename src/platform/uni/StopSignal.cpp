#include "platform/uni/StopSignal.h"

#include "platform/sysutils/Exceptions.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

using namespace std::chrono;

[[noreturn]] void RaiseStopped() {
    throw EAbort("Operation aborted");
}

} // namespace

void TStopSignal::TWake::operator()() const {
    const uint64_t one = 1;
    // A full counter already wakes the wait; nothing else can make this write fail.
    [[maybe_unused]] const auto written = write(signal->descriptor_, &one, sizeof one);
    signal->ShutDown();
}

TStopSignal::TStopSignal(std::stop_token Stop, TReadActivity* Activity) : stop_(std::move(Stop)), activity_(Activity) {
    if (!stop_.stop_possible()) return;
    descriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    callback_.emplace(stop_, TWake{this});
}

TStopSignal::~TStopSignal() {
    // The callback goes first: it may be writing to the descriptor on the stopping thread.
    callback_.reset();
    if (descriptor_ >= 0) close(descriptor_);
}

void TStopSignal::Check() const {
    if (Requested()) RaiseStopped();
}

short TStopSignal::Wait(int Socket, short Events, int TimeoutMs) const {
    Check();
    // The failing call's errno names a lost connection's cause: an interrupted wait must not take its place.
    const int savedErrno = errno;
    pollfd watched[2] = {{Socket, Events, 0}, {descriptor_, POLLIN, 0}};
    const nfds_t count = descriptor_ >= 0 ? 2 : 1;
    const auto end = steady_clock::now() + milliseconds(TimeoutMs);
    int left = TimeoutMs;
    if (activity_) activity_->WaitStarts();
    for (;;) {
        const int ready = poll(watched, count, left);
        if (activity_ && !(ready < 0 && errno == EINTR)) activity_->WaitEnds();
        if (ready < 0 && errno == EINTR) {
            if (TimeoutMs >= 0)
                left = static_cast<int>(std::max<int64_t>(0, ceil<milliseconds>(end - steady_clock::now()).count()));
            continue;
        }
        if (ready < 0) throw std::system_error(errno, std::generic_category(), "poll");
        Check();
        errno = savedErrno;
        if (ready == 0) return 0;
        return watched[0].revents;
    }
}

void TStopSignal::Publish(int Socket) {
    const std::lock_guard lock(socketMutex_);
    socket_ = Socket;
    // A stop that came before the socket existed finds it here.
    if (Requested() && socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}

void TStopSignal::Withdraw() {
    const std::lock_guard lock(socketMutex_);
    socket_ = -1;
}

void TStopSignal::ShutDown() {
    const std::lock_guard lock(socketMutex_);
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}
