#include "window/WakeSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

TWakeSignal::TWakeSignal() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        uint64_t count = 0;
        // Empty again, so that the loop sleeps until the next wake; a second reader cannot exist.
        [[maybe_unused]] const auto taken = read(descriptor_, &count, sizeof count);
    });
}

TWakeSignal::~TWakeSignal() {
    notifier_.reset();
    close(descriptor_);
}

void TWakeSignal::Wake() const {
    const uint64_t one = 1;
    // A full counter already wakes the loop; nothing else can make this write fail.
    [[maybe_unused]] const auto written = write(descriptor_, &one, sizeof one);
}
