// What the refresh does with the stores' rows, on stores fed in-process: consolidation, first rows, missing
// codes, rounding, totals and their limits, the gauge, the branches that cannot be read and data that cannot be
// taken.
#include "RefreshFixture.h"
#include "RunFailure.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "platform/uni/UniErrors.h"

#include <system_error>

namespace {

using RefreshTest = TRefreshFixture<TFedStores>;

// The stock columns show at least two digits, the total does not: 10 + 2 + 3 + 4 gives "19". The
// columns run central, Crato, Juazeiro, São Pedro, which is not the order the branches are
// reported in.
TEST_F(RefreshTest, AProductPresentInAllFourStoresShowsEachStockAndTheirSum) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 10)});
    stores.Load(Store::Crato, {Stock(1, 2)});
    stores.Load(Store::Juazeiro, {Stock(1, 3)});
    stores.Load(Store::SaoPedro, {Stock(1, 4)});
    Run();
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "ARROZ", "10", "02", "03", "04", "19"}}));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(host.gaugeVisible);
}

// The branches have gaps at different codes: Crato lacks 2, between two codes it has, and Juazeiro
// has only 2. A stock kept from the product before would show up in the empty cells and in the
// totals, for example 5 in row 2.
TEST_F(RefreshTest, AProductABranchLacksHasAnEmptyColumnWhateverWasLookedUpBefore) {
    stores.Load(Store::Central, {Product(1, "A", 1), Product(2, "B", 1), Product(3, "C", 1)});
    stores.Load(Store::Crato, {Stock(1, 5), Stock(3, 7)});
    stores.Load(Store::Juazeiro, {Stock(2, 6)});
    Run();
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "A", "01", "05", "", "", "6"},
                                          {"2", "B", "01", "", "06", "", "7"},
                                          {"3", "C", "01", "07", "", "", "8"}}));
}

// The total adds the rounded stocks: three times 2.5 gives 2 + 2 + 2 = 6, while rounding the sum
// 7.5 would give 8. Product 4 tells a null stock from a missing row: Crato and São Pedro hold the
// code and show "00", Juazeiro has no such row and stays empty.
TEST_F(RefreshTest, StocksAreRoundedHalfToEvenAndNullCountsAsZero) {
    stores.Load(Store::Central,
                {Product(1, "A", 2.5), Product(2, "B", 3.5), Product(3, "C", -2.5), Product(4, "D", std::nullopt)});
    stores.Load(Store::Crato, {Stock(1, 2.5), Stock(2, 3.5), Stock(3, -2.5), Stock(4, std::nullopt)});
    stores.Load(Store::SaoPedro, {Stock(1, 2.5), Stock(2, 3.5), Stock(3, -2.5), Stock(4, std::nullopt)});
    Run();
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "A", "02", "02", "", "02", "6"},
                                          {"2", "B", "04", "04", "", "04", "12"},
                                          {"3", "C", "-02", "-02", "", "-02", "-6"},
                                          {"4", "D", "00", "00", "", "00", "0"}}));
}

// One unreachable branch, with the warning the user must see and the column that must stay empty.
struct BranchDown {
    const char* name;
    Store store;
    const char* warning;
    int column; // 2, 3 or 4: qt2 Crato, qt3 Juazeiro, qt4 São Pedro
};

class BranchDownTest : public RefreshTest, public ::testing::WithParamInterface<BranchDown> {};

