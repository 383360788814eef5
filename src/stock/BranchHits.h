#pragma once

#include <cstdint>
#include <vector>

// What a branch's lookup of a code finds: the first row of its lookup list that holds the code (the row Locate finds)
// and the stock there. A list's stock is never null: its copy stores a store's null stock as 0.
struct TBranchHit {
    int32_t Code;
    uint32_t Position;
    int32_t Stock;
    bool operator==(const TBranchHit&) const = default;
};
// A list's hits, one per code, in the order of the codes: a pass over the products in the order of their codes finds
// each one's by walking them, and a search among them finds what Locate does.
using TBranchHits = std::vector<TBranchHit>;

// The hits of a list's Rows with a code, given in the order of the rows.
TBranchHits HitsOf(TBranchHits Rows);
// The hit of Code, if any.
const TBranchHit* FindHit(const TBranchHits& Hits, int32_t Code);
