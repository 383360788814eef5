#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// Finds the first stored row holding a whole-number key, in constant expected time. Rows with the same
// key are chained in the order they were stored, so the first one still present is always found first.
class TLocateIndex {
public:
    static constexpr uint32_t None = UINT32_MAX;

    void Clear();
    void Add(uint32_t Row, int32_t Key);
    void Remove(uint32_t Row, int32_t Key);
    uint32_t Find(int32_t Key) const;

private:
    struct TChain {
        uint32_t head;
        uint32_t tail;
    };
    std::unordered_map<int32_t, TChain> chains_;
    std::vector<uint32_t> next_; // per row: the next row with the same key
};