// All three branches hold a row for the product, so the column can only be empty because its
// branch was down. The total is then 1 + 1 + 1 = 3, which makes the sale value 3 * 10 and the cost
// value 3 * 5.
TEST_P(BranchDownTest, IsReportedOnceAndItsColumnStaysEmpty) {
    stores.Load(Store::Central, {Product(1, "A", 1, 10, 5)});
    for (auto store : {Store::Crato, Store::Juazeiro, Store::SaoPedro})
        stores.Load(store, {Stock(1, 1)});
    stores.Down(GetParam().store);
    Run();
    // Comparing the whole list also proves that the warning comes just once and that no other box
    // follows.
    EXPECT_EQ(host.boxes,
              (std::vector<RecordingHost::Box>{{GetParam().warning, "Atenção", MB_OK | MB_ICONEXCLAMATION}}));
    // Starts with every stock filled in but the total already short of one branch; the next
    // statement empties the column of the case.
    Shown expected{"1", "A", "01", "01", "01", "01", "3"};
    (GetParam().column == 2 ? expected.qt2 : GetParam().column == 3 ? expected.qt3 : expected.qt4) = "";
    EXPECT_EQ(Grid(), (std::vector<Shown>{expected}));
    EXPECT_EQ(host.sale, "30,00");
    EXPECT_EQ(host.cost, "15,00");
    // Stops here on a wrong count, since the checks below read the first entry.
    ASSERT_EQ(host.unread.size(), 1u);
    EXPECT_EQ(host.unread[0].FieldName, "qt" + std::to_string(GetParam().column));
    // The system's part of the message is asked of the C++ library, so the test does not fix the
    // wording of one platform.
    EXPECT_EQ(host.unread[0].Reason,
              "Cannot connect to server on host '127.0.0.6': " + std::generic_category().message(ECONNREFUSED) + ".");
    EXPECT_EQ(host.unread[0].Reason.find('\n'), std::string::npos);
    ASSERT_TRUE(host.summary);
    // Only the branch named in the unread list may be marked as not read; the other two must be
    // marked as read.
    for (const auto& branch : host.summary->Branches)
        EXPECT_EQ(branch.Read, branch.Branch != host.unread[0].Branch) << branch.Branch;
}

