#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// An append-only sequence held in fixed-size blocks. Growing never moves what is already held, so a result
// of a million rows never needs room for twice its size for a moment, as a doubling vector would.
template <class T, size_t BlockShift = 12> class TBlockVector {
public:
    TBlockVector() = default;
    TBlockVector(TBlockVector&& Other) noexcept
        : blocks_(std::move(Other.blocks_)), tail_(std::exchange(Other.tail_, nullptr)),
          size_(std::exchange(Other.size_, 0)) {}
    TBlockVector& operator=(TBlockVector&& Other) noexcept {
        blocks_ = std::move(Other.blocks_);
        tail_ = std::exchange(Other.tail_, nullptr);
        size_ = std::exchange(Other.size_, 0);
        return *this;
    }
    ~TBlockVector() = default;

    void PushBack(T Value) {
        if ((size_ & kMask) == 0) {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlockSize));
            tail_ = blocks_.back().get();
        }
        tail_[size_ & kMask] = Value;
        ++size_;
    }
    const T& operator[](size_t Index) const { return blocks_[Index >> BlockShift][Index & kMask]; }
    T& operator[](size_t Index) { return blocks_[Index >> BlockShift][Index & kMask]; }
    // The elements from Index on to the end of its block or of the sequence: a walk over many reads them a block at a
    // time.
    std::span<const T> Run(size_t Index) const {
        const size_t end = std::min(size_, (Index | kMask) + 1);
        return {&blocks_[Index >> BlockShift][Index & kMask], end - Index};
    }
    std::span<T> Run(size_t Index) {
        const size_t end = std::min(size_, (Index | kMask) + 1);
        return {&blocks_[Index >> BlockShift][Index & kMask], end - Index};
    }
    size_t Size() const { return size_; }
    size_t MemoryUsed() const { return blocks_.size() * kBlockSize * sizeof(T) + blocks_.capacity() * sizeof(void*); }
    void Clear() {
        blocks_.clear();
        tail_ = nullptr;
        size_ = 0;
    }

private:
    static constexpr size_t kBlockSize = size_t{1} << BlockShift;
    static constexpr size_t kMask = kBlockSize - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    T* tail_ = nullptr;
    size_t size_ = 0;
};
