#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

// Finds the first stored row holding a whole-number key, in constant expected time. Rows with the same
// key are chained in the order they were stored, so the first one still present is always found first.
// Product codes are mostly a run of whole numbers: while the keys' range stays within a few times their count, a
// key's chain sits at its offset in the range, with no hashing and no probing, and keys added in order touch
// memory in order. Keys spread wider go to one open-addressing table: a lookup per product over a million
// products must not chase a pointer per probe.
class TLocateIndex {
public:
    static constexpr uint32_t None = UINT32_MAX;

    void Clear();
    // Makes room for Keys keys, as when the index is built over a filled table or before a table fills.
    void Reserve(size_t Keys);
    void Add(uint32_t Row, int32_t Key);
    void Remove(uint32_t Row, int32_t Key);
    uint32_t Find(int32_t Key) const;
    // Starts bringing the memory Find(Key) reads into the cache, so that lookups announced together wait for
    // memory together rather than one after another.
    void Prefetch(int32_t Key) const;

private:
    // Zeroed memory that is not written on allocation: a fresh table of millions of entries comes from the
    // system as untouched pages, which fill one by one as keys arrive instead of all at once, which would hold
    // the window for a tenth of a second.
    template <class T> struct TZeroedAllocator {
        using value_type = T;
        TZeroedAllocator() = default;
        template <class U> explicit TZeroedAllocator(const TZeroedAllocator<U>&) {}
        T* allocate(size_t Count) {
            if (void* memory = std::calloc(Count, sizeof(T))) return static_cast<T*>(memory);
            throw std::bad_alloc();
        }
        void deallocate(T* Memory, size_t) { std::free(Memory); }
        // Left as allocated: all zeros, an empty chain.
        template <class U> void construct(U* Place) { ::new (static_cast<void*>(Place)) U; }
        bool operator==(const TZeroedAllocator&) const { return true; }
    };

    // A key's rows: the first plus one (0: none, so that all zeros is an empty chain) and the last.
    struct TChain {
        uint32_t headPlusOne;
        uint32_t tail;
    };
    struct TSlot {
        int32_t key;
        TChain chain;
    };
    static constexpr uint32_t Free = 0;

    TChain* ChainOf(int32_t Key);
    const TChain* ChainOf(int32_t Key) const;
    TChain& ChainForAdd(int32_t Key);
    bool RoomInRange(int32_t Key);
    int64_t RangeLimit() const;
    void ToTable();
    void Forget(int32_t Key, TChain& Chain);

    size_t Home(int32_t Key) const;
    size_t SlotOf(int32_t Key) const; // the key's slot, or the free slot where it would go
    void Grow(size_t Size);
    void Erase(size_t Slot);

    bool inRange_ = true;
    int64_t low_ = 0; // the key of range_[0]
    std::vector<TChain, TZeroedAllocator<TChain>> range_;
    // Where range_'s untouched room begins: every chain from there on is empty and was never read or written.
    // A chain first read and then written costs its page two faults, the second of which stops every thread of
    // the process to flush its address translations; keys mostly come in order, so an add beyond the touched part
    // writes without reading, and a lookup there reads nothing.
    size_t touched_ = 0;
    std::vector<TSlot, TZeroedAllocator<TSlot>> slots_;
    size_t used_ = 0;     // keys held
    size_t reserved_ = 0; // keys expected
    int shift_ = 64;
    std::vector<uint32_t> next_; // per row: the next row with the same key
};