// The warning for São Pedro also contains the name Juazeiro, so the full texts have to be compared
// to tell the two branches apart.
INSTANTIATE_TEST_SUITE_P(Branches, BranchDownTest,
                         ::testing::Values(BranchDown{"Juazeiro", Store::Juazeiro, "Não posso conectar em Juazeiro", 3},
                                           BranchDown{"Crato", Store::Crato, "Não posso conectar em Crato", 2},
                                           BranchDown{"SaoPedro", Store::SaoPedro,
                                                      "Não posso conectar em Juazeiro - São Pedro", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A branch that sends two rows for one code shows the first of them, as a lookup finds it, in its own column only;
// the later row is neither added nor counted as a code without a product.
struct BranchTwice {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    Store store;
    int column; // 2, 3 or 4: qt2 Crato, qt3 Juazeiro, qt4 São Pedro
};

class FirstRowTest : public RefreshTest, public ::testing::WithParamInterface<BranchTwice> {};

// The two rows of code 1 are kept apart by a row of code 2, so comparing neighbouring rows would
// not be enough to drop the second. The first row's total is 1 + 5 + 1 + 1 = 8; it would be 12 if
// the 9 won and 17 if both were added.
TEST_P(FirstRowTest, TheFirstRowOfACodeWins) {
    stores.Load(Store::Central, {Product(1, "A", 1), Product(2, "B", 1)});
    for (auto store : {Store::Crato, Store::Juazeiro, Store::SaoPedro})
        stores.Load(store, store == GetParam().store ? std::vector{Stock(1, 5), Stock(2, 3), Stock(1, 9)}
                                                     : std::vector{Stock(1, 1), Stock(2, 1)});
    Run();
    Shown first{"1", "A", "01", "01", "01", "01", "8"};
    Shown second{"2", "B", "01", "01", "01", "01", "6"};
    // The pairs hold pointers, so the stock is written into first and second themselves and not
    // into copies.
    for (auto [row, stock] : {std::pair{&first, "05"}, std::pair{&second, "03"}})
        (GetParam().column == 2 ? row->qt2 : GetParam().column == 3 ? row->qt3 : row->qt4) = stock;
    EXPECT_EQ(Grid(), (std::vector<Shown>{first, second}));
    ASSERT_TRUE(host.summary);
    for (const auto& branch : host.summary->Branches)
        EXPECT_EQ(branch.WithoutProduct, 0) << branch.Branch;
}

INSTANTIATE_TEST_SUITE_P(Branches, FirstRowTest,
                         ::testing::Values(BranchTwice{"Juazeiro", Store::Juazeiro, 3},
                                           BranchTwice{"Crato", Store::Crato, 2},
                                           BranchTwice{"SaoPedro", Store::SaoPedro, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The boxes come in the order Juazeiro, Crato, São Pedro, whatever order the stores failed in and
// unlike the order of the columns. The run still ends normally, with the central stock alone as
// the total.
TEST_F(RefreshTest, WithEveryBranchDownThreeBoxesComeInOrderAndTheCentralStoreStands) {
    stores.Load(Store::Central, {Product(1, "A", 4)});
    for (auto branch : {Store::Juazeiro, Store::Crato, Store::SaoPedro})
        stores.Down(branch);
    Run();
    ASSERT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes[0].text, "Não posso conectar em Juazeiro");
    EXPECT_EQ(host.boxes[1].text, "Não posso conectar em Crato");
    EXPECT_EQ(host.boxes[2].text, "Não posso conectar em Juazeiro - São Pedro");
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "A", "04", "", "", "", "4"}}));
}

// Crato's live rows carry the codes 1, 3, 4 and 5. Code 1 has an active product, 3 is held twice
// but counts once, and 5 counts because its product is marked deleted. Code 6 does not count, as
// the branch row itself is marked deleted, which leaves 3.
TEST_F(RefreshTest, TheEndOfARunTellsTheBranchCodesWithoutAnActiveCentralProduct) {
    auto deleted = Product(5, "E", 1);
    deleted.excluido = "S";
    stores.Load(Store::Central, {Product(1, "A", 1), Product(2, "B", 1), deleted});
    auto branchDeleted = Stock(6, 1);
    branchDeleted.excluido = "S";
    // A code held twice counts once, and not at all when a central product has it.
    stores.Load(Store::Crato,
                {Stock(1, 1), Stock(3, 1), Stock(1, 2), Stock(4, 1), Stock(3, 2), Stock(5, 1), branchDeleted});
    stores.Load(Store::Juazeiro, {Stock(2, 1)});
    stores.Down(Store::SaoPedro);
    Run();
    ASSERT_TRUE(host.summary);
    EXPECT_EQ(host.summary->Products, 2);
    // The summary has an entry for each branch, including the one that was not read, in the order
    // of the warning boxes. The indexes below rely on it.
    ASSERT_EQ(host.summary->Branches.size(), 3u);
    const auto& branches = host.summary->Branches;
    EXPECT_EQ(branches[0].Branch, "Juazeiro");
    EXPECT_TRUE(branches[0].Read);
    EXPECT_EQ(branches[0].WithoutProduct, 0);
    EXPECT_EQ(branches[1].Branch, "Crato");
    EXPECT_EQ(branches[1].WithoutProduct, 3) << "codes 3, 4 and 5, whose central product is deleted";
    EXPECT_EQ(branches[2].Branch, "São Pedro");
    EXPECT_FALSE(branches[2].Read);
    // A branch that was not read reports zero codes, so this count means something only together
    // with Read.
    EXPECT_EQ(branches[2].WithoutProduct, 0);
    ASSERT_EQ(host.unread.size(), 1u);
    EXPECT_EQ(host.unread[0].Branch, "São Pedro");
}

// The first run succeeds and leaves rows, labels and progress behind; the second fails at the
// central store. This shows what a failed run clears and what it leaves: the consolidated table is
// emptied, while the labels keep (1 + 2) * 10.
TEST_F(RefreshTest, TheCentralStoreDownEndsTheRunWithItsErrorAndAnEmptyTable) {
    stores.Load(Store::Central, {Product(1, "A", 1, 10, 5)});
    stores.Load(Store::Crato, {Stock(1, 2)});
    Run();
    ASSERT_EQ(host.sale, "30,00");
    stores.Down(Store::Central);
    // Drops the steps of the first run, so that the check below speaks of the failed run alone.
    host.progress.clear();
    EXPECT_THROW(Run(), EUniError);
    EXPECT_EQ(tables.memEstoque.RecordCount(), 0);
    EXPECT_EQ(tables.memCrato.RecordCount(), 1) << "the branches copied before the failure stay";
    EXPECT_EQ(host.sale, "30,00") << "the labels keep the previous run's totals";
    EXPECT_TRUE(host.progress.empty());
    // The grid must be connected again on the way out through an exception too, or it would stop
    // following the table.
    EXPECT_FALSE(tables.memEstoque.ControlsDisabled());
}

// Both runs use the same tables, so rows left from the first would double the second's. The record
// count of the branch table checks this where the grid might not show it.
TEST_F(RefreshTest, TwoRunsInARowGiveTheSameTableAndTotals) {
    stores.Load(Store::Central, {Product(1, "A", 1, 2.5, 1.25), Product(2, "B", 3, 4, 2)});
    stores.Load(Store::Juazeiro, {Stock(1, 5), Stock(2, 6)});
    stores.Load(Store::Crato, {Stock(2, 1)});
    Run();
    const auto first = Grid();
    const auto totals = std::pair(host.cost, host.sale);
    Run();
    EXPECT_EQ(Grid(), first);
    EXPECT_EQ(std::pair(host.cost, host.sale), totals);
    EXPECT_EQ(tables.memJuazeiro.RecordCount(), 2);
}

// Totals beyond the range of their count raise only once every row is in place with its branches' stocks: the
// totals are not shown, the grid is.
TEST_F(RefreshTest, TotalsBeyondRangeRaiseWithEveryRowInPlace) {
    host.cost = host.sale = "previous";
    // The first row alone is worth about 10^19, far beyond what a 64-bit count of ten-thousandths
    // holds (about 9.2 * 10^14), while its stock of 1000000002 still fits 32 bits. The second row
    // shows that the rows after the offending one are filled in as well.
    stores.Load(Store::Central, {Product(1, "A", 999'999'999, 9'999'999'999.0, 9'999'999'999.0), Product(2, "B", 1)});
    stores.Load(Store::Crato, {Stock(1, 3), Stock(2, 4)});
    EXPECT_THROW(Run(), EInvalidOperation);
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "A", "999999999", "03", "", "", "1000000002"},
                                          {"2", "B", "01", "04", "", "", "5"}}));
    EXPECT_EQ(host.cost, "previous");
    EXPECT_EQ(host.sale, "previous");
}

