// The plain parts of find and export: folding, CSV fields and the search over the consolidated table.
#include "common/SettingsScope.h"
#include "stock/CsvExport.h"
#include "stock/StockFind.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char* name;
    const char* text;
    const char* folded;
};

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, FoldsCaseAndAccentsOfWindows1252Letters) {
    EXPECT_EQ(FoldForFind(GetParam().text), GetParam().folded);
}

// The result has one Windows-1252 byte for each character, so ligatures shrink to one letter and
// "ŒÆß" gives "oas". Þ has no base letter here and is only put in lower case, as byte FE. A
// character outside the code page becomes a question mark, while the euro sign, which is in it,
// stays byte 80.
INSTANTIATE_TEST_SUITE_P(Texts, FoldTest,
                         ::testing::Values(FoldCase{"Ascii", "Arroz 5KG", "arroz 5kg"},
                                           FoldCase{"Cedilla", "AÇÚCAR açúcar", "acucar acucar"},
                                           FoldCase{"Tilde", "SÃO JOÃO Ñ", "sao joao n"},
                                           FoldCase{"Grave", "À àÈÌÒÙ", "a aeiou"},
                                           FoldCase{"Circumflex", "ÂÊÎÔÛ âêîôû", "aeiou aeiou"},
                                           FoldCase{"Diaeresis", "ÄËÏÖÜŸÿ", "aeiouyy"},
                                           FoldCase{"Ordinals", "Nº 1ª", "no 1a"}, FoldCase{"Ligatures", "ŒÆß", "oas"},
                                           FoldCase{"Caron", "ŠŽšž", "szsz"}, FoldCase{"Thorn", "Þ", "\xFE"},
                                           FoldCase{"OutsideTheCodePage", "Ā€", "?\x80"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CsvCase {
    const char* name;
    const char* field;
    char separator;
    const char* written;
};

class CsvFieldTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvFieldTest, QuotesAsRfc4180Says) {
    std::string out;
    AppendCsvField(out, GetParam().field, GetParam().separator);
    EXPECT_EQ(out, GetParam().written);
}

// A quote inside a field is doubled and the whole field enclosed, so TV 32" ends in three quotes.
// Whether A;B is enclosed depends on the separator passed in; line feeds and carriage returns need
// quotes too.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(CsvCase{"Plain", "ARROZ", ';', "ARROZ"}, CsvCase{"Empty", "", ';', ""},
                      CsvCase{"Separator", "A;B", ';', "\"A;B\""}, CsvCase{"OtherSeparator", "A;B", ',', "A;B"},
                      CsvCase{"Comma", "1,5", ',', "\"1,5\""}, CsvCase{"Quote", "TV 32\"", ';', "\"TV 32\"\"\""},
                      CsvCase{"LineFeed", "A\nB", ';', "\"A\nB\""}, CsvCase{"CarriageReturn", "A\rB", ',', "\"A\rB\""},
                      CsvCase{"Accents", "AÇÚCAR", ';', "AÇÚCAR"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a comma as separator, an amount written with a decimal comma would need quotes.
TEST(CsvSeparatorTest, IsASemicolonWhereTheDecimalSeparatorIsAComma) {
    EXPECT_EQ(CsvSeparator(Brazilian), ';');
    EXPECT_EQ(CsvSeparator(American), ',');
}

class StockFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows get record numbers 1 to 5 in this order. The tests below expect record numbers,
        // not product codes.
        tables.memEstoque.Open();
        for (const auto& [code, description] : std::vector<std::pair<int, const char*>>{
                 {10, "CAFÉ MOÍDO"}, {20, "ARROZ 500"}, {500, "CAFÉ TORRADO"}, {40, "FEIJÃO"}, {50, "CAFÉ SOLÚVEL"}})
            Add(code, description);
    }

    void Add(int code, const char* description) {
        tables.memEstoque.Append();
        tables.memEstoquecodprod->SetAsInteger(code);
        tables.memEstoquedescricao->SetAsString(description);
        tables.memEstoque.Post();
    }

    // Flattens a hit to its record number and wrap flag, so a whole result compares in one step;
    // no hit stays empty.
    std::optional<std::pair<int, bool>> Find(const char* text, int current, TFindDirection direction,
                                             bool includeCurrent) {
        const auto hit = find.Find(text, current, direction, includeCurrent);
        if (!hit) return std::nullopt;
        return std::pair{hit->RecNo, hit->Wrapped};
    }

    TStockTables tables;
    TStockFind find{tables};
};

using Hit = std::optional<std::pair<int, bool>>;
constexpr auto Forward = TFindDirection::Forward;
constexpr auto Backward = TFindDirection::Backward;

// CAFÉ stands in rows 1, 3 and 5. The start row counts only when includeCurrent is set, and the
// flag turns true when the search passes either end: forward from row 5 it comes to row 1,
// backward from row 1 to row 5.
TEST_F(StockFindTest, SearchesFromTheCurrentRowOnAndWraps) {
    EXPECT_EQ(Find("cafe", 1, Forward, true), Hit({1, false}));
    EXPECT_EQ(Find("cafe", 1, Forward, false), Hit({3, false}));
    EXPECT_EQ(Find("cafe", 5, Forward, false), Hit({1, true}));
    EXPECT_EQ(Find("cafe", 4, Forward, true), Hit({5, false}));
    EXPECT_EQ(Find("cafe", 3, Backward, false), Hit({1, false}));
    EXPECT_EQ(Find("cafe", 1, Backward, false), Hit({5, true}));
    EXPECT_EQ(Find("feijao", 5, Forward, false), Hit({4, true}));
    EXPECT_EQ(Find("cha", 1, Forward, true), Hit());
}

TEST_F(StockFindTest, DigitsFindTheCodeAndElseADescription) {
    // The code wins over a nearer description: row 2 reads ARROZ 500, but the search goes on to
    // row 3, whose code is 500.
    EXPECT_EQ(Find("500", 1, Forward, true), Hit({3, false}));
    EXPECT_EQ(Find("500", 3, Forward, false), Hit({3, true})) << "one product has the code: it is found again";
    // Codes match whole, so 50 passes over code 500 in row 3 and finds row 5.
    EXPECT_EQ(Find("50", 1, Forward, true), Hit({5, false}));
    EXPECT_EQ(Find("20", 1, Forward, true), Hit({2, false}));
    EXPECT_EQ(Find("00", 1, Forward, true), Hit({2, false})) << "no code 0: the description \"ARROZ 500\"";
}

// Deleting row 1 moves FEIJÃO from row 4 to row 3, and the row added to the remaining four becomes
// row 5. Row numbers kept from the first search would be wrong by then.
TEST_F(StockFindTest, SeesRowsAddedOrDeletedSinceTheLastSearch) {
    ASSERT_EQ(Find("feijao", 1, Forward, true), Hit({4, false}));
    tables.memEstoque.SetRecNo(1);
    tables.memEstoque.Delete();
    EXPECT_EQ(Find("feijao", 1, Forward, true), Hit({3, false}));
    Add(60, "FEIJÃO PRETO");
    EXPECT_EQ(Find("preto", 1, Forward, true), Hit({5, false}));
}

TEST_F(StockFindTest, FindsNothingInAnEmptyOrClosedTable) {
    tables.memEstoque.EmptyDataSet();
    EXPECT_EQ(Find("cafe", 1, Forward, true), Hit());
    // Not opened at all, unlike the emptied table above, which is open without rows. The search
    // starts from 0, as there is no current row.
    TStockTables closed;
    TStockFind closedFind(closed);
    EXPECT_FALSE(closedFind.Find("cafe", 0, Forward, true));
}

} // namespace
