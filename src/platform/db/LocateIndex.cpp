#include "platform/db/LocateIndex.h"

void TLocateIndex::Clear() {
    slots_ = {};
    used_ = 0;
    shift_ = 64;
    next_ = {};
}

size_t TLocateIndex::Home(int32_t Key) const {
    // Fibonacci hashing spreads neighbouring codes over the table.
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(Key)) * 0x9E3779B97F4A7C15ull) >> shift_);
}

size_t TLocateIndex::SlotOf(int32_t Key) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = Home(Key);
    while (slots_[slot].headPlusOne != Free && slots_[slot].key != Key)
        slot = (slot + 1) & mask;
    return slot;
}

void TLocateIndex::Reserve(size_t Keys) {
    size_t size = 16;
    while (size < 2 * Keys)
        size *= 2;
    if (size > slots_.size()) Grow(size);
    next_.reserve(Keys);
}

void TLocateIndex::Grow(size_t Size) {
    auto old = std::move(slots_);
    slots_.resize(Size);
    shift_ = 64 - __builtin_ctzll(Size);
    for (const auto& slot : old)
        if (slot.headPlusOne != Free) slots_[SlotOf(slot.key)] = slot;
}

void TLocateIndex::Add(uint32_t Row, int32_t Key) {
    if (next_.size() <= Row) next_.resize(Row + 1, None);
    next_[Row] = None;
    if (2 * (used_ + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
    auto& slot = slots_[SlotOf(Key)];
    if (slot.headPlusOne == Free) {
        slot = {Key, Row + 1, Row};
        ++used_;
        return;
    }
    next_[slot.tail] = Row;
    slot.tail = Row;
}

void TLocateIndex::Remove(uint32_t Row, int32_t Key) {
    if (slots_.empty()) return;
    const size_t at = SlotOf(Key);
    auto& slot = slots_[at];
    if (slot.headPlusOne == Free) return;
    if (slot.headPlusOne - 1 == Row) {
        if (next_[Row] == None) return Erase(at);
        slot.headPlusOne = next_[Row] + 1;
        return;
    }
    uint32_t previous = slot.headPlusOne - 1;
    while (next_[previous] != None && next_[previous] != Row)
        previous = next_[previous];
    if (next_[previous] != Row) return;
    next_[previous] = next_[Row];
    if (slot.tail == Row) slot.tail = previous;
}

// Frees a slot and moves later keys of the same probe run back, so that every key stays reachable from
// its home slot without markers for removed keys.
void TLocateIndex::Erase(size_t Slot) {
    const size_t mask = slots_.size() - 1;
    size_t hole = Slot;
    for (size_t next = (hole + 1) & mask; slots_[next].headPlusOne != Free; next = (next + 1) & mask) {
        const size_t home = Home(slots_[next].key);
        // The key at next may fill the hole when its home does not lie cyclically in (hole, next].
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (!movable) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole].headPlusOne = Free;
    --used_;
}

uint32_t TLocateIndex::Find(int32_t Key) const {
    if (slots_.empty()) return None;
    const auto& slot = slots_[SlotOf(Key)];
    return slot.headPlusOne == Free ? None : slot.headPlusOne - 1;
}
