#include "platform/db/LocateIndex.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int64_t LowestKey = std::numeric_limits<int32_t>::min();
constexpr int64_t HighestKey = std::numeric_limits<int32_t>::max();

} // namespace

void TLocateIndex::Clear() {
    inRange_ = true;
    low_ = 0;
    range_ = {};
    touched_ = 0;
    slots_ = {};
    used_ = 0;
    reserved_ = 0;
    shift_ = 64;
    next_ = {};
}

void TLocateIndex::Reserve(size_t Keys) {
    reserved_ = std::max(reserved_, Keys);
    next_.reserve(Keys);
    if (inRange_) return;
    size_t size = 16;
    while (size < 2 * Keys)
        size *= 2;
    if (size > slots_.size()) Grow(size);
}

void TLocateIndex::Add(uint32_t Row, int32_t Key) {
    if (next_.size() <= Row) next_.resize(Row + 1, None);
    next_[Row] = None;
    if (inRange_ && RoomInRange(Key)) {
        const auto offset = static_cast<size_t>(Key - low_);
        if (offset >= touched_) {
            range_[offset] = {Row + 1, Row};
            touched_ = offset + 1;
            ++used_;
            return;
        }
    }
    TChain& chain = ChainForAdd(Key);
    if (chain.headPlusOne == Free) {
        chain = {Row + 1, Row};
        ++used_;
        return;
    }
    next_[chain.tail] = Row;
    chain.tail = Row;
}

void TLocateIndex::Remove(uint32_t Row, int32_t Key) {
    TChain* chain = ChainOf(Key);
    if (!chain) return;
    if (chain->headPlusOne - 1 == Row) {
        if (next_[Row] == None) return Forget(Key, *chain);
        chain->headPlusOne = next_[Row] + 1;
        return;
    }
    uint32_t previous = chain->headPlusOne - 1;
    while (next_[previous] != None && next_[previous] != Row)
        previous = next_[previous];
    if (next_[previous] != Row) return;
    next_[previous] = next_[Row];
    if (chain->tail == Row) chain->tail = previous;
}

uint32_t TLocateIndex::Find(int32_t Key) const {
    const TChain* chain = ChainOf(Key);
    return chain ? chain->headPlusOne - 1 : None;
}

void TLocateIndex::Prefetch(int32_t Key) const {
    if (inRange_) {
        if (Key >= low_ && Key - low_ < static_cast<int64_t>(touched_))
            __builtin_prefetch(&range_[static_cast<size_t>(Key - low_)]);
        return;
    }
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Key)]);
}

// The key's chain when it holds rows, else none.
const TLocateIndex::TChain* TLocateIndex::ChainOf(int32_t Key) const {
    const TChain* chain = nullptr;
    if (inRange_) {
        if (Key < low_ || Key - low_ >= static_cast<int64_t>(touched_)) return nullptr;
        chain = &range_[static_cast<size_t>(Key - low_)];
    } else {
        if (slots_.empty()) return nullptr;
        chain = &slots_[SlotOf(Key)].chain;
    }
    return chain->headPlusOne == Free ? nullptr : chain;
}

TLocateIndex::TChain* TLocateIndex::ChainOf(int32_t Key) {
    return const_cast<TChain*>(static_cast<const TLocateIndex*>(this)->ChainOf(Key));
}

