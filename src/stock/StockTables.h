#pragma once

#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// A product's total stock over the four stores and its value at sale price and at cost, as the calculated fields of
// the consolidated table hold them: for a reader of the stored columns that does without those fields.
struct TStockValues {
    int32_t Stock;
    double Sale;
    double Cost;
};
// Inline: a summary works them out for each of a million products.
inline TStockValues StockValuesOf(const std::array<int32_t, 4>& Stocks, double Price, double Cost) {
    // Signed 32-bit addition; a sum out of range has no defined result, so wrap instead of overflowing.
    uint32_t sum = 0;
    for (const int32_t stock : Stocks)
        sum += static_cast<uint32_t>(stock);
    const auto stock = static_cast<int32_t>(sum);
    // Each product is formed in extended precision and rounded once to a double.
    const auto product = [stock](double Price) { return static_cast<double>(static_cast<long double>(stock) * Price); };
    return {stock, product(Price), product(Cost)};
}

// The four in-memory stock tables: the consolidated table shown in the grid, one row per active product
// of the central store, and the three branch tables that serve as lookup lists while it is built.
// memEstoqueCalcFields is bound to memEstoque's OnCalcFields from the start, so that no owner can forget it.
class TStockTables {
public:
    TStockTables();
    TStockTables(const TStockTables&) = delete;
    TStockTables& operator=(const TStockTables&) = delete;

    // Works out the total stock of the four stores and its value at sale price and at cost.
    void memEstoqueCalcFields(TDataSet& DataSet);

    // Every row memEstoque shows, in the order shown, from its stored columns: Row is given the row's index, its
    // four stocks in the order qt1 to qt4 (nothing for an empty cell) with its cost and price, and what the
    // calculated fields make of them. Making each of a million rows current to read its calculated fields would
    // take several times as long.
    template <class Read> void ReadStocks(Read&& Row) const {
        const TField* fields[] = {memEstoqueqt1, memEstoqueqt2,   memEstoqueqt3,
                                  memEstoqueqt4, memEstoquecusto, memEstoquepreco};
        memEstoque.ReadNumbers(fields, [&Row](int Index, std::span<const std::optional<double>> Values) {
            std::array<int32_t, 4> stocks{};
            for (size_t store = 0; store < stocks.size(); ++store)
                stocks[store] = TFloatField::IntegerOf(Values[store].value_or(0));
            const double cost = Values[4].value_or(0);
            const double price = Values[5].value_or(0);
            Row(Index, Values.first<4>(), cost, price, StockValuesOf(stocks, price, cost));
        });
    }

    TFDMemTable memEstoque{"memEstoque"};
    TIntegerField* memEstoquecodprod;
    TStringField* memEstoquedescricao;
    TStringField* memEstoqueund;
    TFloatField* memEstoquecusto;
    TFloatField* memEstoquepreco;
    TFloatField* memEstoqueqt1;
    TFloatField* memEstoqueqt2;
    TFloatField* memEstoqueqt3;
    TIntegerField* memEstoqueqt4;
    TIntegerField* memEstoqueqt;
    TFloatField* memEstoquevlEstPrecoVenda;
    TFloatField* memEstoquevlEstPrecoCusuto;

    TFDMemTable memJuazeiro{"memJuazeiro"};
    TIntegerField* memJuazeirocodprod;
    TIntegerField* memJuazeiroestoque;

    TFDMemTable memCrato{"memCrato"};
    TIntegerField* memCratocodprod;
    TIntegerField* memCratoestoque;

    TFDMemTable memSaoPedro{"memSaoPedro"};
    TIntegerField* memSaoPedrocodprod;
    TIntegerField* memSaoPedroestoque;
};
