/*
 * Builds the column list in StockColumns and derives the rest from it: the copy and export list,
 * and the lookups from title to field and back. A change of order, field or title there reaches
 * them all. The list is built anew at each call, from the branches passed in.
 */
#include "stock/StockColumns.h"

#include "stock/StockFind.h"

namespace {

// Blue is the high byte: red F0, green CA, blue A6.
constexpr TColor LightOrange = 0xA6CAF0;

} // namespace

std::vector<TColumn> StockColumns(const TStockBranches& Branches) {
    std::vector<TColumn> columns{
        {"codprod", "CÓDIGO", {}, {}}, {"descricao", "DESCRIÇÃO", 259, {}}, {"und", "UND", {}, {}},
        {"custo", "CUSTO", {}, {}},    {"preco", "PREÇO", {}, {}},          {"qt", "ESTOQUE", {}, clYellow},
        {"qt1", "CENTRAL", {}, {}},
    };
    // Branch columns sit before the two totals, so the totals' positions move with the number of
    // branches.
    for (const auto& branch : Branches.Columns())
        columns.push_back({branch.FieldName, branch.Title, {}, {}});
    columns.push_back({"vlEstPrecoVenda", "TOT.PREÇO VENDA", {}, clMoneyGreen});
    columns.push_back({"vlEstPrecoCusuto", "TOT.PREÇO CUSTO", {}, LightOrange});
    return columns;
}

std::vector<TTableColumn> StockTableColumns(const TStockBranches& Branches) {
    std::vector<TTableColumn> columns;
    for (const auto& column : StockColumns(Branches))
        columns.push_back({column.FieldName, column.Title});
    return columns;
}

std::optional<std::string> StockColumnField(const std::string& Title, const TStockBranches& Branches) {
    const std::string wanted = FoldForFind(Title);
    // The first match wins: a branch titled CENTRAL would lose to the fixed qt1 column.
    for (const auto& column : StockColumns(Branches))
        if (FoldForFind(column.Title) == wanted) return column.FieldName;
    return std::nullopt;
}

std::string StockColumnTitle(const std::string& FieldName, const TStockBranches& Branches) {
    for (const auto& column : StockColumns(Branches))
        if (column.FieldName == FieldName) return column.Title;
    return FieldName;
}
