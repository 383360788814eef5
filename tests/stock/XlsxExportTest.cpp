// The workbook export, read back by a real reader: the cells and their types, the sheet's look, what comes below
// the rows, the rows that go on to another sheet, and the failures that leave no file.
#include "stock/XlsxExport.h"
#include "common/SettingsScope.h"
#include "common/StockRows.h"
#include "common/TempDir.h"
#include "common/XlsxReader.h"
#include "platform/sysutils/Exceptions.h"
#include "stock/StockColumns.h"
#include "stock/StockTables.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
// The column of the branch Crato (qt2), whose title carries the mark of a branch not read.
constexpr size_t CratoColumn = 7;

// Holds a small open table and the sheet's settings, which a test may change before it calls
// Export. Export writes the workbook into a temporary folder and reads it back as a map from a
// key, such as "Estoque!A2", to the fact found there.
class XlsxExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables.memEstoque.Open();
        // The rows bring the awkward content: descriptions that begin with "=" or "+", accented
        // letters, a negative stock and branches without a value. They land on sheet rows 2 to 4,
        // below the titles.
        for (const TStockRow& row :
             std::vector<TStockRow>{{7, "=SOMA(A1:A9)", "UN", 2.25, 1234.5, 1000, std::nullopt, -3, 2},
                                    {8, "AÇÚCAR SÃO JOÃO ÿ € ª", "UN", 0.1, 0.2, 1, 1, std::nullopt, std::nullopt},
                                    {9, "+55 -1 @x", "UN", 1, 1, 5, std::nullopt, std::nullopt, std::nullopt}})
            AppendStockRow(tables, row);
        // One entry for each of the twelve columns, A to L, with a width and an optional fill
        // colour. Index 1 is the description in B, index 5 the total stock in F.
        sheet.Look.Columns.assign(12, {64, std::nullopt});
        sheet.Look.Columns[1] = {259, std::nullopt};
        sheet.Look.Columns[5] = {64, 0xFFFF00};
        // The third value names the column a total is written under. The amounts differ on purpose
        // from what the rows add up to (2247.75 + 0.2 + 5 = 2252.95 at cost), so finding 2250.3
        // shows that the export writes the totals it is given and does not sum the rows.
        sheet.Look.Totals = {{"TOTAL VALOR DE CUSTO", 2250.3, "vlEstPrecoCusuto"},
                             {"TOTAL VALOR DE VENDA", 1234500.2, "vlEstPrecoVenda"}};
        // The line break in the mark comes back as a space in the cell below the totals.
        sheet.Look.Columns[CratoColumn].Mark = "Crato: não foi possível ler às 10:11:12\nCannot connect to server";
        sheet.RefreshEnded = 1'800'000'000; // 2027-01-15 08:00:00 UTC
    }

    // The cells are built anew on each call, so a test must add or remove its rows before calling.
    // The callback's true lets the export run to its end.
    std::map<std::string, std::string> Export() {
        const TTableCells cells(tables.memEstoque, StockTableColumns());
        EXPECT_TRUE(ExportXlsx(file, cells, sheet, [](int) { return true; }));
        EXPECT_EQ(Files(), std::vector<fs::path>{"estoque.xlsx"}) << "nothing else is left";
        return ReadXlsx(file);
    }

    // Gives bare file names, without the folder, so that tests can compare the whole content of
    // the folder and notice any leftover.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            files.push_back(entry.path().filename());
        return files;
    }

    TSettingsScope settings{Brazilian};
    TStockTables tables;
    TXlsxSheet sheet;
    TTempDir folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of declaration.
    fs::path file = folder.Path() / "estoque.xlsx";
};

struct CellCase {
    const char* name;
    const char* key;
    const char* value; // nullptr: no such fact, an empty cell or a plain one
};

