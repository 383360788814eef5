#pragma once

#include "platform/db/FieldTextCopy.h"
#include "platform/uni/QueryRead.h"
#include "stock/StockTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

// How the refresh turns the stores' rows into the stock tables' rows, the same on the window's thread and on a
// reading thread that does it ahead of its turn.

// A stock quantity is a whole number; one beyond the 32-bit range has no defined result, so keep its low bits.
int32_t WholeQuantity(double Stock);

// The product's fields of the central store, and the copies of its values and of the branches' stocks into the
// consolidated table, set up once per pass.
struct TProductCopies {
    TProductCopies(TDataSet& Rows, TStockTables& Tables);
    // In the order the fields are looked up, so that a store lacking several names the same one as ever.
    TField* codprod;
    TFieldTextCopy code;
    TFieldTextCopy descricao;
    TFieldTextCopy und;
    TFieldTextCopy custo;
    TFieldTextCopy preco;
    TField* qtestoque;
    // Each branch's stock from its lookup list into its column, in the order of the branches' columns.
    std::vector<TFieldTextCopy> branchStocks;

    // Copies the central store's values of the current product into the row being appended.
    void CentralValues(const TStockTables& Tables) const;
    // The source fields of the copies, in the order above.
    std::vector<const TField*> Sources() const;
    // The code is a whole-number field, and so is the consolidated table's: its text is its digits.
    bool WholeCode() const { return wholeCode_; }
    // The current product's code as the lookups take it: the number its text reads as, if any.
    std::optional<int32_t> Code() const;

private:
    bool wholeCode_;
};

// A row's code and its position.
struct TCodeRow {
    int32_t Code;
    uint32_t Position;
    bool operator==(const TCodeRow&) const = default;
};

// What a branch's lookup of a code finds: the first row of its lookup list that holds the code (the row Locate finds)
// and the stock there.
struct TBranchHit {
    int32_t Code;
    uint32_t Position;
    std::optional<int32_t> Stock;
    bool operator==(const TBranchHit&) const = default;
};
using TBranchHits = std::vector<TBranchHit>;

// Fills a branch's lookup list from its store's rows; Live runs after every block of rows. Returns the list's hits,
// one per code, in the order of the codes: a pass over the products in the order of their codes finds each one's
// row by walking them, and a search among them finds what Locate does.
TBranchHits CopyBranchRows(TDataSet& Rows, TFDMemTable& Table, TIntegerField& Codprod, TIntegerField& Estoque,
                           const std::function<void()>& Live);
// The hit of Code, if any.
const TBranchHit* FindHit(const TBranchHits& Hits, int32_t Code);

// A branch's lookup list, filled on its reading thread in a table like every branch's: at the copy's turn the run
// takes its rows whole, and their hits with them.
class TPreparedBranch : public TReadProduct {
public:
    TFDMemTable& Rows() { return rows_; }
    TIntegerField& codprod() { return *codprod_; }
    TIntegerField& estoque() { return *estoque_; }
    TBranchHits Hits; // BranchHits of the rows

private:
    TFDMemTable rows_{"memFilial"};
    TIntegerField* codprod_ = rows_.AddField<TIntegerField>("codprod");
    TIntegerField* estoque_ = rows_.AddField<TIntegerField>("estoque");
};

// The consolidated rows made from the central store's rows on its reading thread, with the central values and no
// branch stock yet, and each row's code as the lookups take it. Made only when every row copies and every code is a
// number: a run whose rows fail leaves them to the product pass, which fails at the same row in the same way.
class TPreparedProducts : public TReadProduct {
public:
    explicit TPreparedProducts(const TStockBranches& Branches) : Tables(Branches) {}
    TStockTables Tables;
    // Each row's code as the lookups take it, with the row's position, in the order of the codes (CodeOrder).
    std::vector<TCodeRow> ByCode;
};

// The positions of Codes with their codes, in the order of the codes, equal codes in the order of their positions.
// The products come in the order of their descriptions; their lookups in the branches' lists, which mostly come in
// the order of their codes, wait for memory at every step unless they are taken in this order.
std::vector<TCodeRow> CodeOrder(std::span<const int32_t> Codes);

// The same for Rows of any kind with a Code, given in the order of their positions: a least significant digit first
// radix sort, eleven bits a pass, three passes at most, each stable, so that equal codes keep their order. A pass
// whose digit is the same for every code moves nothing and is left out; rows in order already are left as they are.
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

// The preparations a run's reads do on their threads, once their rows are whole.
std::unique_ptr<TReadProduct> PrepareBranch(TDataSet& Rows, const std::stop_token& Stop);
// The consolidated rows have a column per branch of Branches.
std::unique_ptr<TReadProduct> PrepareProducts(TDataSet& Rows, const std::stop_token& Stop,
                                              const TStockBranches& Branches);
