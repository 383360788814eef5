// --sort names a column of the branches of the settings the run reads: an added branch's, or the design's.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TCommandLine Parsed(const char* Sort, const TBranchesOf& Branches) {
    return ParseCommandLine({"Oskavet", "--export-csv", "estoque.csv", "--sort", Sort}, Branches);
}

TStockBranches Listed() {
    return TStockBranches({{"Juazeiro", ""}, {"Barbalha", ""}, {"Iguatu", "Iguatu Centro"}}, true);
}

TEST(SortColumnTest, AnAddedBranchsTitleNamesItsColumn) {
    const TCommandLine line = Parsed("iguatu centro:desc", [](const TCommandLine&) { return Listed(); });
    ASSERT_TRUE(line.Sort);
    EXPECT_EQ(line.Sort->FieldName, "qt4");
    EXPECT_EQ(line.Sort->Direction, TSortDirection::Descending);
}

TEST(SortColumnTest, ADesignBranchsTitleNamesItsColumnInTheList) {
    // JUAZEIRO is qt3 among the design's three, and the first branch column of this list.
    EXPECT_EQ(Parsed("JUAZEIRO", {}).Sort->FieldName, "qt3");
    EXPECT_EQ(Parsed("JUAZEIRO", [](const TCommandLine&) { return Listed(); }).Sort->FieldName, "qt2");
}

TEST(SortColumnTest, ATitleNoColumnOfTheSettingsHasIsRefusedNamingTheirColumns) {
    try {
        Parsed("BARBALHA", {});
        FAIL() << "BARBALHA is no column of the design's branches";
    } catch (const EUsageError& error) {
        EXPECT_EQ(error.Message().find("coluna desconhecida em --sort: \"BARBALHA\""), 0U) << error.Message();
    }
    try {
        Parsed("CRATO", [](const TCommandLine&) { return Listed(); });
        FAIL() << "CRATO is not listed";
    } catch (const EUsageError& error) {
        EXPECT_NE(error.Message().find("JUAZEIRO, BARBALHA, IGUATU CENTRO"), std::string::npos) << error.Message();
    }
}

} // namespace
