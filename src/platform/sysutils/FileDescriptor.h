#pragma once

#include <unistd.h>

#include <utility>

// A file descriptor that its holder owns and closes when it goes; -1 holds none.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int Descriptor = -1) : descriptor_(Descriptor) {}
    TFileDescriptor(TFileDescriptor&& Other) noexcept : descriptor_(std::exchange(Other.descriptor_, -1)) {}
    TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept {
        std::swap(descriptor_, Other.descriptor_);
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};