// One export read once, every fact of it checked against the table.
TEST_F(XlsxExportTest, ReadsBackAsTheGridShowsIt) {
    // The first row's figures follow from its stock: 1000 - 3 + 2 = 999 with the missing branch
    // left out, then 1234.5 * 999 = 1233265.5 at sale and 2.25 * 999 = 2247.75 at cost. Downwards,
    // the titles and three rows fill 1 to 4, 5 is blank, 6 and 7 hold the totals and 8 the mark,
    // hence the last row 8.
    const CellCase cases[] = {
        CellCase{"DocumentTitle", "#title", "Estoque consolidado"},
        CellCase{"RefreshEndedAsCreated", "#created", "2027-01-15T08:00:00"},
        CellCase{"OneSheet", "#sheets", "Estoque"}, CellCase{"FirstTitle", "Estoque!A1", "s:CÓDIGO"},
        CellCase{"AccentedTitle", "Estoque!J1", "s:SÃO PEDRO"},
        CellCase{"LastTitle", "Estoque!L1", "s:TOT.PREÇO CUSTO"}, CellCase{"TitlesBold", "Estoque!B1#bold", "1"},
        CellCase{"TitlesFrozen", "Estoque#freeze", "A2"},
        CellCase{"FilterOverTitlesAndRows", "Estoque#filter", "A1:L4"},
        CellCase{"CodeAsWholeNumber", "Estoque!A2", "n:7"},
        CellCase{"CodeInGeneralFormat", "Estoque!A2#format", nullptr},
        // A description that begins with "=" would be a formula if it were not written as text.
        CellCase{"FormulaLikeStaysText", "Estoque!B2", "s:=SOMA(A1:A9)"},
        CellCase{"SignsStayText", "Estoque!B4", "s:+55 -1 @x"},
        CellCase{"AccentedDescription", "Estoque!B3", "s:AÇÚCAR SÃO JOÃO ÿ € ª"},
        CellCase{"Unit", "Estoque!C2", "s:UN"}, CellCase{"Price", "Estoque!E2", "n:1234.5"},
        CellCase{"PriceFormat", "Estoque!E2#format", "#,##0.00"}, CellCase{"Stock", "Estoque!F2", "n:999"},
        CellCase{"StockFormat", "Estoque!G2#format", "00"}, CellCase{"StockColumnFilled", "Estoque!F2#fill", "FFFF80"},
        CellCase{"PlainColumnNotFilled", "Estoque!G2#fill", nullptr}, CellCase{"NegativeStock", "Estoque!I2", "n:-3"},
        CellCase{"MissingBranchEmpty", "Estoque!H2", nullptr}, CellCase{"SaleValue", "Estoque!K2", "n:1233265.5"},
        CellCase{"CostValue", "Estoque!L2", "n:2247.75"}, CellCase{"SmallValueUnrounded", "Estoque!D3", "n:0.1"},
        CellCase{"DescriptionWidth", "Estoque!B#width", "259"}, CellCase{"LastRow", "Estoque#rows", "8"},
        CellCase{"BlankRowBelow", "Estoque!A5", nullptr},
        CellCase{"CostTotalCaption", "Estoque!A6", "s:TOTAL VALOR DE CUSTO"},
        CellCase{"CostTotalUnderItsColumn", "Estoque!L6", "n:2250.3"},
        CellCase{"CostTotalFormat", "Estoque!L6#format", "#,##0.00"},
        CellCase{"SaleTotalUnderItsColumn", "Estoque!K7", "n:1234500.2"},
        CellCase{"UnreadBranchMark", "Estoque!A8",
                 "s:Crato: não foi possível ler às 10:11:12 Cannot connect to server"}};
    const auto facts = Export();
    for (const CellCase& expected : cases) {
        const auto fact = facts.find(expected.key);
        // An absent key and an expected nullptr both turn into "(none)", so the table can also
        // demand that a cell or format does not exist.
        const std::string found = fact == facts.end() ? "(none)" : fact->second;
        EXPECT_EQ(found, expected.value ? expected.value : "(none)") << expected.name;
    }
}

