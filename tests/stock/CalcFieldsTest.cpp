/*
 * Checks the columns the stock table works out for each row: the total quantity, and the sale and
 * cost values as that total times a price. The fixture opens a fresh set of tables under Brazilian
 * settings, Add posts one row, and a test then reads the calculated fields of the current row as
 * numbers or as shown text. One test pins the design of the table, its field order, sizes, types
 * and formats. The last test needs no table: it calls StockValuesOf directly and compares the
 * result with a product formed in long double.
 */
#include "common/SettingsScope.h"
#include "stock/StockTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace {

// An empty optional leaves its field unset, so the row is posted with a null there, which is not
// the same input as a zero.
struct StockRow {
    std::optional<double> qt1, qt2, qt3;
    std::optional<int> qt4;
    std::optional<double> preco, custo;
};

class StockCalcTest : public ::testing::Test {
protected:
    // The table must be open before Add can append to it.
    void SetUp() override { tables.memEstoque.Open(); }

    // The posted row stays current, so a test can read the calculated fields right after this call
    // without moving.
    void Add(const StockRow& row) {
        tables.memEstoque.Append();
        tables.memEstoquecodprod->SetAsInteger(1);
        if (row.qt1) tables.memEstoqueqt1->SetAsFloat(*row.qt1);
        if (row.qt2) tables.memEstoqueqt2->SetAsFloat(*row.qt2);
        if (row.qt3) tables.memEstoqueqt3->SetAsFloat(*row.qt3);
        if (row.qt4) tables.memEstoqueqt4->SetAsInteger(*row.qt4);
        if (row.preco) tables.memEstoquepreco->SetAsFloat(*row.preco);
        if (row.custo) tables.memEstoquecusto->SetAsFloat(*row.custo);
        tables.memEstoque.Post();
    }

    // Declared before the tables, so the settings are in force while the tables are built and
    // until they are gone. The decimal comma in the expected texts depends on them.
    TSettingsScope settings{Brazilian};
    TStockTables tables;
};

struct TotalCase {
    const char* name;
    StockRow row;
    int32_t qt;
};

class StockTotalTest : public StockCalcTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(StockTotalTest, SumsTheRoundedStocks) {
    Add(GetParam().row);
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), GetParam().qt);
}

// The values stand in the order qt1, qt2, qt3, qt4, preco, custo, and {} is a null. 2.5 giving 2
// and 3.5 giving 4 together rule out both rounding halves up and cutting them off.
INSTANTIATE_TEST_SUITE_P(Rows, StockTotalTest,
                         ::testing::Values(TotalCase{"AllFour", {1, 2, 3, 4, 1, 1}, 10},
                                           TotalCase{"HalfGoesToEvenDown", {2.5, {}, {}, {}, {}, {}}, 2},
                                           TotalCase{"HalfGoesToEvenUp", {3.5, {}, {}, {}, {}, {}}, 4},
                                           TotalCase{"NegativeHalf", {-2.5, {}, {}, {}, {}, {}}, -2},
                                           TotalCase{"NullsCountAsZero", {{}, 5, {}, {}, {}, {}}, 5},
                                           TotalCase{"NegativeStock", {-3, {}, {}, {}, {}, {}}, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no stock at all the total is a real 0, not a null, so both values show "0,00" although the
// prices are set.
TEST_F(StockCalcTest, ARowWithoutStocksIsWorthZero) {
    Add({{}, {}, {}, {}, 10, 5});
    EXPECT_FALSE(tables.memEstoqueqt->IsNull());
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 0);
    EXPECT_EQ(tables.memEstoquevlEstPrecoVenda->DisplayText(), "0,00");
    EXPECT_EQ(tables.memEstoquevlEstPrecoCusuto->DisplayText(), "0,00");
    EXPECT_EQ(tables.memEstoqueqt2->DisplayText(), "") << "an empty stock column shows an empty cell";
}

TEST_F(StockCalcTest, ANegativeStockGivesANegativeValue) {
    Add({-3, {}, {}, {}, 10, 4});
    EXPECT_EQ(tables.memEstoquevlEstPrecoVenda->AsFloat(), -30.0);
    EXPECT_EQ(tables.memEstoquevlEstPrecoVenda->DisplayText(), "-30,00");
    EXPECT_EQ(tables.memEstoquevlEstPrecoCusuto->AsFloat(), -12.0);
}

TEST_F(StockCalcTest, TheValueIsTheExtendedProductRoundedOnce) {
    // A product of doubles would give 399212389936.32001; formed in extended precision it is ...31995.
    Add({728277127, {}, {}, {}, 548.16, 0.1});
    EXPECT_EQ(tables.memEstoquevlEstPrecoVenda->AsFloat(), 399212389936.31995);
    // Proves that this input tells the two ways apart; if the double product were equal, the check
    // above would show nothing.
    EXPECT_NE(tables.memEstoquevlEstPrecoVenda->AsFloat(), 728277127 * 548.16);
}

// Going back to the first row must give 1 again, not the 5 of the row added last.
TEST_F(StockCalcTest, TheCalculatedFieldsAreNeverStored) {
    Add({1, {}, {}, {}, 2, 1});
    Add({5, {}, {}, {}, 2, 1});
    tables.memEstoque.First();
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 1);
    tables.memEstoque.Next();
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 5);
    EXPECT_EQ(tables.memEstoquevlEstPrecoVenda->AsFloat(), 10.0);
}

