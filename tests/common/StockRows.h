#pragma once

// Rows of the consolidated table as a refresh leaves them, fed in-process: for the tests and benchmarks of what the
// program does with rows (the view, the grid, the summary, the exports), which need no store.
#include "stock/StockTables.h"

#include <optional>
#include <string>

// A product's row. An empty stock is a cell the refresh left empty: a branch without a row for the product.
struct TStockRow {
    int Code = 0;
    std::string Description;
    std::string Unit = "UN";
    double Cost = 0;
    double Price = 0;
    std::optional<double> Central;
    std::optional<double> Crato;
    std::optional<double> Juazeiro;
    std::optional<int> SaoPedro;
};

// Appends Row to the consolidated table, which must be open.
inline void AppendStockRow(TStockTables& Tables, const TStockRow& Row) {
    Tables.memEstoque.Append();
    Tables.memEstoquecodprod->SetAsInteger(Row.Code);
    Tables.memEstoquedescricao->SetAsString(Row.Description);
    Tables.memEstoqueund->SetAsString(Row.Unit);
    Tables.memEstoquecusto->SetAsFloat(Row.Cost);
    Tables.memEstoquepreco->SetAsFloat(Row.Price);
    if (Row.Central) Tables.memEstoqueqt1->SetAsFloat(*Row.Central);
    if (Row.Crato) Tables.memEstoqueqt2->SetAsFloat(*Row.Crato);
    if (Row.Juazeiro) Tables.memEstoqueqt3->SetAsFloat(*Row.Juazeiro);
    if (Row.SaoPedro) Tables.memEstoqueqt4->SetAsInteger(*Row.SaoPedro);
    Tables.memEstoque.Post();
}
