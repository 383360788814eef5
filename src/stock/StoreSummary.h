#pragma once

#include "platform/sysutils/SysUtils.h"
#include "stock/MoneyTotal.h"
#include "stock/StockTables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A store's line of the summary, or the total's: what it holds of the rows shown.
struct TStoreSummaryRow {
    std::string FieldName;             // the store's column of memEstoque; "qt" for the total
    std::optional<std::string> Unread; // the mark of a branch the last refresh could not read
    int Positive = 0;                  // products with stock above zero
    int64_t Units = 0;                 // the sum of the stock
    int Negative = 0;                  // products with stock below zero
    std::optional<int> Missing;        // products the branch has no row for, when the branch was read
    TMoneyTotal Cost;
    TMoneyTotal Sale;
};

// The summary's columns, in every place that shows it: the panel, the pages, the workbook and the CSV file.
inline constexpr std::array<const char*, 7> StoreSummaryColumns{
    "LOJA", "COM ESTOQUE", "UNIDADES", "ESTOQUE NEGATIVO", "FALTANDO", "VALOR DE CUSTO", "VALOR DE VENDA"};
inline constexpr const char* StoreSummaryTitle = "Resumo por loja";
inline constexpr const char* StoreSummaryTotalTitle = "TOTAL";
inline constexpr const char* UnreadStoreText = "não lida";
// How the lines' values are made, and why the stores' may not add up to the total.
inline constexpr const char* StoreSummaryRounding =
    "O valor de uma loja soma, produto a produto, o estoque dela acima de zero vezes o custo ou o preço, cada produto "
    "arredondado a quatro casas e o total a duas. A linha TOTAL traz os dois totais gerais da janela, que somam o "
    "valor do estoque total de cada produto acima de zero: um estoque negativo numa loja abate o de outra no total, "
    "e os arredondamentos de cada linha podem deixar os centavos das lojas diferentes dos do total.";

// Where the money is, per store, over the rows the consolidated table shows (through its view): for the central
// store and each branch, in the grid's order, and for the total stock (the "ESTOQUE" column), whose values are the
// grand totals of the rows shown as the refresh and the view make them.
class TStoreSummary {
public:
    // The stores' columns of memEstoque, in the grid's order: the central store's, then those of Branches.
    static std::vector<std::string> StoreFields(const TStockBranches& Branches = {});
    // The titles of those columns as the grid shows them (CENTRAL, CRATO, JUAZEIRO, SÃO PEDRO with the design's
    // branches), in the same order.
    static std::vector<std::string> StoreTitles(const TStockBranches& Branches = {});

    // Reads the rows Tables shows. UnreadMarks holds, by column, the mark of each branch the last refresh could not
    // read. Breathe is called every few thousand rows, so that a window stays live over a million.
    static TStoreSummary Of(TStockTables& Tables, const std::map<std::string, std::string>& UnreadMarks,
                            const std::function<void()>& Breathe = {});

    const std::vector<TStoreSummaryRow>& Stores() const { return stores_; }
    // The stores' titles, in the order of Stores.
    const std::vector<std::string>& Titles() const { return titles_; }
    const TStoreSummaryRow& Total() const { return total_; }

private:
    std::vector<TStoreSummaryRow> stores_;
    std::vector<std::string> titles_;
    TStoreSummaryRow total_;
};

// The cells of a line after its title, in the order of StoreSummaryColumns: counts without a thousands separator
// when Settings has none, values as "##,##0.00", and for a branch not read its mark's "não lida" where it would
// tell what it lacks.
std::vector<std::string> StoreSummaryCells(const TStoreSummaryRow& Row, const TFormatSettings& Settings);