// Both stores change, so the total of 14 is reached only if neither the old 1 nor the old 2 is
// used again.
TEST_F(RefreshTest, AStockChangedBetweenRunsShowsTheNewValue) {
    stores.Load(Store::Central, {Product(1, "A", 1)});
    stores.Load(Store::Crato, {Stock(1, 2)});
    Run();
    stores.Load(Store::Crato, {Stock(1, 9)});
    stores.Load(Store::Central, {Product(1, "A", 5)});
    Run();
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "A", "05", "09", "", "", "14"}}));
}

// The labels are set beforehand, so the zeros must have been written by this run. With no rows the
// gauge gets a maximum of 0 and no progress step.
TEST_F(RefreshTest, AnEmptyCentralStoreGivesAnEmptyGridAndZeroTotals) {
    host.cost = host.sale = "previous";
    Run();
    EXPECT_TRUE(Grid().empty());
    EXPECT_EQ(host.cost, "0,00");
    EXPECT_EQ(host.sale, "0,00");
    EXPECT_EQ(host.gaugeMax, 0);
    EXPECT_TRUE(host.progress.empty());
}

// Only product 1 counts: 2 * 10 and 2 * 4. If the negative row were added, the sale total would be
// 20 - 30 = -10.
TEST_F(RefreshTest, ZeroAndNegativeRowsAddNothingToTheTotals) {
    stores.Load(Store::Central, {Product(1, "A", 2, 10, 4), Product(2, "B", -3, 10, 4), Product(3, "C", 0, 10, 4),
                                 Product(4, "D", 5, 0, 0)});
    Run();
    EXPECT_EQ(host.sale, "20,00");
    EXPECT_EQ(host.cost, "8,00");
}

