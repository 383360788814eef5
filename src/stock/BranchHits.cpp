#include "stock/BranchHits.h"

#include "stock/CodeOrder.h"

#include <algorithm>

TBranchHits HitsOf(TBranchHits Rows) {
    TBranchHits hits = SortedByCode(std::move(Rows));
    // Equal codes keep the order of their rows: the first of each is the one found.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const TBranchHit& A, const TBranchHit& B) { return A.Code == B.Code; }),
               hits.end());
    return hits;
}

const TBranchHit* FindHit(const TBranchHits& Hits, int32_t Code) {
    const auto hit = std::lower_bound(Hits.begin(), Hits.end(), Code,
                                      [](const TBranchHit& Hit, int32_t Key) { return Hit.Code < Key; });
    return hit != Hits.end() && hit->Code == Code ? &*hit : nullptr;
}
