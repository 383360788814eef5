#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

// Finds the first stored row holding a whole-number key, in constant expected time. Rows with the same
// key are chained in the order they were stored, so the first one still present is always found first.
// The keys sit in one open-addressing table: a lookup per product over a million products must not
// chase a pointer per probe.
class TLocateIndex {
public:
    static constexpr uint32_t None = UINT32_MAX;

    void Clear();
    // Makes room for Keys keys at once, as when the index is built over a filled table.
    void Reserve(size_t Keys);
    void Add(uint32_t Row, int32_t Key);
    void Remove(uint32_t Row, int32_t Key);
    uint32_t Find(int32_t Key) const;

private:
    // Zeroed memory that is not written on allocation: a fresh table of millions of slots comes from the system
    // as untouched pages, which fill one by one as keys arrive instead of all at once, which would hold the
    // window for a tenth of a second.
    template <class T> struct TZeroedAllocator {
        using value_type = T;
        TZeroedAllocator() = default;
        template <class U> explicit TZeroedAllocator(const TZeroedAllocator<U>&) {}
        T* allocate(size_t Count) {
            if (void* memory = std::calloc(Count, sizeof(T))) return static_cast<T*>(memory);
            throw std::bad_alloc();
        }
        void deallocate(T* Memory, size_t) { std::free(Memory); }
        // Left as allocated: all zeros, a free slot.
        template <class U> void construct(U* Place) { ::new (static_cast<void*>(Place)) U; }
        template <class U, class... Args> void construct(U* Place, Args&&... Values) {
            ::new (static_cast<void*>(Place)) U(std::forward<Args>(Values)...);
        }
        bool operator==(const TZeroedAllocator&) const { return true; }
    };

    // All zeros is a free slot; a used one holds its first row plus one.
    static constexpr uint32_t Free = 0;
    struct TSlot {
        int32_t key;
        uint32_t headPlusOne;
        uint32_t tail;
    };

    size_t Home(int32_t Key) const;
    size_t SlotOf(int32_t Key) const; // the key's slot, or the free slot where it would go
    void Grow(size_t Size);
    void Erase(size_t Slot);

    std::vector<TSlot, TZeroedAllocator<TSlot>> slots_;
    size_t used_ = 0;
    int shift_ = 64;
    std::vector<uint32_t> next_; // per row: the next row with the same key
};
