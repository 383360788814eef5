// The rows the grid shows: sorted and narrowed over the consolidated table, fed in-process.
#include "stock/StockView.h"
#include "common/SettingsScope.h"
#include "common/StockRows.h"
#include "stock/StockFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// Store order: by description, as the central store sends it.
const std::vector<TStockRow> rows = {
    {10, "AÇÚCAR CRISTAL", "UN", 3.5, 4.0, 10, 2, 1, 0},
    {11, "acucar refinado", "UN", 4.0, 5.0, -2, 0, std::nullopt, 1},
    {12, "ARROZ", "UN", 20.0, 25.0, 0, 0, 0, 0},
    {13, "Feijão", "UN", 7.0, 9.0, 5, std::nullopt, 3, 2},
    {14, "ÓLEO", "UN", 6.0, 8.0, 1, 1, 1, std::nullopt},
    {15, "sal", "UN", 1.0, 2.0, 5, 5, 5, 5},
    {16, "ACUCAR CRISTAL", "UN", 3.5, 4.0, 1, 1, 1, 1},
};

// The codes the table shows, in its order.
std::vector<int> ShownCodes(TStockTables& Tables) {
    std::vector<int> codes;
    // Walks the table with its own cursor and leaves it past the last row, so a test about the
    // current product must check that before asking for the codes.
    for (Tables.memEstoque.First(); !Tables.memEstoque.Eof(); Tables.memEstoque.Next())
        codes.push_back(static_cast<int>(Tables.memEstoquecodprod->AsInteger()));
    return codes;
}

// Seven products in a fresh table, with a view over it, for each test. The rows go in before any
// sort or filter is set, and the cursor is put back on the first one.
class StockViewTest : public testing::Test {
protected:
    void SetUp() override {
        TFDMemTable& table = tables.memEstoque;
        table.Open();
        for (const auto& row : rows)
            AppendStockRow(tables, row);
        table.First();
    }

    std::vector<int> Codes() { return ShownCodes(tables); }

    TSettingsScope settings{Brazilian};
    TStockTables tables;
    // The view is built from tables, so it must be declared after it; members are created in this
    // order and destroyed in the reverse one.
    TStockView view{tables};
};

struct SortCase {
    const char* name;
    const char* field;
    TSortDirection direction;
    std::vector<int> codes;
};

