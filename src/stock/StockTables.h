#pragma once

#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "stock/StockBranches.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A product's total stock over the stores and its value at sale price and at cost, as the calculated fields of
// the consolidated table hold them: for a reader of the stored columns that does without those fields.
struct TStockValues {
    int32_t Stock;
    double Sale;
    double Cost;
};
// Inline: a summary works them out for each of a million products.
inline TStockValues StockValuesOf(std::span<const int32_t> Stocks, double Price, double Cost) {
    // Signed 32-bit addition; a sum out of range has no defined result, so wrap instead of overflowing.
    uint32_t sum = 0;
    for (const int32_t stock : Stocks)
        sum += static_cast<uint32_t>(stock);
    const auto stock = static_cast<int32_t>(sum);
    // Each product is formed in extended precision and rounded once to a double. A stock of fewer than 12 bits times
    // a double's 53 makes at most 64, exact in extended precision, so that rounding is the double product's own.
    const bool small = stock > -2048 && stock < 2048;
    const auto product = [stock, small](double Price) {
        if (small) return static_cast<double>(stock) * Price;
        return static_cast<double>(static_cast<long double>(stock) * Price);
    };
    return {stock, product(Price), product(Cost)};
}

// A branch's lookup list while the consolidated table is built: its codes and their stock.
struct TBranchTable {
    TFDMemTable* Table;
    TIntegerField* codprod;
    TIntegerField* estoque;
};

// The in-memory stock tables: the consolidated table shown in the grid, one row per active product of the central
// store with a column per store, and a table per branch that serves as its lookup list while it is built.
// memEstoqueCalcFields is bound to memEstoque's OnCalcFields from the start, so that no owner can forget it.
class TStockTables {
public:
    // The design's three branches.
    TStockTables();
    explicit TStockTables(const TStockBranches& Branches);
    TStockTables(const TStockTables&) = delete;
    TStockTables& operator=(const TStockTables&) = delete;

    const TStockBranches& Branches() const { return branches_; }

    // Works out the total stock of the stores and its value at sale price and at cost.
    void memEstoqueCalcFields(TDataSet& DataSet);

    // Every row memEstoque shows, in the order shown, from its stored columns: Row is given the row's index, its
    // stocks in the order of StockFields (nothing for an empty cell) with its cost and price, and what the
    // calculated fields make of them. Making each of a million rows current to read its calculated fields would
    // take several times as long.
    template <class Read> void ReadStocks(Read&& Row) const {
        std::vector<const TField*> fields(StockFields.begin(), StockFields.end());
        const size_t stores = StockFields.size();
        fields.push_back(memEstoquecusto);
        fields.push_back(memEstoquepreco);
        std::vector<int32_t> stocks(stores);
        memEstoque.ReadNumbers(fields, [&](int Index, std::span<const std::optional<double>> Values) {
            for (size_t store = 0; store < stores; ++store)
                stocks[store] = TFloatField::IntegerOf(Values[store].value_or(0));
            const double cost = Values[stores].value_or(0);
            const double price = Values[stores + 1].value_or(0);
            Row(Index, Values.first(stores), cost, price, StockValuesOf(stocks, price, cost));
        });
    }

    TFDMemTable memEstoque{"memEstoque"};
    TIntegerField* memEstoquecodprod;
    TStringField* memEstoquedescricao;
    TStringField* memEstoqueund;
    TFloatField* memEstoquecusto;
    TFloatField* memEstoquepreco;
    TFloatField* memEstoqueqt1;
    // The design's three branch columns; null for a column the branches do not fill.
    TFloatField* memEstoqueqt2 = nullptr;
    TFloatField* memEstoqueqt3 = nullptr;
    TIntegerField* memEstoqueqt4 = nullptr;
    TIntegerField* memEstoqueqt;
    TFloatField* memEstoquevlEstPrecoVenda;
    TFloatField* memEstoquevlEstPrecoCusuto;
    // The stores' stock columns in the grid's order: the central store's (qt1), then each branch's.
    std::vector<TField*> StockFields;

    // The lookup lists of the design's three branches, kept whatever the branches are; the refresh fills those in
    // BranchTables.
    TFDMemTable memJuazeiro{"memJuazeiro"};
    TIntegerField* memJuazeirocodprod;
    TIntegerField* memJuazeiroestoque;

    TFDMemTable memCrato{"memCrato"};
    TIntegerField* memCratocodprod;
    TIntegerField* memCratoestoque;

    TFDMemTable memSaoPedro{"memSaoPedro"};
    TIntegerField* memSaoPedrocodprod;
    TIntegerField* memSaoPedroestoque;

    // Each branch's lookup list, in the order of the branches' columns.
    std::vector<TBranchTable> BranchTables;

private:
    TField* AddBranchColumn(size_t Index);
    TBranchTable BranchTableOf(const std::string& Section);

    TStockBranches branches_;
    std::vector<std::unique_ptr<TFDMemTable>> addedTables_; // the lookup lists of branches beyond the design's
    std::vector<int32_t> calcStocks_;                       // the current row's stocks, for its calculated fields
};
