#pragma once

#include "platform/db/FDMemTable.h"

#include <cstdint>
#include <optional>
#include <span>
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
// each one's by walking them, and a search among them finds what Locate does. A list whose codes strictly increase
// from row to row, as a store's list in the order of its key does, is its own hits: each row is the first of its
// code, and none are held apart.
class TBranchHits {
public:
    // The hits of a list that has none.
    TBranchHits() = default;
    // The hits of a list's Rows with a code, given in the order of the rows.
    static TBranchHits Of(std::vector<TBranchHit> Rows);
    // The hits of a list of Count rows, each with a code greater than the row's before it.
    static TBranchHits OfListRows(uint32_t Count);

    // True when the list's rows are the hits; otherwise Held holds them.
    bool ListRows() const { return listRows_; }
    const std::vector<TBranchHit>& Held() const { return held_; }
    size_t Count() const { return listRows_ ? count_ : held_.size(); }

private:
    std::vector<TBranchHit> held_;
    uint32_t count_ = 0;
    bool listRows_ = false;
};

// A branch's lookup list read by position: each row's code and stock, as its copy stores them in its two whole-number
// columns. The list has no view and no deleted rows while it is read.
class TListRows {
public:
    TListRows(const TFDMemTable& List, const TField& Codprod, const TField& Estoque)
        : list_(List), code_(List.StoredColumn(Codprod)), stock_(List.StoredColumn(Estoque)) {}
    TBranchHit At(uint32_t Position) const { return {Code(Position), Position, Stocks(Position).front()}; }
    int32_t Code(uint32_t Position) const { return Codes(Position).front(); }
    // The codes, and the stocks, of the rows from Position on that lie together: a walk over the rows reads them so.
    std::span<const int32_t> Codes(uint32_t Position) const {
        return list_.IntegerRun(static_cast<int>(Position), code_);
    }
    std::span<const int32_t> Stocks(uint32_t Position) const {
        return list_.IntegerRun(static_cast<int>(Position), stock_);
    }

private:
    const TFDMemTable& list_;
    size_t code_;
    size_t stock_;
};

// The hit at Index among Hits, of the list List reads.
inline TBranchHit HitAt(const TBranchHits& Hits, const TListRows& List, size_t Index) {
    return Hits.ListRows() ? List.At(static_cast<uint32_t>(Index)) : Hits.Held()[Index];
}
// The code of that hit.
inline int32_t HitCode(const TBranchHits& Hits, const TListRows& List, size_t Index) {
    return Hits.ListRows() ? List.Code(static_cast<uint32_t>(Index)) : Hits.Held()[Index].Code;
}

// The hit of Code, if any.
std::optional<TBranchHit> FindHit(const TBranchHits& Hits, const TListRows& List, int32_t Code);