// The toolkit's application object gives the process the user's locale; with a decimal comma, the C library's
// printf would write the workbook's numbers as "1234,5" and no reader would open it.
TEST_F(XlsxExportTest, AProcessLocaleWithADecimalCommaWritesTheSameNumbers) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "the tests need the pt_BR.UTF-8 locale";
    std::map<std::string, std::string> facts;
    // The locale belongs to the whole process, so it must be put back even when the export throws;
    // otherwise the tests that follow would run with a decimal comma.
    try {
        facts = Export();
    } catch (...) {
        std::setlocale(LC_ALL, before.c_str());
        throw;
    }
    // Must come before the locale is restored: it shows that the export did not leave the process
    // with another decimal point.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the process keeps its own locale";
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(facts["Estoque!E2"], "n:1234.5");
    EXPECT_EQ(facts["Estoque!D3"], "n:0.1");
    EXPECT_EQ(facts["Estoque!L6"], "n:2250.3");
    EXPECT_EQ(facts["Estoque!B#width"], "259");
}

struct EqualsCase {
    const char* name;
    const char* description;
};

class EqualsDescriptionTest : public XlsxExportTest, public ::testing::WithParamInterface<EqualsCase> {};

// A spreadsheet would compute a formula where the grid shows the description: the cell holds the text itself.
TEST_P(EqualsDescriptionTest, IsWrittenAsTextNotAsAFormula) {
    // The fixture has three rows below the titles, so this fourth one is sheet row 5, read as B5.
    AppendStockRow(tables, {10, GetParam().description, "UN", 1, 1, 1, std::nullopt, std::nullopt, std::nullopt});
    const auto facts = Export();
    EXPECT_EQ(facts.at("Estoque!B5"), std::string("s:") + GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, EqualsDescriptionTest,
                         ::testing::Values(EqualsCase{"Function", "=SOMA(A1:A2)"}, EqualsCase{"Arithmetic", "=1+1"},
                                           EqualsCase{"Reference", "=B2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XlsxExportTest, RowsBeyondASheetGoOnToAnotherUnderTheSameTitles) {
    // Seven rows where a sheet holds the titles and five: five on the first, two and what follows them on the next.
    for (int code = 10; code < 14; ++code)
        AppendStockRow(tables, {code, "MAIS", "UN", 1, 1, 1, std::nullopt, std::nullopt, std::nullopt});
    // The count includes the title row. Codes 7 to 11 fill rows 2 to 6 of the first sheet, and 12
    // and 13 go to the second.
    sheet.SheetRows = 6;
    // Without a mark the second sheet ends with its totals: titles, two rows, a blank one and two
    // totals make six.
    sheet.Look.Columns[CratoColumn].Mark.clear();
    const auto facts = Export();
    EXPECT_EQ(facts.at("#sheets"), "Estoque|Estoque (2)");
    EXPECT_EQ(facts.at("Estoque#rows"), "6");
    EXPECT_EQ(facts.at("Estoque!A6"), "n:11");
    EXPECT_EQ(facts.at("Estoque#filter"), "A1:L6");
    EXPECT_EQ(facts.at("Estoque (2)!A1"), "s:CÓDIGO");
    EXPECT_EQ(facts.at("Estoque (2)#freeze"), "A2");
    EXPECT_EQ(facts.at("Estoque (2)!A2"), "n:12");
    EXPECT_EQ(facts.at("Estoque (2)!A3"), "n:13");
    EXPECT_EQ(facts.at("Estoque (2)#filter"), "A1:L3");
    EXPECT_EQ(facts.at("Estoque (2)!A5"), "s:TOTAL VALOR DE CUSTO");
    EXPECT_EQ(facts.at("Estoque (2)#rows"), "6");
}

// The blank row stays even without products, so the totals begin on row 3, right after titles and
// blank.
TEST_F(XlsxExportTest, AnEmptyTableGivesTheTitlesAndTheTotals) {
    tables.memEstoque.EmptyDataSet();
    const auto facts = Export();
    EXPECT_EQ(facts.at("Estoque!A1"), "s:CÓDIGO");
    EXPECT_EQ(facts.count("Estoque!A2"), 0u);
    EXPECT_EQ(facts.at("Estoque!A3"), "s:TOTAL VALOR DE CUSTO");
}

// The table holds 593 rows, and the callback is told of 256 when it answers false. The export then
// returns false instead of throwing, and the folder must be empty.
TEST_F(XlsxExportTest, AStopLeavesNoFile) {
    for (int code = 10; code < 600; ++code)
        AppendStockRow(tables, {code, "MAIS", "UN", 1, 1, 1, std::nullopt, std::nullopt, std::nullopt});
    const TTableCells cells(tables.memEstoque, StockTableColumns());
    int told = 0;
    EXPECT_FALSE(ExportXlsx(file, cells, sheet, [&told](int Rows) {
        told = Rows;
        return false;
    }));
    EXPECT_EQ(told, 256);
    EXPECT_EQ(Files(), std::vector<fs::path>{});
}

TEST_F(XlsxExportTest, AnExportReplacesAnOlderFile) {
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the export starts.
    std::ofstream(file) << "old";
    EXPECT_EQ(Export().at("Estoque!A2"), "n:7");
}

struct FailureCase {
    const char* name;
    const char* target; // under the test's folder, or from the root
    const char* reason;
};

class XlsxFailureTest : public XlsxExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(XlsxFailureTest, NamesTheFileAndLeavesNothingBehind) {
    // Made for every case, though only NameOfAFolder aims at it, so the same listing is expected
    // at the end of each.
    fs::create_directories(folder.Path() / "pasta.xlsx");
    const fs::path target =
        GetParam().target[0] == '/' ? fs::path(GetParam().target) : folder.Path() / GetParam().target;
    const TTableCells cells(tables.memEstoque, StockTableColumns());
    try {
        ExportXlsx(target, cells, sheet, [](int) { return true; });
        FAIL() << "the export should fail";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(),
                  "Não foi possível gravar o arquivo \"" + target.string() + "\": " + GetParam().reason + ".");
    }
    // The folder made above is the sole entry, so neither a partial file nor the missing folder
    // "nao-existe" was created.
    EXPECT_EQ(Files(), std::vector<fs::path>{"pasta.xlsx"});
    EXPECT_TRUE(fs::is_empty(folder.Path() / "pasta.xlsx"));
    // Needed for the target under /sys, which the listing of the test's folder cannot cover.
    EXPECT_FALSE(fs::exists(target) && fs::is_regular_file(target));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, XlsxFailureTest,
    ::testing::Values(FailureCase{"FolderMissing", "nao-existe/estoque.xlsx", "a pasta não existe"},
                      // Even the superuser may not make a file there.
                      FailureCase{"NoPermission", "/sys/estoque.xlsx", "sem permissão para gravar nesta pasta"},
                      FailureCase{"NameOfAFolder", "pasta.xlsx", "já existe uma pasta com esse nome"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    const char* display;
    const char* spreadsheet;
};

class SpreadsheetFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Only "##,##0.00" changes, losing its extra leading "#"; the other formats must pass through as
// they are.
TEST_P(SpreadsheetFormatTest, WritesTheDisplayFormatAsASpreadsheetDoes) {
    EXPECT_EQ(SpreadsheetFormat(GetParam().display), GetParam().spreadsheet);
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetFormatTest,
                         ::testing::Values(FormatCase{"Money", "##,##0.00", "#,##0.00"},
                                           FormatCase{"Usual", "#,##0.00", "#,##0.00"}, FormatCase{"Count", "00", "00"},
                                           FormatCase{"Plain", "0.00", "0.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
