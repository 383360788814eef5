#include "platform/db/LocateIndex.h"

void TLocateIndex::Clear() {
    chains_ = {};
    next_ = {};
}

void TLocateIndex::Add(uint32_t Row, int32_t Key) {
    if (next_.size() <= Row) next_.resize(Row + 1, None);
    next_[Row] = None;
    const auto [chain, inserted] = chains_.try_emplace(Key, TChain{Row, Row});
    if (inserted) return;
    next_[chain->second.tail] = Row;
    chain->second.tail = Row;
}

void TLocateIndex::Remove(uint32_t Row, int32_t Key) {
    const auto chain = chains_.find(Key);
    if (chain == chains_.end()) return;
    auto& [head, tail] = chain->second;
    if (head == Row) {
        head = next_[Row];
        if (head == None) chains_.erase(chain);
        return;
    }
    uint32_t previous = head;
    while (next_[previous] != None && next_[previous] != Row) previous = next_[previous];
    if (next_[previous] != Row) return;
    next_[previous] = next_[Row];
    if (tail == Row) tail = previous;
}

uint32_t TLocateIndex::Find(int32_t Key) const {
    const auto chain = chains_.find(Key);
    return chain == chains_.end() ? None : chain->second.head;
}