// Each step shows the number of the row after the one just done, held at the maximum: row 1 gives
// 2, row 2 gives 3, and row 3 gives 3 again.
TEST_F(RefreshTest, TheGaugeRunsFromTheSecondRowToTheProductCount) {
    stores.Load(Store::Central, {Product(1, "A", 1), Product(2, "B", 1), Product(3, "C", 1)});
    stores.Load(Store::Juazeiro, {Stock(1, 1), Stock(2, 1)});
    Run();
    EXPECT_EQ(host.gaugeMax, 3);
    EXPECT_EQ(host.progress, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(host.processed, 4 + 3 + 3)
        << "once after emptying each table, and after every product row and every totals row; the branch rows are "
           "copied on their reading threads";
    EXPECT_EQ(tables.memEstoque.RecNo(), 1) << "the table ends on its first row";
    EXPECT_FALSE(tables.memEstoque.ControlsDisabled());
}

// What the window sees of where the rows are made. Rows made on the window's thread would show as one turn of the
// window per branch row before the product pass, and as a consolidated table growing row by row during it; rows
// made on the reading threads show as neither.
class PreparationWatch : public RecordingHost {
public:
    // Keeps a reference, so the table must outlive the watch.
    explicit PreparationWatch(const TFDMemTable& Consolidated) : consolidated_(Consolidated) {}

    // The maximum is set after the branch tables are filled and before the first product, so the
    // turns counted up to here are those of the preparation. The base class is called first to
    // keep its own record complete.
    void SetGaugeMaxValue(int MaxValue) override {
        RecordingHost::SetGaugeMaxValue(MaxValue);
        turnsBeforePass = processed;
    }
    // Notes the size of the consolidated table at each step; a count that grew from step to step
    // would mean the rows are added one at a time.
    void SetGaugeProgress(int Progress) override {
        RecordingHost::SetGaugeProgress(Progress);
        rowsDuringPass.push_back(consolidated_.RecordCount());
    }

    // Stays at -1, which no count can be, if the maximum is never set.
    int turnsBeforePass = -1;
    std::vector<int> rowsDuringPass;

private:
    const TFDMemTable& consolidated_;
};

TEST_F(RefreshTest, TheReadingThreadsPrepareEveryStoresRowsAndTheWindowOnlyPlacesTheStocks) {
    stores.Load(Store::Central, {Product(1, "A", 1), Product(2, "B", 1), Product(3, "C", 1)});
    for (auto branch : {Store::Juazeiro, Store::Crato, Store::SaoPedro})
        stores.Load(branch, {Stock(1, 2), Stock(3, 4)});
    PreparationWatch watch(tables.memEstoque);
    // Calls the refresh directly instead of through Run, because the watch has to take the place
    // of the fixture's own host.
    RefreshStock(tables, shop.Queries(), watch);
    EXPECT_EQ(watch.turnsBeforePass, 4) << "once after emptying each table, and none per branch row";
    EXPECT_EQ(watch.rowsDuringPass, (std::vector<int>{0, 0, 0})) << "the central rows join the table whole at the end";
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "A", "01", "02", "02", "02", "7"},
                                          {"2", "B", "01", "", "", "", "1"},
                                          {"3", "C", "01", "04", "04", "04", "13"}}));
}

// Totals need prices with more decimals than the stores keep by default.
class TotalsTest : public RefreshTest {
protected:
    // The base class must set up the stores before a column of one can be altered. Six decimals
    // let prices such as 12.34567 reach the program unrounded.
    void SetUp() override {
        RefreshTest::SetUp();
        stores.Alter(Store::Central, "punit", TFedColumnType::Decimal(16, 6));
    }
    // Each product has a stock of 1 and a cost of 0, so with no branch rows loaded a row's sale
    // value is the price itself, and the expected total can be worked out from the price and the
    // number of rows.
    void LoadPrices(int rows, double price) {
        std::vector<TTestProduct> products;
        for (int i = 1; i <= rows; ++i)
            products.push_back(Product(i, "P", 1, price, 0));
        stores.Load(Store::Central, products);
    }
};

