// The comparison of the consolidated table with an earlier export: files written by the program's own CSV export,
// changed by the test, read back and set beside rows fed in-process.
#include "stock/StockComparison.h"
#include "common/SettingsScope.h"
#include "common/StockRows.h"
#include "common/TempDir.h"
#include "stock/CsvExport.h"
#include "stock/StockColumns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Store order: by description. Stocks: central, Crato, Juazeiro, São Pedro.
const std::vector<TStockRow> Rows = {
    {10, "AÇÚCAR CRISTAL", "UN", 3.5, 4.0, 10, 2, 1, 0},
    {11, "ARROZ TIPO 1", "KG", 20.0, 25.0, 0, 0, std::nullopt, 1},
    {13, "FEIJÃO \"CARIOCA\"", "KG", 7.0, 9.0, 5, std::nullopt, 3, 2},
    {15, "SAL", "UN", 1.0, 2.0, 5, 5, 5, 5},
    {17, "SAL; GROSSO", "UN", 1.0, 2.0, 1, 1, 1, 1},
};

// Binary mode keeps each "\r\n" and the leading byte-order mark as they stand in the file, which
// Lines and the parser tests depend on. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadText(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement, and a caller can read the file back at once.
void WriteText(const fs::path& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}

// Cuts only at "\r\n", so a lone "\n" inside a quoted field stays within its line. Text after the
// last "\r\n" is dropped: any line appended to an export has to carry its own ending to survive a
// pass through here and Joined.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The search resumes two characters past the match, beyond both "\r" and "\n"; two endings in
    // a row therefore give an empty line.
    for (size_t end; (end = Text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(Text.substr(start, end - start));
    return lines;
}

// Undoes Lines for a text that ends in "\r\n": each line gets its ending back, the last one
// included, so the parser does not take the result for a cut file.
std::string Joined(const std::vector<std::string>& Lines) {
    std::string text;
    for (const auto& line : Lines)
        text += line + "\r\n";
    return text;
}

// The field of column Column of a line without quoted separators.
std::string& FieldOf(std::vector<std::string>& Fields, size_t Column) {
    // at() throws when the line has fewer fields than expected, so a wrong column ends the test
    // instead of writing past the vector.
    return Fields.at(Column);
}

// Quotes are not understood: the line of "SAL; GROSSO" falls into one field more than it has
// columns, and its later fields shift by one. Join with the same separator still restores such a
// line exactly, so it may pass through unedited, but ColumnOf's indexes do not fit it.
std::vector<std::string> Split(const std::string& Line, char Separator) {
    std::vector<std::string> fields;
    std::stringstream in(Line);
    for (std::string field; std::getline(in, field, Separator);)
        fields.push_back(field);
    // getline reports no field after a final separator: "a;b;" would give two fields and Join
    // would lose the last ";". The empty field added here keeps the count at three and the round
    // trip exact.
    if (!Line.empty() && Line.back() == Separator) fields.emplace_back();
    return fields;
}

// The separator goes before each field but the first, so empty fields keep their place: "a", ""
// and "b" become "a;;b". No field is quoted here, so an edit must not put a separator into one.
std::string Join(const std::vector<std::string>& Fields, char Separator) {
    std::string line;
    for (size_t i = 0; i < Fields.size(); ++i)
        line += (i ? std::string(1, Separator) : "") + Fields[i];
    return line;
}

// The index of the column titled Title in the export of the design's branches.
size_t ColumnOf(const std::string& Title) {
    // The export is written from this same column list, so a position in it is also the position
    // of the field in a line.
    const auto columns = StockTableColumns();
    for (size_t column = 0; column < columns.size(); ++column)
        if (columns[column].Title == Title) return column;
    // A title that is no longer in the table stops the test with its name, rather than letting an
    // edit land in another column.
    throw std::runtime_error("no column " + Title);
}

// Fixture for the tests below. The usual path is Exported for the text, a change to that text,
// CompareWith to write it to disk and read it back, then questions put to the comparison. The rows
// in memory stand for now and the file for then, so each difference is now less then.
class StockComparisonTest : public testing::Test {
protected:
    // The table has to be open before rows are appended. They go in by the order of Rows, which
    // lets RowOf and DifferencesOf use an index of Rows as the base row.
    void SetUp() override {
        tables.memEstoque.Open();
        for (const auto& row : Rows)
            AppendStockRow(tables, row);
    }

    // The table as the CSV export writes it, in the settings' language.
    std::string Exported() {
        // The settings are read at each call, not once in SetUp, so a test that opens another
        // TSettingsScope gets the export in that language.
        const fs::path file = folder.Path() / "exported.csv";
        ExportCsv(file, TTableCells(tables.memEstoque, StockTableColumns()), FormatSettings(),
                  [](int) { return true; });
        return ReadText(file);
    }

    // The export with the line of product Code changed by Edit (its fields), or dropped when Edit is empty.
    std::string WithLine(int Code, const std::function<void(std::vector<std::string>&)>& Edit) {
        // The separator comes from the settings that Exported also uses, so the line splits where
        // the export put its separators.
        const char separator = CsvSeparator(FormatSettings());
        std::vector<std::string> lines = Lines(Exported());
        for (auto line = lines.begin(); line != lines.end(); ++line) {
            std::vector<std::string> fields = Split(*line, separator);
            // The code is the first field and is compared as text, so the header never matches and
            // passes over unchanged.
            if (fields.front() != std::to_string(Code)) continue;
            if (!Edit) {
                // Erasing invalidates the iterator, which is harmless because the loop is left at
                // once. The missing line makes the product new in the comparison.
                lines.erase(line);
                return Joined(lines);
            }
            Edit(fields);
            *line = Join(fields, separator);
            return Joined(lines);
        }
        // Reached only when no line starts with Code; without it a mistyped case would compare an
        // unchanged file.
        throw std::runtime_error("no product " + std::to_string(Code));
    }

    // The default name is the one CountsText is expected to quote. A second call with the same
    // name replaces the first file.
    fs::path Write(const std::string& Text, const std::string& Name = "ontem.csv") {
        const fs::path file = folder.Path() / Name;
        WriteText(file, Text);
        return file;
    }

    // Goes through a real file, so opening and reading are tested along with parsing. The empty
    // list says that no branch failed to be read, in contrast to the test that passes "qt2". The
    // export is held by a shared pointer because callers still ask the comparison for File() after
    // this function has returned.
    TStockComparison CompareWith(const std::string& Text) {
        auto file = std::make_shared<const TStockExport>(ReadStockExport(Write(Text), tables.Branches()));
        return TStockComparison(tables, file, BranchFieldsRead(tables.Branches(), {}));
    }

    // The differences of row Row as the comparison makes them: central, Crato, Juazeiro, São Pedro, ESTOQUE.
    std::vector<std::optional<int64_t>> DifferencesOf(const TStockComparison& Comparison, uint32_t Row) {
        // Compare fills a buffer the caller provides, with one place for each branch and a last
        // one for the total: five here.
        std::vector<int32_t> differences(Comparison.DifferenceCount());
        tables.ReadStocks([&](int Index, std::span<const std::optional<double>> Stocks, double Cost, double Price,
                              const TStockValues& Values) {
            // ReadStocks hands over the rows one after another, and only the wanted one is
            // compared. Its code comes from Rows, so the table must still hold the rows as SetUp
            // appended them.
            if (static_cast<uint32_t>(Index) == Row)
                Comparison.Compare(Rows[Row].Code, Stocks, Cost, Price, Values.Stock, differences);
        });
        std::vector<std::optional<int64_t>> values;
        // The raw integers cannot be checked directly, since a place without a difference is also
        // stored as an int32_t. DifferenceOf tells it apart from a true 0 by giving nullopt.
        for (const int32_t difference : differences)
            values.push_back(TStockComparison::DifferenceOf(difference));
        return values;
    }

    // The codes the view shows, in its order.
    std::vector<int> ShownCodes() {
        // Walks the table's own cursor, so it sees the rows in the order and under the filter last
        // applied by the view, and leaves the cursor at the end.
        std::vector<int> codes;
        for (tables.memEstoque.First(); !tables.memEstoque.Eof(); tables.memEstoque.Next())
            codes.push_back(tables.memEstoquecodprod->AsInteger());
        return codes;
    }

    // The base row of the product Code.
    uint32_t RowOf(int Code) {
        // Gives the position in the stored order, which is what ChangeOf expects; a sort of the
        // view does not alter it.
        for (uint32_t row = 0; row < Rows.size(); ++row)
            if (Rows[row].Code == Code) return row;
        throw std::runtime_error("no product");
    }

    // Members are built in this order and destroyed in reverse, so the language is set before the
    // tables exist and restored after they are gone. Tests that write ";" or "3,00" by hand depend
    // on the Brazilian settings.
    TSettingsScope settings{Brazilian};
    TTempDir folder;
    TStockTables tables;
};

TEST_F(StockComparisonTest, AnExportReadsBackAsTheRowsItWrote) {
    // The two languages differ in how they write numbers and separate fields. The reader is handed
    // no language as an argument, yet the same values must come back from both texts.
    for (const TFormatSettings& language : {Brazilian, American}) {
        const TSettingsScope scope(language);
        const TStockExport file = ReadStockExportText(Exported(), "estoque.csv", tables.Branches());
        ASSERT_EQ(file.RowCount(), Rows.size());
        for (size_t row = 0; row < Rows.size(); ++row) {
            const TStockRow& expected = Rows[row];
            EXPECT_EQ(file.Code(row), expected.Code);
            EXPECT_EQ(file.Description(row), expected.Description);
            EXPECT_EQ(file.Unit(row), expected.Unit);
            EXPECT_EQ(file.Cost(row), expected.Cost);
            EXPECT_EQ(file.Price(row), expected.Price);
            // Stocks are compared as optionals: the rice has no row at Juazeiro and must come back
            // as nullopt, not as 0, while its 0 at Crato must stay a 0.
            EXPECT_EQ(file.Stock(row, 0), expected.Central);
            EXPECT_EQ(file.Stock(row, 1), expected.Crato);
            EXPECT_EQ(file.Stock(row, 2), expected.Juazeiro);
            EXPECT_EQ(file.Stock(row, 3), expected.SaoPedro);
            EXPECT_EQ(file.Line(row), static_cast<int>(row) + 2);
            EXPECT_EQ(file.RowOf(expected.Code), row);
        }
        // The result is an optional because row 0 is a valid answer; a code absent from the file,
        // such as 12, has to give nothing.
        EXPECT_FALSE(file.RowOf(12));
    }
}

// A file is read in pieces as they come: a piece may end anywhere, inside the byte-order mark too.
TEST_F(StockComparisonTest, AnExportFedByteByByteReadsAsWhole) {
    const std::string text = Exported();
    TStockExportParser parser("estoque.csv", tables.Branches());
    // Each piece is one byte, so pieces also end between "\r" and "\n", between doubled quotes and
    // inside two-byte letters such as "Ç". The view points at the loop's own variable, so Feed has
    // to take what it needs before it returns.
    for (const char byte : text)
        parser.Feed(std::string_view(&byte, 1));
    const TStockExport file = parser.Finish();
    ASSERT_EQ(file.RowCount(), Rows.size());
    for (size_t row = 0; row < Rows.size(); ++row) {
        EXPECT_EQ(file.Code(row), Rows[row].Code);
        EXPECT_EQ(file.Description(row), Rows[row].Description);
        EXPECT_EQ(file.Line(row), static_cast<int>(row) + 2);
    }
}

TEST_F(StockComparisonTest, TheSameRowsShowNoChange) {
    const TStockComparison comparison = CompareWith(Exported());
    for (uint32_t row = 0; row < Rows.size(); ++row) {
        EXPECT_EQ(comparison.ChangeOf(row), TChange::Same);
        // Place 4 is the total, after the four stores.
        EXPECT_EQ(DifferencesOf(comparison, row)[4], 0);
    }
    // Arroz has no row at Juazeiro, then or now: no difference is made of it.
    EXPECT_EQ(DifferencesOf(comparison, RowOf(11))[2], std::nullopt);
    EXPECT_TRUE(comparison.Gone().empty());
    EXPECT_EQ(comparison.CostDifference(), 0);
    EXPECT_EQ(comparison.SaleDifference(), 0);
    EXPECT_EQ(comparison.CountsText(),
              "0 alterados, 0 novos, 0 saíram desde \"" + (folder.Path() / "ontem.csv").string() + "\"");
}

// Each case changes the file written before, as if the stores had moved since.
struct ChangeCase {
    const char* name;
    int code; // the product the file's line changes (its line dropped: none)
    std::function<void(std::vector<std::string>&)> edit;
    TChange change;                                  // how the product stands
    // A place is nullopt when the store has no stock on either side; when only one side has it,
    // the other counts as 0.
    std::vector<std::optional<int64_t>> differences; // central, Crato, Juazeiro, São Pedro, ESTOQUE
    long double sale;                                // the grand total's difference at sale price
};

// The test library finds this by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

class StockChangeTest : public StockComparisonTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(StockChangeTest, TellsTheDifferenceOfEachStoreAndTheTotals) {
    const ChangeCase& c = GetParam();
    // The edit runs here, inside the test, so an exception from ColumnOf or FieldOf fails this one
    // case and not the registration of all of them.
    const TStockComparison comparison = CompareWith(WithLine(c.code, c.edit));
    const uint32_t row = RowOf(c.code);
    EXPECT_EQ(comparison.ChangeOf(row), c.change);
    EXPECT_EQ(DifferencesOf(comparison, row), c.differences);
    EXPECT_EQ(comparison.SaleDifference(), c.sale);
    // The other products must stay as they were, which shows that an edited or dropped line
    // affects its own product alone.
    for (uint32_t other = 0; other < Rows.size(); ++other)
        if (other != row) {
            EXPECT_EQ(comparison.ChangeOf(other), TChange::Same) << Rows[other].Code;
        }
}

// The edits leave the file's ESTOQUE and total fields as exported, so the expected totals hold
// only if the comparison works them out from the stores. With Crato at 5 the sugar had 10 + 5 + 1
// + 0 = 16 and has 13 now: 3 fewer at 4,00 make -12, although the file still says 13 and 52,00.
// The rice goes from 5 units to 1 at 25,00, hence -100.
INSTANTIATE_TEST_SUITE_P(Cases, StockChangeTest,
                         testing::Values(
                             // Crato had 5 of the sugar last night and has 2 now.
                             ChangeCase{"StockAtOneBranch",
                                        10,
                                        [](auto& Fields) { FieldOf(Fields, ColumnOf("CRATO")) = "5"; },
                                        TChange::Changed,
                                        {0, -3, 0, 0, -3},
                                        -12},
                             // Juazeiro had no row for the rice; now it has none either, but the file says it had 4.
                             ChangeCase{"StockWhereTheBranchHasNoRowNow",
                                        11,
                                        [](auto& Fields) { FieldOf(Fields, ColumnOf("JUAZEIRO")) = "4"; },
                                        TChange::Changed,
                                        {0, 0, -4, 0, -4},
                                        -100},
                             // A price changes the values, not the stocks: 20 of salt at 2,00 now, at 3,00 then.
                             ChangeCase{"Price",
                                        15,
                                        [](auto& Fields) { FieldOf(Fields, ColumnOf("PREÇO")) = "3,00"; },
                                        TChange::Changed,
                                        {0, 0, 0, 0, 0},
                                        -20},
                             ChangeCase{"Cost",
                                        15,
                                        [](auto& Fields) { FieldOf(Fields, ColumnOf("CUSTO")) = "0,50"; },
                                        TChange::Changed,
                                        {0, 0, 0, 0, 0},
                                        0},
                             // The file has no line for the beans: they are new, counted from nothing.
                             ChangeCase{"ProductAdded", 13, nullptr, TChange::New, {5, std::nullopt, 3, 2, 10}, 90},
                             // A description written otherwise is no change of stock, price or cost.
                             ChangeCase{"DescriptionAlone",
                                        10,
                                        [](auto& Fields) { FieldOf(Fields, ColumnOf("DESCRIÇÃO")) = "ACUCAR"; },
                                        TChange::Same,
                                        {0, 0, 0, 0, 0},
                                        0}),
                         [](const testing::TestParamInfo<ChangeCase>& Info) { return std::string(Info.param.name); });

// The line is appended by hand with the Brazilian ";" and decimal comma, and São Pedro is left
// empty. All other rows are equal, so the grand totals come from this product alone: 7 units at
// 10,00 and at 8,00.
TEST_F(StockComparisonTest, AProductRemovedSinceTheFileIsListedWithItsOldRow) {
    std::string text = Exported();
    text += "99;CAFÉ MOÍDO;UN;8,00;10,00;7;4;2;1;;70,00;56,00\r\n";
    const TStockComparison comparison = CompareWith(text);
    ASSERT_EQ(comparison.Gone().size(), 1u);
    const uint32_t gone = comparison.Gone().front();
    EXPECT_EQ(comparison.File().Code(gone), 99);
    EXPECT_EQ(comparison.SaleDifference(), -70);
    EXPECT_EQ(comparison.CostDifference(), -56);
    EXPECT_EQ(comparison.GoneDifference(gone, 0), -4);
    // An empty stock in the file gives no difference, not 0.
    EXPECT_EQ(comparison.GoneDifference(gone, 3), std::nullopt);
    EXPECT_EQ(comparison.GoneDifference(gone, 4), -7);

    // The comparison is declared before the view that is given its address, so it outlives the
    // view.
    TStockView view(tables);
    view.SetComparison(&comparison);
    TComparisonTable documents(tables, view, comparison);
    TTableCells cells(documents.Table(), ComparisonTableColumns());
    // The five products of now come first and the gone one after them; Row counts from 1, so it is
    // row 6.
    ASSERT_EQ(cells.RowCount(), 6);
    std::vector<std::string> row;
    cells.Row(6, FormatSettings(), row);
    // The stocks shown are the file's old ones, each followed by its loss. São Pedro had none, so
    // both of its cells stay empty.
    EXPECT_EQ(row, (std::vector<std::string>{"99", "CAFÉ MOÍDO", "UN", "8,00", "10,00", "7", "-07", "04", "-04", "02",
                                             "-02", "01", "-01", "", "", "70,00", "56,00", "saiu"}));
    EXPECT_EQ(cells.Titles(), (std::vector<std::string>{
                                  "CÓDIGO", "DESCRIÇÃO", "UND", "CUSTO", "PREÇO", "ESTOQUE", "DIF. ESTOQUE", "CENTRAL",
                                  "DIF. CENTRAL", "CRATO", "DIF. CRATO", "JUAZEIRO", "DIF. JUAZEIRO", "SÃO PEDRO",
                                  "DIF. SÃO PEDRO", "TOT.PREÇO VENDA", "TOT.PREÇO CUSTO", "SITUAÇÃO"}));
}

// Crato is down now: the refresh leaves its column empty. Its stock in the file is neither lost at each product nor
// in the grand totals; the other stores are compared as ever.
TEST_F(StockComparisonTest, ABranchTheRefreshCouldNotReadIsLeftOutOfTheFilesSideToo) {
    std::string text = Exported();
    text += "99;CAFÉ MOÍDO;UN;8,00;10,00;7;4;2;1;;70,00;56,00\r\n";
    const auto file = std::make_shared<const TStockExport>(ReadStockExport(Write(text), tables.Branches()));
    // A second set of tables plays the refresh with Crato down, while the file is still written
    // from the full rows and holds Crato's stocks.
    TStockTables unread;
    unread.memEstoque.Open();
    for (TStockRow row : Rows) {
        row.Crato = std::nullopt;
        if (row.Code == 15) row.Central = 6;
        AppendStockRow(unread, row);
    }
    // Naming "qt2" as unread is what takes Crato out of the file's side. With an empty list its
    // missing stocks would count as 0 now, and the sugar would seem to lose 2.
    const TStockComparison comparison(unread, file, BranchFieldsRead(unread.Branches(), {"qt2"}));
    // Only the salt counts, with its 6 at the central store against 5; the sugar and the last
    // product had stock at Crato in the file and are still the same.
    EXPECT_EQ(comparison.ChangedCount(), 1);
    EXPECT_EQ(comparison.ChangeOf(RowOf(15)), TChange::Changed);
    std::vector<std::vector<std::optional<int64_t>>> differences;
    unread.ReadStocks([&](int Index, std::span<const std::optional<double>> Stocks, double Cost, double Price,
                          const TStockValues& Values) {
        std::vector<int32_t> row(comparison.DifferenceCount());
        comparison.Compare(Rows[Index].Code, Stocks, Cost, Price, Values.Stock, row);
        // Results are appended in the order of the calls and later looked up with RowOf, so this
        // needs ReadStocks to go through the rows in base order.
        differences.emplace_back();
        for (const int32_t difference : row)
            differences.back().push_back(TStockComparison::DifferenceOf(difference));
    });
    using D = std::vector<std::optional<int64_t>>;
    EXPECT_EQ(differences[RowOf(10)], (D{0, std::nullopt, 0, 0, 0}));
    EXPECT_EQ(differences[RowOf(15)], (D{1, std::nullopt, 0, 0, 1}));
    // The gone coffee's total counts the stores read: 7 less Crato's 2.
    EXPECT_EQ(comparison.GoneDifference(comparison.Gone().front(), 4), -5);
    EXPECT_EQ(comparison.GoneDifference(comparison.Gone().front(), 1), std::nullopt);
    // The salt's one more unit at the central store, less the coffee's five units read, at 2,00 and 10,00.
    EXPECT_EQ(comparison.SaleDifference(), 2 - 50);
    // The same units at cost: one of salt at 1,00, less five of coffee at 8,00.
    EXPECT_EQ(comparison.CostDifference(), 1 - 40);
}

// One comparison is put through several filters in turn. The view counts and orders only products
// that exist now; the gone coffee appears only in TComparisonTable, which applies the view's
// current filter to the old row.
TEST_F(StockComparisonTest, AComparisonUnderAFilterAndASort) {
    // Since the file: the sugar lost 3 at Crato, the salt's price changed, the beans are new, the coffee gone.
    std::string text = WithLine(13, nullptr);
    text += "99;CAFÉ MOÍDO;UN;8,00;10,00;-1;-1;;;;0,00;0,00\r\n";
    std::vector<std::string> lines = Lines(text);
    // Every line is split and joined again, the header and the quoted "SAL; GROSSO" too; they come
    // out unchanged because only codes 10 and 15 are edited.
    for (auto& line : lines) {
        auto fields = Split(line, ';');
        if (fields[0] == "10") FieldOf(fields, ColumnOf("CRATO")) = "5";
        if (fields[0] == "15") FieldOf(fields, ColumnOf("PREÇO")) = "3,00";
        line = Join(fields, ';');
    }
    const TStockComparison comparison = CompareWith(Joined(lines));
    TStockView view(tables);
    view.SetComparison(&comparison);
    TStockFilter changed;
    changed.Changed = true;
    // "qt" is the total: the beans gained 10, the salt's price change leaves 0 and the sugar lost
    // 3, so descending order gives 13, 15, 10.
    view.Apply(TStockSort{DifferenceFieldName("qt"), TSortDirection::Descending}, changed);
    EXPECT_EQ(view.Shown(), 3);
    EXPECT_EQ(ShownCodes(), (std::vector<int>{13, 15, 10}));
    view.Apply(TStockSort{DifferenceFieldName("qt2"), TSortDirection::Ascending}, changed);
    // The beans have no row at Crato: an empty cell comes last.
    EXPECT_EQ(ShownCodes(), (std::vector<int>{10, 15, 13}));

    // The text filter narrows the changes, and the gone products by their old rows.
    changed.Text = "caf";
    // No current description contains "caf", so the view is empty, while the old row of "CAFÉ
    // MOÍDO" matches in spite of its capitals.
    view.Apply(std::nullopt, changed);
    EXPECT_EQ(view.Shown(), 0);
    TComparisonTable documents(tables, view, comparison);
    TTableCells cells(documents.Table(), ComparisonTableColumns());
    ASSERT_EQ(cells.RowCount(), 1);
    std::vector<std::string> row;
    cells.Row(1, FormatSettings(), row);
    EXPECT_EQ(row.front(), "99");
    EXPECT_EQ(row.back(), "saiu");

    // "Negative": the coffee was below zero in the file, and nothing shown now is.
    TStockFilter negative;
    negative.Negative = true;
    negative.Changed = true;
    view.Apply(std::nullopt, negative);
    EXPECT_EQ(view.Shown(), 0);
    // The one record is the coffee, whose total in the file was -1.
    EXPECT_EQ(TComparisonTable(tables, view, comparison).Table().RecordCount(), 1);

    // Without a comparison the filter keeps nothing.
    view.SetComparison(nullptr);
    view.Apply(std::nullopt, changed);
    EXPECT_EQ(view.Shown(), 0);
}

// A bad file: what the test makes of the export, and the message a user reads, after the file's name and a space.
struct BadFileCase {
    const char* name;
    std::function<std::string(const std::string& Export)> make;
    std::string message;
};

void PrintTo(const BadFileCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// Works on its own copy of the text. A missing From throws, so a case cannot pass on an export it
// failed to alter.
std::string ReplaceFirst(std::string Text, const std::string& From, const std::string& To) {
    const size_t at = Text.find(From);
    if (at == std::string::npos) throw std::runtime_error("no " + From);
    return Text.replace(at, From.size(), To);
}

class StockBadFileTest : public StockComparisonTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(StockBadFileTest, IsRefusedWithAMessageNamingTheFileAndTheLine) {
    // The case receives the whole export and may ignore it, as those that return a text of their
    // own do.
    const fs::path file = Write(GetParam().make(Exported()));
    try {
        ReadStockExport(file, tables.Branches());
        // FAIL leaves the test at once and is reached only if the file was accepted.
        FAIL() << "read";
    } catch (const EExportFileError& error) {
        EXPECT_EQ(error.Message(), "O arquivo \"" + file.string() + "\" " + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockBadFileTest,
    testing::Values(
        BadFileCase{"NotAnExport", [](const std::string&) { return std::string("nome;valor\r\nx;1\r\n"); },
                    "não é uma exportação do Oskavet (linha 1)."},
        BadFileCase{"Empty", [](const std::string&) { return std::string(); },
                    "não é uma exportação do Oskavet (linha 1)."},
        BadFileCase{"ASummary", [](const std::string&) { return std::string("\xEF\xBB\xBFLOJA;PRODUTOS\r\n"); },
                    "não é uma exportação do Oskavet (linha 1)."},
        BadFileCase{"OtherBranches",
                    [](const std::string& Export) { return ReplaceFirst(Export, "CRATO", "ITAPIPOCA"); },
                    "é uma exportação de outras colunas ou de outras filiais (linha 1): a coluna 8 é \"ITAPIPOCA\", e "
                    "as lojas de agora têm \"CRATO\"."},
        BadFileCase{"ColumnMissing",
                    [](const std::string& Export) { return ReplaceFirst(Export, ";TOT.PREÇO CUSTO", ""); },
                    "é uma exportação de outras colunas ou de outras filiais (linha 1): falta a coluna 12, TOT.PREÇO "
                    "CUSTO."},
        BadFileCase{"ColumnAdded",
                    [](const std::string& Export) {
                        // Only the header grows, to 13 titles; the lines below keep 12 fields, so
                        // the header has to be judged before them.
                        return ReplaceFirst(Export, "TOT.PREÇO CUSTO", "TOT.PREÇO CUSTO;DIF. ESTOQUE");
                    },
                    "é uma exportação de outras colunas ou de outras filiais (linha 1): a coluna 13, \"DIF. ESTOQUE\", "
                    "está a mais."},
        BadFileCase{"LineCutShort", [](const std::string& Export) { return ReplaceFirst(Export, ";52,00;45,50", ""); },
                    "tem uma linha incompleta (linha 2): 10 de 12 campos."},
        BadFileCase{"LineTooLong", [](const std::string& Export) { return ReplaceFirst(Export, ";52,00", ";7;52,00"); },
                    "tem campos demais (linha 2): 13 campos, e a exportação tem 12."},
        BadFileCase{"FileCut", [](const std::string& Export) { return Export.substr(0, Export.size() - 5); },
                    "termina no meio de uma linha (linha 6): o arquivo foi cortado."},
        BadFileCase{"NumberInAnotherLanguage",
                    [](const std::string& Export) { return ReplaceFirst(Export, "7,00", "7.00"); },
                    "tem o número \"7.00\" escrito em outro idioma que o do seu cabeçalho (linha 4, coluna CUSTO): o "
                    "cabeçalho separa os campos com \";\", e então o separador decimal é a vírgula."},
        BadFileCase{"ThousandsMark",
                    [](const std::string& Export) { return ReplaceFirst(Export, "20,00", "1.020,00"); },
                    "tem o número \"1.020,00\" escrito em outro idioma que o do seu cabeçalho (linha 3, coluna CUSTO): "
                    "o cabeçalho separa os campos com \";\", e então o separador decimal é a vírgula."},
        BadFileCase{"TextForANumber",
                    [](const std::string& Export) { return ReplaceFirst(Export, ";KG;7", ";KG;sete"); },
                    "tem \"sete,00\" onde a coluna CUSTO pede um número (linha 4)."},
        BadFileCase{"NoCode", [](const std::string& Export) { return ReplaceFirst(Export, "\n15;", "\n;"); },
                    "tem \"\" onde a coluna CÓDIGO pede um número (linha 5)."},
        BadFileCase{"CodeTwice", [](const std::string& Export) { return ReplaceFirst(Export, "\n15;", "\n10;"); },
                    "tem o código 10 duas vezes (linhas 2 e 5)."},
        BadFileCase{"QuoteNotClosed", [](const std::string& Export) { return ReplaceFirst(Export, "SAL;", "\"SAL;"); },
                    "tem aspas fora do lugar ou sem fechar (linha 5)."},
        BadFileCase{"QuoteInAField", [](const std::string& Export) { return ReplaceFirst(Export, "SAL;", "S\"AL;"); },
                    "tem aspas fora do lugar ou sem fechar (linha 5)."}),
    [](const testing::TestParamInfo<BadFileCase>& Info) { return std::string(Info.param.name); });

TEST_F(StockComparisonTest, AFileOfTwoGigabytesIsRefusedBeforeItIsRead) {
    const fs::path file = folder.Path() / "grande.csv";
    WriteText(file, Exported());
    // Enlarges a valid export to 2^31 bytes, which is 2048 MB, without writing them one by one.
    // The cast is needed because 2 << 30 does not fit in a 32-bit int.
    fs::resize_file(file, std::uintmax_t(2) << 30);
    try {
        ReadStockExport(file, tables.Branches());
        FAIL() << "read";
    } catch (const EExportFileError& error) {
        EXPECT_EQ(error.Message(), "O arquivo \"" + file.string() +
                                       "\" é grande demais para uma comparação: tem 2048 MB, e o limite é 1024 MB.");
    }
}

TEST_F(StockComparisonTest, AnUnreadableFileIsNamedWithTheReason) {
    // The folder and the device both exist, so a check for existence alone would not stop them.
    // The device never reaches an end, so it has to be refused by its kind before anything is
    // read.
    const std::vector<std::pair<fs::path, std::string>> cases{
        {folder.Path() / "nada.csv", "o arquivo não existe"},
        {folder.Path(), "é uma pasta, não um arquivo"},
        {"/dev/zero", "não é um arquivo comum"},
    };
    for (const auto& [file, reason] : cases) {
        try {
            ReadStockExport(file, tables.Branches());
            // Unlike FAIL, this does not return, so the remaining paths are still tried.
            ADD_FAILURE() << file;
        } catch (const EExportFileError& error) {
            EXPECT_EQ(error.Message(), "Não posso ler o arquivo \"" + file.string() + "\": " + reason + ".");
        }
    }
}

TEST_F(StockComparisonTest, ALineBreakInADescriptionCountsInTheLinesNamed) {
    const std::string text =
        ReplaceFirst(ReplaceFirst(Exported(), "AÇÚCAR CRISTAL", "\"AÇÚCAR\nCRISTAL\""), "\n15;", "\n10;");
    try {
        ReadStockExportText(text, "estoque.csv", tables.Branches());
        FAIL() << "read";
    } catch (const EExportFileError& error) {
        EXPECT_EQ(error.Message(), "O arquivo \"estoque.csv\" tem o código 10 duas vezes (linhas 2 e 6).");
    }
}

} // namespace
