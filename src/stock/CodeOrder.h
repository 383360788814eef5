#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A row's code and its position.
struct TCodeRow {
    int32_t Code;
    uint32_t Position;
    bool operator==(const TCodeRow&) const = default;
};

// Rows of any kind with a Code, given in the order of their positions, in the order of the codes, equal codes in the
// order of their positions. The products come in the order of their descriptions; their lookups in the branches'
// lists, which mostly come in the order of their codes, wait for memory at every step unless they are taken in this
// order. A least significant digit first radix sort, eleven bits a pass, three passes at most, each stable, so that
// equal codes keep their order. A pass whose digit is the same for every code moves nothing and is left out; rows in
// order already are left as they are.
template <class TRow> std::vector<TRow> SortedByCode(std::vector<TRow> Rows) {
    const auto byCode = [](const TRow& A, const TRow& B) { return A.Code < B.Code; };
    if (std::is_sorted(Rows.begin(), Rows.end(), byCode)) return Rows;
    constexpr int DigitBits = 11;
    constexpr uint32_t DigitMask = (1u << DigitBits) - 1;
    // The code with its sign bit turned, so that unsigned order is the codes' order.
    const auto digit = [](const TRow& Row, int Shift) {
        return ((static_cast<uint32_t>(Row.Code) ^ 0x80000000u) >> Shift) & DigitMask;
    };
    std::vector<TRow> from = std::move(Rows);
    std::vector<TRow> to(from.size());
    for (int shift = 0; shift < 32; shift += DigitBits) {
        std::array<size_t, DigitMask + 1> starts{};
        for (const TRow& row : from)
            ++starts[digit(row, shift)];
        if (std::find(starts.begin(), starts.end(), from.size()) != starts.end()) continue;
        size_t start = 0;
        for (size_t& bucket : starts)
            start += std::exchange(bucket, start);
        for (const TRow& row : from)
            to[starts[digit(row, shift)]++] = row;
        std::swap(from, to);
    }
    return from;
}