// 10.125 is exact in binary, so this is a true tie. Rounding it to the even cent would show
// "10,12", which sets this last step apart from the rounding of stocks and row values.
TEST_F(TotalsTest, AHalfCentTotalIsShownRoundedAwayFromZero) {
    LoadPrices(1, 10.125);
    Run();
    EXPECT_EQ(host.sale, "10,13");
}

// Rounding comes before adding: each row brings 123457 ten-thousandths, and fifty make 6172850.
// The unrounded sum would show as 617,28, so the two ways differ in the label.
TEST_F(TotalsTest, EachRowEntersAtFourDecimals) {
    // 12.34567 enters as 12.3457: fifty rows make 617.285, shown as 617,29; unrounded they would make 617.2835.
    LoadPrices(50, 12.34567);
    Run();
    EXPECT_EQ(host.sale, "617,29");
}

// With ties going up, each row would enter as 313 and the four would make 0.1252, shown as "0,13".
// The unrounded sum of 0.125 would show the same, so "0,12" is reached only by rounding each row
// to even.
TEST_F(TotalsTest, AHalfwayRowValueGoesToTheEvenCount) {
    // 0.03125 is 312.5 ten-thousandths and enters as 312: four rows make 0.1248, not 0.125.
    LoadPrices(4, 0.03125);
    Run();
    EXPECT_EQ(host.sale, "0,12");
}

TEST_F(TotalsTest, ThousandsAreSeparated) {
    LoadPrices(1, 1234567.891);
    Run();
    EXPECT_EQ(host.sale, "1.234.567,89");
}

