#pragma once

#include "platform/db/FieldTextCopy.h"
#include "platform/uni/QueryRead.h"
#include "stock/BranchHits.h"
#include "stock/CodeOrder.h"
#include "stock/StockTables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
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

// Fills a branch's lookup list from its store's rows; Live runs after every block of rows. Returns the list's hits.
TBranchHits CopyBranchRows(TDataSet& Rows, TFDMemTable& Table, TIntegerField& Codprod, TIntegerField& Estoque,
                           const std::function<void()>& Live);

// A branch's lookup list, filled on its reading thread in a table like every branch's: at the copy's turn the run
// takes its rows whole, and their hits with them.
class TPreparedBranch : public TReadProduct {
public:
    TFDMemTable& Rows() { return rows_; }
    TIntegerField& codprod() { return *codprod_; }
    TIntegerField& estoque() { return *estoque_; }
    TBranchHits Hits;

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

// The preparations a run's reads do on their threads, once their rows are whole.
std::unique_ptr<TReadProduct> PrepareBranch(TDataSet& Rows, const std::stop_token& Stop);
// The consolidated rows have a column per branch of Branches.
std::unique_ptr<TReadProduct> PrepareProducts(TDataSet& Rows, const std::stop_token& Stop,
                                              const TStockBranches& Branches);
