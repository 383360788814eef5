// Where the money is, per store, over rows fed in-process: worked out by hand for each line.
#include "stock/StoreSummary.h"
#include "common/SettingsScope.h"
#include "common/StockRows.h"
#include "stock/StockView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// São Pedro (qt4) was not read: empty throughout.
const std::vector<TStockRow> rows = {
    {1, "PRODUTO 1", "UN", 2.0, 3.0, 10, -2, std::nullopt, std::nullopt},
    {2, "PRODUTO 2", "UN", 1.5, 2.5, 0, 4, 3, std::nullopt},
    {3, "PRODUTO 3", "UN", 10.0, 12.0, -1, 0, 2, std::nullopt},
};

const std::string saoPedroMark = "São Pedro: não foi possível ler às 06:30:00\nCan't connect";

// A line as the CSV writes it: its cells without thousands separators.
using TLine = std::vector<std::string>;

struct SummaryCase {
    const char* name;
    TStockFilter filter;
    std::vector<TLine> stores; // central, Crato, Juazeiro, São Pedro
    TLine total;
};

void PrintTo(const SummaryCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

const TLine unread = {"0", "0", "0", "não lida", "0,00", "0,00"};

const SummaryCase cases[] = {
    // The central store's negative stock adds no value; the total's values come from each product's total stock,
    // so the stores' 50,50 at cost are not the total's 36,50.
    {"EveryRow",
     {},
     {{"1", "9", "1", "", "20,00", "30,00"},
      {"1", "2", "1", "0", "6,00", "10,00"},
      {"2", "5", "0", "1", "24,50", "31,50"},
      unread},
     {"3", "16", "0", "1", "36,50", "53,50"}},
    // "Estoque negativo": products 1 and 3.
    {"NegativeFilter",
     {"", true},
     {{"1", "9", "1", "", "20,00", "30,00"},
      {"0", "-2", "1", "0", "0,00", "0,00"},
      {"1", "2", "0", "1", "20,00", "24,00"},
      unread},
     {"2", "9", "0", "1", "26,00", "36,00"}},
};

class StoreSummaryTest : public testing::TestWithParam<SummaryCase> {
protected:
    void SetUp() override {
        TFDMemTable& table = tables.memEstoque;
        table.Open();
        for (const auto& row : rows)
            AppendStockRow(tables, row);
        view.SetReadBranches({"qt2", "qt3"});
    }

    TSettingsScope settings{Brazilian};
    const TFormatSettings csv{",", ""};
    TStockTables tables;
    TStockView view{tables};
};

TEST_P(StoreSummaryTest, EachStoreAndTheTotalAsWorkedOutByHand) {
    view.Apply(std::nullopt, GetParam().filter);
    const TStoreSummary summary = TStoreSummary::Of(tables, {{"qt4", saoPedroMark}});
    ASSERT_EQ(summary.Stores().size(), 4u);
    for (size_t store = 0; store < 4; ++store) {
        EXPECT_EQ(summary.Stores()[store].FieldName, TStoreSummary::StoreFields()[store]);
        EXPECT_EQ(StoreSummaryCells(summary.Stores()[store], csv), GetParam().stores[store]) << store;
    }
    EXPECT_EQ(summary.Stores()[3].Unread, saoPedroMark);
    EXPECT_EQ(StoreSummaryCells(summary.Total(), csv), GetParam().total);
}

TEST_P(StoreSummaryTest, TheTotalsAreTheGrandTotalsOfTheRowsShown) {
    view.Apply(std::nullopt, GetParam().filter);
    const TStoreSummary summary = TStoreSummary::Of(tables, {});
    const TShownTotals shown = view.ShownTotals();
    EXPECT_EQ(summary.Total().Cost.Text(), shown.Cost);
    EXPECT_EQ(summary.Total().Sale.Text(), shown.Sale);
}

INSTANTIATE_TEST_SUITE_P(Views, StoreSummaryTest, testing::ValuesIn(cases),
                         [](const auto& Info) { return std::string(Info.param.name); });

// A central stock with a fraction counts in the total as the calculated ESTOQUE counts it: rounded, ties to even.
TEST(StoreSummaryTotalTest, AStockWithAFractionIsRoundedAsTheTotalStockRoundsIt) {
    const TSettingsScope settings{Brazilian};
    TStockTables tables;
    tables.memEstoque.Open();
    for (const double stock : {2.5, 3.5, -0.5})
        AppendStockRow(tables, {1, "PRODUTO 1", "UN", 1, 2, stock, 1, std::nullopt, std::nullopt});
    // 2 + 1, 4 + 1 and 0 + 1.
    const TStoreSummary summary = TStoreSummary::Of(tables, {});
    EXPECT_EQ(summary.Total().Units, 9);
    EXPECT_EQ(summary.Total().Cost.Text(), "9,00");
    EXPECT_EQ(summary.Total().Sale.Text(), "18,00");
    EXPECT_EQ(summary.Total().Positive, 3);
}

TEST(StoreSummaryCellsTest, CountsAndValuesInTheUsersFormat) {
    const TSettingsScope settings{Brazilian};
    TStoreSummaryRow row;
    row.Positive = 12345;
    row.Units = -1234567;
    row.Missing = 0;
    row.Cost.AddPositive(1234567.891);
    EXPECT_EQ(StoreSummaryCells(row, Brazilian), (TLine{"12.345", "-1.234.567", "0", "0", "1.234.567,89", "0,00"}));
}

} // namespace