// In ten-thousandths 1e15 is 10^19, above the 64-bit limit of about 9.22 * 10^18. The column
// becomes a double first, because sixteen digits before the point do not fit a decimal of 16
// digits with 6 after it.
TEST_F(TotalsTest, ATotalBeyondTheCountsRangeRaisesAndLeavesTheLabels) {
    stores.Alter(Store::Central, "punit", TFedColumnType::Double());
    LoadPrices(1, 1e15);
    host.sale = "previous";
    // Catches the exception by hand because the message matters too, not just the type.
    try {
        Run();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(host.sale, "previous");
    EXPECT_FALSE(tables.memEstoque.ControlsDisabled()) << "the grid follows the table again after a failure";
}

// Two rows whose sale values meet at the top of the count's range: a price of fifteen digits, as many as a
// price keeps on its way through text, then a small one that takes the count to the edge.
struct EdgeCase {
    const char* name;
    // Price of the second product, whose stock is 1, so it is also that row's sale value.
    double second;
    const char* shown; // null: the sum is beyond the range
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it the parameter would be printed as raw bytes, pointers included.
void PrintTo(const EdgeCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// The first row enters as 9223372036854770000 ten-thousandths, which is 5808 below 2^63. The
// second may therefore bring at most 5807: 0.58065 is 5806.5 and goes to 5806, which fits, while
// 0.58075 is 5807.5 and goes to 5808, which does not.
const EdgeCase EdgeCases[] = {
    {"OneBelowTheEdge", 0.5807, "922.337.203.685.477,58"},
    // 2^63 - 1.5 is a tie that goes to the even count below.
    {"HalfwayTwoBelowTheEdgeGoesDown", 0.58065, "922.337.203.685.477,58"},
    // 2^63 - 0.5 is a tie that goes to the even 2^63.
    {"HalfwayBelowTheEdgeRaises", 0.58075, nullptr},
    {"AtTheEdgeRaises", 0.5808, nullptr},
};

class TotalsEdgeTest : public TotalsTest, public ::testing::WithParamInterface<EdgeCase> {};

// Both rows have a stock of 1 and no branch rows, so the sum is that of the two prices. A case
// with a text to show must finish and show it; a null one must raise and leave the label as it
// was.
TEST_P(TotalsEdgeTest, ASumAtOrBeyondTheEdgeRaises) {
    stores.Alter(Store::Central, "punit", TFedColumnType::Double());
    stores.Load(Store::Central, {Product(1, "A", 1, 922337203685477.0, 0), Product(2, "B", 1, GetParam().second, 0)});
    host.sale = "previous";
    if (GetParam().shown) {
        Run();
        EXPECT_EQ(host.sale, GetParam().shown);
        return;
    }
    try {
        Run();
        // Telling the label's text makes a wrapped or clamped total visible in the failure
        // message.
        FAIL() << "no error; the total shows " << host.sale;
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(host.sale, "previous");
}

INSTANTIATE_TEST_SUITE_P(Sums, TotalsEdgeTest, ::testing::ValuesIn(EdgeCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

// Columns whose data the program cannot take: the failure names the field, and rows read before it stay.
class BadDataTest : public RefreshTest {
protected:
    // The message of the failure that ends a run.
    std::string Failure() {
        return FailureOf([this] { Run(); });
    }
};

// The column is turned into text first so that a code with letters can be stored at all. The good
// row comes before the bad one, which shows that the rows are taken in order up to the failure.
TEST_F(BadDataTest, ACentralCodeWithLettersNamesTheCodeField) {
    stores.Alter(Store::Central, "codprod", TFedColumnType::Text(10));
    stores.LoadTexts(Store::Central, {{"1", "P", "UN", "10.00", "5.00", "2.000", "N"},
                                      {"Q7", "Z", std::nullopt, std::nullopt, std::nullopt, "1.000", "N"}});
    EXPECT_EQ(Failure(), "'Q7' is not a valid integer value for field 'codprod'");
    EXPECT_EQ(tables.memEstoque.RecordCount(), 1) << "the row before it stays";
    EXPECT_FALSE(tables.memEstoque.ControlsDisabled());
}

// The column is altered so that a row without a code can be stored. The message differs from that
// for a malformed code: there is no text to quote, so it names just the field.
TEST_F(BadDataTest, ACentralProductWithoutACodeFailsItsFirstLookup) {
    stores.Alter(Store::Central, "codprod", TFedColumnType::Integer(false));
    stores.LoadTexts(Store::Central, {{"1", "P", "UN", "10.00", "5.00", "2.000", "N"},
                                      {std::nullopt, "A", std::nullopt, std::nullopt, std::nullopt, "1.000", "N"}});
    EXPECT_EQ(Failure(), "Invalid value for field 'codprod'");
}

// The column altered in the store is punit, yet the message names preco, the field of the
// program's own table that the value goes into.
TEST_F(BadDataTest, APriceWithTextNamesThePriceField) {
    stores.Alter(Store::Central, "punit", TFedColumnType::Text(20));
    stores.LoadTexts(Store::Central, {{"1", "P", "UN", "dez reais", "5.00", "2.000", "N"}});
    EXPECT_EQ(Failure(), "'dez reais' is not a valid floating point value for field 'preco'");
}

// Unlike a branch that can't be reached, which costs a warning and an empty column, a branch with
// unreadable data ends the whole run. The first row is sound, so the copy is known to have begun
// before it failed.
TEST_F(BadDataTest, ABranchCodeThatIsNoNumberEndsTheRunNamingTheField) {
    stores.Load(Store::Central, {Product(1, "A", 1)});
    stores.Alter(Store::Crato, "codprod", TFedColumnType::Text(10));
    stores.LoadTexts(Store::Crato, {{"1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "2.000", "N"},
                                    {"L1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "3.000", "N"}});
    EXPECT_EQ(Failure(), "'L1' is not a valid integer value for field 'codprod'");
    EXPECT_EQ(tables.memCrato.RecordCount(), 1) << "rows posted so far stay";
}

} // namespace