TEST_F(StockCalcTest, TheDesignMatchesTheGridsNeeds) {
    const std::vector<std::string> names{"codprod", "descricao", "und", "custo", "preco",           "qt1",
                                         "qt2",     "qt3",       "qt4", "qt",    "vlEstPrecoVenda", "vlEstPrecoCusuto"};
    // Stops the test on a wrong count, so the loop below can't index past the fields.
    ASSERT_EQ(tables.memEstoque.Fields().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(tables.memEstoque.Fields()[i]->FieldName(), names[i]);
    EXPECT_EQ(tables.memEstoquedescricao->Size(), 80);
    EXPECT_EQ(tables.memEstoqueund->Size(), 5);
    EXPECT_EQ(tables.memEstoqueqt4->DataType(), TFieldType::ftInteger);
    EXPECT_EQ(tables.memEstoqueqt3->DataType(), TFieldType::ftFloat);
    EXPECT_TRUE(tables.memEstoquevlEstPrecoCusuto->Calculated());
    EXPECT_EQ(tables.memEstoquepreco->DisplayFormat(), "##,##0.00");
    EXPECT_EQ(tables.memEstoqueqt4->DisplayFormat(), "00");
    EXPECT_EQ(tables.memEstoqueqt->DisplayFormat(), "");
}

} // namespace

// Small stocks and large ones, on both sides of where their product with a price fits 64 bits, give the extended
// product rounded once, for prices of every magnitude and of all 53 bits.
TEST(StockValuesTest, EveryStockGivesTheExtendedProductRoundedOnce) {
    // The fixed seed gives the same prices on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<double> prices = {0.1, 548.16, 1e-300, 1e300, -3.7, 0x1.fffffffffffffp0};
    // The shift leaves 53 random bits, and adding 1 keeps the price from being zero. The exponent
    // runs from -80 to -17.
    for (int i = 0; i < 200; ++i)
        prices.push_back(std::ldexp(static_cast<double>(random() >> 11) + 1, static_cast<int>(random() % 64) - 80));
    // A 53-bit price times a stock of up to 11 bits fits 64 bits: 2047 still does, 2049 may not.
    for (const int32_t stock : {-2049, -2048, -2047, -1, 0, 1, 2047, 2048, 2049, 728277127}) {
        for (const double price : prices) {
            const std::array<int32_t, 1> stocks = {stock};
            // The stock is widened before the multiplication, so the product is formed in long
            // double and only then narrowed.
            const double extended = static_cast<double>(static_cast<long double>(stock) * price);
            const TStockValues values = StockValuesOf(stocks, price, price);
            EXPECT_EQ(values.Sale, extended) << stock << " " << price;
            EXPECT_EQ(values.Cost, extended) << stock << " " << price;
        }
    }
}
