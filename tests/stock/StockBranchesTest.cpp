// The branches as the grid and the refresh name them: the design's three without a list, else the list's.
#include "stock/StockBranches.h"
#include "stock/StockColumns.h"

#include <gtest/gtest.h>

namespace {

// The parts of a branch that the user or the grid sees. The defaulted comparison lets a whole list
// be checked in one expectation.
struct TBranchFacts {
    std::string Name, Warning, FieldName, Title;
    bool operator==(const TBranchFacts&) const = default;
};

// Copies the facts in column order, so the position in the result is also the position in the
// grid.
std::vector<TBranchFacts> FactsOf(const TStockBranches& Branches) {
    std::vector<TBranchFacts> facts;
    for (const auto& branch : Branches.Columns())
        facts.push_back({branch.Name, branch.Warning, branch.FieldName, branch.Title});
    return facts;
}

TEST(StockBranchesTest, WithoutAListTheDesignsThreeKeepTheirColumnsBoxesAndOrders) {
    const TStockBranches branches;
    EXPECT_EQ(FactsOf(branches), (std::vector<TBranchFacts>{
                                     {"Crato", "Não posso conectar em Crato", "qt2", "CRATO"},
                                     {"Juazeiro", "Não posso conectar em Juazeiro", "qt3", "JUAZEIRO"},
                                     {"São Pedro", "Não posso conectar em Juazeiro - São Pedro", "qt4", "SÃO PEDRO"}}));
    // Opened (and warned) Juazeiro, Crato, São Pedro; copied Juazeiro, São Pedro, Crato.
    EXPECT_EQ(branches.OpenOrder(), (std::vector<size_t>{1, 0, 2}));
    // Both orders hold indexes into Columns(), not field numbers: 1, 2, 0 stands for qt3, qt4,
    // qt2.
    EXPECT_EQ(branches.CopyOrder(), (std::vector<size_t>{1, 2, 0}));
}

TEST(StockBranchesTest, AListGivesTheOrderOfColumnsBoxesAndReadsAndNamesTheAddedBranches) {
    // A section known from the design keeps its accented name and its special warning, while an
    // added one is called by its section or by the name given with it. Fields follow the position
    // in the list, so São Pedro moves from qt4 to qt2.
    const TStockBranches branches({{"SaoPedro", ""}, {"Barbalha", ""}, {"Iguatu", "Iguatu Centro"}}, true);
    EXPECT_EQ(
        FactsOf(branches),
        (std::vector<TBranchFacts>{{"São Pedro", "Não posso conectar em Juazeiro - São Pedro", "qt2", "SÃO PEDRO"},
                                   {"Barbalha", "Não posso conectar em Barbalha", "qt3", "BARBALHA"},
                                   {"Iguatu Centro", "Não posso conectar em Iguatu Centro", "qt4", "IGUATU CENTRO"}}));
    EXPECT_EQ(branches.OpenOrder(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(branches.CopyOrder(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(branches.ByField("qt3")->Section, "Barbalha");
    // A field beyond the last branch gives a null pointer, so callers must test the result before
    // using it.
    EXPECT_EQ(branches.ByField("qt5"), nullptr);
}

// The new name reaches both the warning and the title, while Juazeiro is still opened before
// Crato, as in the design.
TEST(StockBranchesTest, ADesignBranchGivenANameOfItsOwnIsWarnedByThatName) {
    const TStockBranches branches({{"Crato", "Crato Velho"}, {"Juazeiro", ""}, {"SaoPedro", ""}}, false);
    EXPECT_EQ(branches.Columns()[0].Warning, "Não posso conectar em Crato Velho");
    EXPECT_EQ(branches.Columns()[0].Title, "CRATO VELHO");
    EXPECT_EQ(branches.OpenOrder(), (std::vector<size_t>{1, 0, 2}));
}

TEST(StockBranchesTest, TitlesAreTheNamesInCapitalsAccentsIncluded) {
    EXPECT_EQ(BranchTitle("São Gonçalo do Amarante"), "SÃO GONÇALO DO AMARANTE");
    // ß and µ stay as they are, and so does the digit; the other letters change to their capitals.
    EXPECT_EQ(BranchTitle("ÿ œ š ž é à ü ß µ 1"), "Ÿ Œ Š Ž É À Ü ß µ 1");
}

TEST(StockBranchesTest, TheGridHasAColumnPerBranchBetweenTheCentralStoreAndTheTotals) {
    const TStockBranches sixteen(
        [] {
            std::vector<TBranchNaming> namings;
            for (int branch = 1; branch <= 16; ++branch)
                namings.push_back({"Loja" + std::to_string(branch), ""});
            return namings;
        }(),
        true);
    const auto columns = StockColumns(sixteen);
    // Seven columns come before the branches and two totals after them. Branch n therefore stands
    // at index 6 + n with the field qt(n + 1), which puts LOJA16 at index 22 as qt17.
    ASSERT_EQ(columns.size(), 7u + 16u + 2u);
    EXPECT_EQ(columns[6].Title, "CENTRAL");
    EXPECT_EQ(columns[7].FieldName, "qt2");
    EXPECT_EQ(columns[22].FieldName, "qt17");
    EXPECT_EQ(columns[22].Title, "LOJA16");
    EXPECT_EQ(columns[23].Title, "TOT.PREÇO VENDA");
    // A column is found by its title without regard to case. CRATO is a design branch but is not
    // in this list, so it gives no field.
    EXPECT_EQ(StockColumnField("loja16", sixteen), "qt17");
    EXPECT_EQ(StockColumnField("CRATO", sixteen), std::nullopt);
}

} // namespace
