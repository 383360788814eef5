/*
 * Pairs each code with its index and sorts the pairs stably by code.
 */
#include "stock/CodeOrder.h"

std::vector<TCodeRow> CodeOrder(std::span<const int32_t> Codes) {
    std::vector<TCodeRow> rows(Codes.size());
    for (size_t i = 0; i < Codes.size(); ++i)
        rows[i] = {Codes[i], static_cast<uint32_t>(i)};
    return SortedByCode(std::move(rows));
}