TLocateIndex::TChain& TLocateIndex::ChainForAdd(int32_t Key) {
    if (inRange_ && RoomInRange(Key)) {
        const auto offset = static_cast<size_t>(Key - low_);
        touched_ = std::max(touched_, offset + 1);
        return range_[offset];
    }
    if (inRange_) ToTable();
    if (2 * (used_ + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
    TSlot& slot = slots_[SlotOf(Key)];
    slot.key = Key;
    return slot.chain;
}

// A range is kept while it spans at most a few times the keys there are or will be: about the memory the table
// would take.
int64_t TLocateIndex::RangeLimit() const {
    return 3 * static_cast<int64_t>(std::max(used_ + 1, reserved_)) + 1024;
}

// Makes the range reach Key when it may, growing towards the key with room to spare, as a vector grows. Codes
// leave gaps, so the keys told to come get room for twice their number at once: untouched room costs no memory,
// and growing over a million keys copies them, holding the window for a fiftieth of a second.
bool TLocateIndex::RoomInRange(int32_t Key) {
    const auto size = static_cast<int64_t>(range_.size());
    if (size > 0 && Key >= low_ && Key < low_ + size) return true;
    const int64_t from = size == 0 ? Key : std::min<int64_t>(low_, Key);
    const int64_t to = size == 0 ? Key : std::max<int64_t>(low_ + size - 1, Key);
    const int64_t limit = RangeLimit();
    if (to - from + 1 > limit) return false;
    const int64_t wanted =
        std::max({to - from + 1, 2 * size, std::min(2 * static_cast<int64_t>(reserved_), limit), int64_t{16}});
    const int64_t room = std::min({wanted, limit, HighestKey - LowestKey + 1});
    const bool upwards = size == 0 || Key >= low_;
    const int64_t start = upwards ? std::min(from, HighestKey - room + 1) : std::max(to - room + 1, LowestKey);
    std::vector<TChain, TZeroedAllocator<TChain>> grown;
    grown.resize(static_cast<size_t>(room));
    // Only the touched chains are copied: the room beyond them stays untouched in the grown range too.
    if (touched_ > 0)
        std::copy(range_.begin(), range_.begin() + static_cast<int64_t>(touched_), grown.begin() + (low_ - start));
    touched_ = touched_ > 0 ? static_cast<size_t>(low_ - start) + touched_ : 0;
    range_ = std::move(grown);
    low_ = start;
    return true;
}

void TLocateIndex::ToTable() {
    const auto range = std::move(range_);
    const size_t touched = std::exchange(touched_, 0);
    inRange_ = false;
    size_t size = 16;
    while (size < 2 * std::max(used_ + 1, reserved_))
        size *= 2;
    Grow(size);
    for (size_t i = 0; i < touched; ++i) {
        if (range[i].headPlusOne == Free) continue;
        const auto key = static_cast<int32_t>(low_ + static_cast<int64_t>(i));
        slots_[SlotOf(key)] = {key, range[i]};
    }
}

void TLocateIndex::Forget(int32_t Key, TChain& Chain) {
    --used_;
    if (inRange_) {
        Chain = {};
        return;
    }
    Erase(SlotOf(Key));
}

size_t TLocateIndex::Home(int32_t Key) const {
    // Fibonacci hashing spreads neighbouring codes over the table.
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(Key)) * 0x9E3779B97F4A7C15ull) >> shift_);
}

size_t TLocateIndex::SlotOf(int32_t Key) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = Home(Key);
    while (slots_[slot].chain.headPlusOne != Free && slots_[slot].key != Key)
        slot = (slot + 1) & mask;
    return slot;
}

void TLocateIndex::Grow(size_t Size) {
    auto old = std::move(slots_);
    slots_.resize(Size);
    shift_ = 64 - __builtin_ctzll(Size);
    for (const auto& slot : old)
        if (slot.chain.headPlusOne != Free) slots_[SlotOf(slot.key)] = slot;
}

// Frees a slot and moves later keys of the same probe run back, so that every key stays reachable from
// its home slot without markers for removed keys.
void TLocateIndex::Erase(size_t Slot) {
    const size_t mask = slots_.size() - 1;
    size_t hole = Slot;
    for (size_t next = (hole + 1) & mask; slots_[next].chain.headPlusOne != Free; next = (next + 1) & mask) {
        const size_t home = Home(slots_[next].key);
        // The key at next may fill the hole when its home does not lie cyclically in (hole, next].
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (!movable) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole].chain = {};
}
