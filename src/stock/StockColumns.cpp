#include "stock/StockColumns.h"

#include "stock/StockFind.h"

namespace {

constexpr TColor LightOrange = 0xA6CAF0;

} // namespace

const std::vector<TColumn>& StockColumns() {
    static const std::vector<TColumn> columns{
        {"codprod", "CÓDIGO", {}, {}},
        {"descricao", "DESCRIÇÃO", 259, {}},
        {"und", "UND", {}, {}},
        {"custo", "CUSTO", {}, {}},
        {"preco", "PREÇO", {}, {}},
        {"qt", "ESTOQUE", {}, clYellow},
        {"qt1", "CENTRAL", {}, {}},
        {"qt2", "CRATO", {}, {}},
        {"qt3", "JUAZEIRO", {}, {}},
        {"qt4", "SÃO PEDRO", {}, {}},
        {"vlEstPrecoVenda", "TOT.PREÇO VENDA", {}, clMoneyGreen},
        {"vlEstPrecoCusuto", "TOT.PREÇO CUSTO", {}, LightOrange},
    };
    return columns;
}

std::vector<TTableColumn> StockTableColumns() {
    std::vector<TTableColumn> columns;
    for (const auto& column : StockColumns())
        columns.push_back({column.FieldName, column.Title});
    return columns;
}

std::optional<std::string> StockColumnField(const std::string& Title) {
    const std::string wanted = FoldForFind(Title);
    for (const auto& column : StockColumns())
        if (FoldForFind(column.Title) == wanted) return column.FieldName;
    return std::nullopt;
}

std::string StockColumnTitle(const std::string& FieldName) {
    for (const auto& column : StockColumns())
        if (column.FieldName == FieldName) return column.Title;
    return FieldName;
}