void PrintTo(const SortCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

using enum TSortDirection;

// Products 10 and 16 fold to the same text and keep their store order in both directions, so
// descending is not ascending read backwards. Sale values come from the total stock: 13 has 10 × 9
// = 90, 10 has 13 × 4 = 52, 15 has 20 × 2 = 40, 14 has 3 × 8 = 24 and 16 has 4 × 4 = 16. Product
// 11 comes after 12 because its -1 × 5 = -5 sorts below zero.
const SortCase sortCases[] = {
    // Case and accents do not separate: the three sugars tie and keep the store's order.
    {"DescriptionAscending", "descricao", Ascending, {10, 16, 11, 12, 13, 14, 15}},
    {"DescriptionDescending", "descricao", Descending, {15, 14, 13, 12, 11, 10, 16}},
    {"CodeDescending", "codprod", Descending, {16, 15, 14, 13, 12, 11, 10}},
    {"StockAscendingTiesInStoreOrder", "qt1", Ascending, {11, 12, 14, 16, 13, 15, 10}},
    // Empty cells come after every number, whichever the direction.
    {"BranchAscendingEmptyLast", "qt3", Ascending, {12, 10, 14, 16, 13, 15, 11}},
    {"BranchDescendingEmptyLast", "qt3", Descending, {15, 13, 10, 14, 16, 12, 11}},
    {"IntegerBranchEmptyLast", "qt4", Descending, {15, 13, 11, 16, 10, 12, 14}},
    // A calculated column: the total stock.
    {"TotalAscending", "qt", Ascending, {11, 12, 14, 16, 13, 10, 15}},
    {"SaleValueDescending", "vlEstPrecoVenda", Descending, {13, 10, 15, 14, 16, 12, 11}},
};

class StockViewSortTest : public StockViewTest, public testing::WithParamInterface<SortCase> {};

TEST_P(StockViewSortTest, SortsAsTheColumnReads) {
    view.Apply(TStockSort{GetParam().field, GetParam().direction}, {});
    EXPECT_EQ(Codes(), GetParam().codes);
    EXPECT_EQ(view.Shown(), 7);
}

INSTANTIATE_TEST_SUITE_P(Columns, StockViewSortTest, testing::ValuesIn(sortCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

// A filter with the branches that count as read and the codes that must remain, in the store's
// order because no sort is set.
struct FilterCase {
    const char* name;
    TStockFilter filter;
    std::vector<std::string> readBranches;
    std::vector<int> codes;
};

void PrintTo(const FilterCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// Branches are named here by their grid fields, not by their names.
const std::vector<std::string> allRead = {"qt2", "qt3", "qt4"};

// The parts of a filter are the text, then the marks for negative, missing and no stock. Products
// 11, 13 and 14 each have an empty cell, in qt3, qt2 and qt4, so with qt3 alone read 11 is the one
// left. No stock takes in totals below zero: 11 has -1 and 12 has 0. Filters set together must all
// pass, which leaves 11 from the three sugars.
const FilterCase filterCases[] = {
    {"TextFoldedAsFindFolds", {"açucar"}, allRead, {10, 11, 16}},
    {"DigitsFindTheCode", {"13"}, allRead, {13}},
    {"Negative", {"", true}, allRead, {11}},
    {"Missing", {"", false, true}, allRead, {11, 13, 14}},
    // A branch the last refresh could not read misses nothing: its column is empty for every product.
    {"MissingOnlyInBranchesRead", {"", false, true}, {"qt3"}, {11}},
    {"NoStock", {"", false, false, true}, allRead, {11, 12}},
    {"Combined", {"acucar", false, true}, allRead, {11}},
    {"NothingMatches", {"xyz"}, allRead, {}},
};

class StockViewFilterTest : public StockViewTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(StockViewFilterTest, ShowsTheRowsThatPassEveryFilterSet) {
    // The branches are set first so that they are in place when Apply picks the rows.
    view.SetReadBranches(GetParam().readBranches);
    view.Apply(std::nullopt, GetParam().filter);
    EXPECT_EQ(Codes(), GetParam().codes);
    EXPECT_EQ(view.Shown(), static_cast<int>(GetParam().codes.size()));
    // Total counts the rows the table holds, whatever the filter hides.
    EXPECT_EQ(view.Total(), 7);
}

INSTANTIATE_TEST_SUITE_P(Filters, StockViewFilterTest, testing::ValuesIn(filterCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(StockViewTest, SortAndFilterCombineAndTheShownTotalsAreTheirs) {
    view.Apply(TStockSort{"codprod", Descending}, {"acucar"});
    EXPECT_EQ(Codes(), (std::vector<int>{16, 11, 10}));
    // Cost values: 16: 4 × 3.5 = 14; 11: -1 × 4 adds nothing; 10: 13 × 3.5 = 45.5.
    const TShownTotals totals = view.ShownTotals();
    EXPECT_EQ(totals.Cost, "59,50");
    // The sale total is 4 × 4 = 16 for product 16 and 13 × 4 = 52 for product 10. Product 11 would
    // bring it down to 63 if its negative value were added.
    EXPECT_EQ(totals.Sale, "68,00");
}

TEST_F(StockViewTest, TheCountTellsTheRowsShownOfTheRowsHeldInTheUsersFormat) {
    view.Apply(std::nullopt, {"acucar"});
    EXPECT_EQ(view.CountText(Brazilian), "3 de 7 produtos");
    EXPECT_EQ(ProductCountText(1234, 97500, Brazilian), "1.234 de 97.500 produtos");
    // The separator comes from the format passed in, not from the settings the fixture has put in
    // force.
    EXPECT_EQ(ProductCountText(999, 1000000, American), "999 de 1,000,000 produtos");
    EXPECT_EQ(ProductCountText(0, 123456, {",", ""}), "0 de 123456 produtos");
}

TEST_F(StockViewTest, TheCurrentProductStaysCurrentWhenShownAndElseTheFirstRowIs) {
    tables.memEstoque.SetRecNo(4); // 13, Feijão
    view.Apply(TStockSort{"codprod", Descending}, {});
    EXPECT_EQ(tables.memEstoquecodprod->AsInteger(), 13);
    // Product 13 does not pass this filter, so it cannot stay current and the cursor goes to the
    // first row shown, which is 15.
    view.Apply(std::nullopt, {"sal"});
    EXPECT_EQ(tables.memEstoque.RecNo(), 1);
    EXPECT_EQ(tables.memEstoquecodprod->AsInteger(), 15);
}

// Row numbers count within the view, here 16, 11, 10, and not within the store's order. Row 2 is
// therefore product 11, and deleting it removes it from the view and from the table beneath, so
// the total falls from 7 to 6.
TEST_F(StockViewTest, FindAndDeleteFollowTheView) {
    view.Apply(TStockSort{"codprod", Descending}, {"acucar"});
    TStockFind find(tables);
    const auto hit = find.Find("cristal", 1, TFindDirection::Forward, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->RecNo, 1) << "16 comes first in the view";
    tables.memEstoque.SetRecNo(2); // 11
    tables.memEstoque.Delete();
    EXPECT_EQ(Codes(), (std::vector<int>{16, 10}));
    EXPECT_EQ(view.Total(), 6);
    view.Apply(std::nullopt, {});
    EXPECT_EQ(Codes(), (std::vector<int>{10, 12, 13, 14, 15, 16})) << "the deleted row is gone from the table too";
}

// Suspend shows all seven rows in the store's order, yet the view remembers both the sort and the
// filter, and Reapply brings them back together. Applying neither is different: it takes the view
// off the table, as HasView tells.
TEST_F(StockViewTest, TheStoresOrderComesBackAndSuspendKeepsTheSortForLater) {
    view.Apply(TStockSort{"qt1", Ascending}, {"a"});
    view.Suspend();
    EXPECT_EQ(Codes(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
    view.Reapply();
    EXPECT_EQ(Codes(), (std::vector<int>{11, 12, 16, 13, 15, 10})) << "ÓLEO holds no 'a'";
    view.Apply(std::nullopt, {});
    EXPECT_FALSE(tables.memEstoque.HasView());
    EXPECT_EQ(Codes(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(StockViewTest, ChangedRowsAreReadAgain) {
    view.Apply(TStockSort{"qt1", Ascending}, {});
    // The table is emptied and refilled while a sort is in force. Reapply must then work from the
    // new contents, since an order kept from the seven old rows would point at rows that no longer
    // exist.
    tables.memEstoque.EmptyDataSet();
    tables.memEstoque.Append();
    tables.memEstoquecodprod->SetAsInteger(99);
    tables.memEstoquedescricao->SetAsString("NOVO");
    tables.memEstoqueqt1->SetAsFloat(3);
    tables.memEstoque.Post();
    view.Reapply();
    EXPECT_EQ(Codes(), (std::vector<int>{99}));
}

// A table far larger than the pieces a sort works in, so that blocks are merged over several rounds, with a tail that
// fills no whole piece: descriptions that agree on their first thirty-odd bytes and differ in case and accents only,
// or are a part of another; stocks with many ties, negative ones and empty ones.
class LargeStockViewTest : public testing::Test {
protected:
    static constexpr int Rows = 150'001;

    void SetUp() override {
        static const char* const heads[] = {"ARROZ PARBOILIZADO TIPO UM PACOTE ", "arroz parboilizado tipo um pacote ",
                                            "AÇÚCAR CRISTAL ORGÂNICO SACO DE ", "ACUCAR CRISTAL ORGANICO SACO DE ",
                                            "FEIJÃO"};
        TFDMemTable& table = tables.memEstoque;
        table.Open();
        // Keeps attached controls from following 150,001 appended rows one by one; it has to be
        // matched by EnableControls once the table is filled.
        table.DisableControls();
        // The code picks one of five beginnings by its remainder by 5, and gets a number at the
        // end when it divides by 3. Codes 0 and 3000 thus carry the same text, which makes ties
        // far apart in the table.
        for (int code = 0; code < Rows; ++code) {
            table.Append();
            tables.memEstoquecodprod->SetAsInteger(code);
            const std::string description =
                std::string(heads[code % 5]) + (code % 3 == 0 ? std::to_string(code % 1000) : std::string());
            tables.memEstoquedescricao->SetAsString(description);
            // Keeps the folded text at the index equal to the code, so the expected order can be
            // worked out from codes alone.
            descriptions.push_back(FoldForFind(description));
            // Stocks run from -100 to 100, and codes that divide by 11 are left without one. The
            // largest product, 150000 × 7919, still fits a 32-bit int; beyond about 271,000 rows
            // it would overflow.
            if (code % 11 != 0) tables.memEstoqueqt1->SetAsFloat((code * 7919) % 201 - 100);
            table.Post();
        }
        table.EnableControls();
        view.SetBreathe([this] { ++breaths; });
    }

    // The rows in the order a stable sort by Less gives, the rows without a value last in the store's order.
    template <typename TLess>
    std::vector<int> Expected(const std::vector<int>& WithValue, const std::vector<int>& Empty, TLess Less) {
        // The codes must arrive in the store's order, because a stable sort keeps ties in the
        // order in which it receives them. The empty ones are added after sorting, so the
        // direction does not move them.
        std::vector<int> order = WithValue;
        std::stable_sort(order.begin(), order.end(), Less);
        order.insert(order.end(), Empty.begin(), Empty.end());
        return order;
    }

    std::vector<int> Codes() { return ShownCodes(tables); }

    TSettingsScope settings{Brazilian};
    TStockTables tables;
    TStockView view{tables};
    std::vector<std::string> descriptions;
    int breaths = 0;
};

TEST_F(LargeStockViewTest, SortedInPiecesAsAStableSortOrdersThemWithTheWindowGivenItsTurns) {
    std::vector<int> all(Rows);
    std::iota(all.begin(), all.end(), 0);
    view.Apply(TStockSort{"descricao", Ascending}, {});
    EXPECT_EQ(Codes(), Expected(all, {}, [this](int A, int B) { return descriptions[A] < descriptions[B]; }));
    // With 150,001 rows the division gives 36, so at least that many turns are demanded of the
    // first sort; the count is checked before the second one adds to it.
    EXPECT_GE(breaths, Rows / 4096) << "the window must get its turns while a column is read and sorted";
    view.Apply(TStockSort{"descricao", Descending}, {});
    // The operands are swapped instead of the ascending list being reversed, because reversing
    // would also turn the ties around.
    EXPECT_EQ(Codes(), Expected(all, {}, [this](int A, int B) { return descriptions[B] < descriptions[A]; }));

    std::vector<int> stocked;
    std::vector<int> empty;
    // Splits the codes by the same rule that SetUp uses to leave a stock empty, and keeps both
    // lists in the store's order.
    for (const int code : all)
        (code % 11 != 0 ? stocked : empty).push_back(code);
    // Repeats the formula of SetUp; the two must change together, or the expected order no longer
    // describes the table.
    const auto stock = [](int Code) { return (Code * 7919) % 201 - 100; };
    view.Apply(TStockSort{"qt1", Ascending}, {});
    EXPECT_EQ(Codes(), Expected(stocked, empty, [&](int A, int B) { return stock(A) < stock(B); }));
    view.Apply(TStockSort{"qt1", Descending}, {});
    EXPECT_EQ(Codes(), Expected(stocked, empty, [&](int A, int B) { return stock(B) < stock(A); }));
}

} // namespace
