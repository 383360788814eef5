// Which rows go on which page, and the texts the pages tell.
#include "stock/PagePlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Decimal separator first, then thousands, so 2174 becomes 2.174.
const TFormatSettings Brazilian{",", "."};

// The plan holds the number of rows, how many fit on the first page and how many on each later
// one. A page's range starts at 1 and excludes its end, so {1, 31} means rows 1 to 30. With 110
// rows, 30 + 40 + 40 fill three pages.
struct PlanCase {
    const char* name;
    TPagePlan plan;
    int pages;
    std::vector<std::pair<int, int>> rows; // of each page
};

class PagePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PagePlanTest, EveryRowOnceInOrderOnItsPage) {
    const auto& [name, plan, pages, rows] = GetParam();
    // Ends the test on a wrong count, since the loop could then index rows past its end.
    ASSERT_EQ(plan.PageCount(), pages);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(plan.RowsOf(page), rows[static_cast<size_t>(page - 1)]) << "page " << page;
}

// No rows still make one page, with the empty range {1, 1}.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagePlanTest,
    ::testing::Values(PlanCase{"NoRowsOnePage", {0, 30, 40}, 1, {{1, 1}}},
                      PlanCase{"FewerThanTheFirstPage", {10, 30, 40}, 1, {{1, 11}}},
                      PlanCase{"TheFirstPageFull", {30, 30, 40}, 1, {{1, 31}}},
                      PlanCase{"OneRowMore", {31, 30, 40}, 2, {{1, 31}, {31, 32}}},
                      PlanCase{"ThreePagesTheLastFull", {110, 30, 40}, 3, {{1, 31}, {31, 71}, {71, 111}}},
                      PlanCase{"OneRowAPage", {3, 1, 1}, 3, {{1, 2}, {2, 3}, {3, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageTextTest, PageNumbersAndTheQuestionHaveThousands) {
    EXPECT_EQ(PageNumberText(3, 2174, Brazilian), "Página 3 de 2.174");
    EXPECT_EQ(PageNumberText(1, 1, Brazilian), "Página 1 de 1");
    EXPECT_EQ(PageCountQuestion(23'001, Brazilian), "O documento terá 23.001 páginas. Continuar?");
    EXPECT_EQ(PageCountQuestion(1'234'567, {".", ","}), "O documento terá 1,234,567 páginas. Continuar?");
}

// Without conditions the text is empty, even though a count is passed.
TEST(PageTextTest, TheFilterTellsEachConditionAndTheCount) {
    EXPECT_EQ(FilterText({}, "5 de 5 produtos"), "");
    EXPECT_EQ(FilterText({"café", false, false, false}, "3 de 1.200 produtos"),
              "Filtro: \"café\" — 3 de 1.200 produtos");
    EXPECT_EQ(FilterText({"", true, true, true}, "0 de 9 produtos"),
              "Filtro: Estoque negativo; Faltando em filial; Sem estoque — 0 de 9 produtos");
}

// Each colour byte is averaged with FF and a half goes up: C0 is 192, (192 + 255) / 2 = 223.5, so
// 224 or E0. FF stays FF.
TEST(PageTextTest, ATintIsTheColourHalfWayToWhite) {
    EXPECT_EQ(LightTint(0xFFFF00), 0xFFFF80u);
    EXPECT_EQ(LightTint(0xC0DCC0), 0xE0EEE0u);
    EXPECT_EQ(LightTint(0x000000), 0x808080u);
    EXPECT_EQ(LightTint(0xFFFFFF), 0xFFFFFFu);
}

} // namespace
