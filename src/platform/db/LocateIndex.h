#pragma once

#include <cstddef>
#include <cstdint>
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
    struct TSlot {
        int32_t key;
        uint32_t head = None; // None: the slot is free
        uint32_t tail;
    };

    size_t Home(int32_t Key) const;
    size_t SlotOf(int32_t Key) const; // the key's slot, or the free slot where it would go
    void Grow(size_t Size);
    void Erase(size_t Slot);

    std::vector<TSlot> slots_;
    size_t used_ = 0;
    int shift_ = 64;
    std::vector<uint32_t> next_; // per row: the next row with the same key
};
