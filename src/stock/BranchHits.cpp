/*
 * Reduces a list's rows to one hit per code and finds a code among them by binary search. Held
 * hits and list rows are searched alike, because both have strictly ascending codes.
 */
#include "stock/BranchHits.h"

#include "stock/CodeOrder.h"

#include <algorithm>

TBranchHits TBranchHits::Of(std::vector<TBranchHit> Rows) {
    TBranchHits hits;
    hits.held_ = SortedByCode(std::move(Rows));
    // Equal codes keep the order of their rows: the first of each is the one found.
    hits.held_.erase(std::unique(hits.held_.begin(), hits.held_.end(),
                                 [](const TBranchHit& A, const TBranchHit& B) { return A.Code == B.Code; }),
                     hits.held_.end());
    return hits;
}

TBranchHits TBranchHits::OfListRows(uint32_t Count) {
    TBranchHits hits;
    hits.count_ = Count;
    hits.listRows_ = true;
    return hits;
}

std::optional<TBranchHit> FindHit(const TBranchHits& Hits, const TListRows& List, int32_t Code) {
    size_t low = 0;
    size_t high = Hits.Count();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (HitCode(Hits, List, middle) < Code)
            low = middle + 1;
        else
            high = middle;
    }
    // low is now the first index whose code is not below Code. It equals the count when there is
    // none, so that test must come before the read.
    if (low == Hits.Count() || HitCode(Hits, List, low) != Code) return std::nullopt;
    return HitAt(Hits, List, low);
}
