// The branches a stores.ini lists, read from the test stores: one branch, the design's three listed, five and
// sixteen, each added branch in a database of its own on one of the branch servers. The grid, the boxes, the view
// and the unattended exports follow the list.
#include "app/ExitCodes.h"
#include "app/ProgramRun.h"
#include "common/CommandOutput.h"
#include "common/SettingsScope.h"
#include "common/XlsxReader.h"
#include "stock/MoneyTotal.h"
#include "stock/RefreshFixture.h"
#include "stock/StockColumns.h"
#include "stock/StockRefresh.h"
#include "stock/StockView.h"
#include "stores/Stores.h"
#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Store = TestStores::Store;

// WriteSettings puts this in place of one branch's Server and leaves its port, user and password
// right, so the address alone makes that branch fail.
constexpr const char* NowhereServer = "127.0.0.6";
constexpr const char* Locale = "pt_BR.UTF-8";
// Both are exact in binary, so a total times either formats without rounding noise. The rows
// LoadBranch inserts by SQL carry 1 and 1 instead, so the expected money also shows that a
// branch's own prices do not enter the totals.
constexpr double Price = 2.5, Cost = 1.25;
// Product 1 is at every store; product 2 only at the branches of even position; product 3 at none.
constexpr int Everywhere = 1, SomeBranches = 2, Nowhere = 3;
constexpr double CentralStock = 10;

// One list of branches to test. The order of Sections matters: a section's position fixes its grid
// column, its stock and, for an added branch, its server and database.
struct TListCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold just
    // letters, digits or underscores.
    const char* Name;
    std::vector<std::string> Sections;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const TListCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The three design branches and then Loja4 to Loja16, 3 + 13 = 16. The number in a name is its
// position plus one, so Loja4, at position 3, lives in oskavet_filial4.
std::vector<std::string> SixteenSections() {
    std::vector<std::string> sections{"Crato", "Juazeiro", "SaoPedro"};
    for (int branch = 4; branch <= 16; ++branch)
        sections.push_back("Loja" + std::to_string(branch));
    return sections;
}

// OneBranch lists an added branch and none of the design's, so nothing may depend on a design
// branch being there. FiveBranches puts two added ones after the three: Barbalha at position 3 and
// Iguatu at 4.
const TListCase ListCases[] = {
    {"OneBranch", {"Barbalha"}},
    {"TheDesignsThreeListed", {"Crato", "Juazeiro", "SaoPedro"}},
    {"FiveBranches", {"Crato", "Juazeiro", "SaoPedro", "Barbalha", "Iguatu"}},
    {"SixteenBranches", SixteenSections()},
};

// Decides in LoadBranch between the store's own table and a separate database, and in
// WriteSettings whether a Database= line is needed. It must name the same sections as ServerOf, or
// rows would be loaded in one place and read from another.
bool DesignSection(const std::string& Section) {
    return Section == "Crato" || Section == "Juazeiro" || Section == "SaoPedro";
}

// A design branch on its own server and database; an added one on a branch server, in a database of its own.
Store ServerOf(const std::string& Section, size_t Position) {
    if (Section == "Crato") return Store::Crato;
    if (Section == "Juazeiro") return Store::Juazeiro;
    if (Section == "SaoPedro") return Store::SaoPedro;
    // The remainder spreads the added branches over the servers. In the list of sixteen, positions
    // 3, 6, 9, 12 and 15 fall on Juazeiro's server, so five branches there differ by database name
    // alone.
    constexpr Store servers[] = {Store::Juazeiro, Store::Crato, Store::SaoPedro};
    return servers[Position % 3];
}

// The name follows the position and not the section: Barbalha is oskavet_filial1 when it is listed
// alone and oskavet_filial4 in the list of five.
std::string DatabaseOf(size_t Position) {
    return "oskavet_filial" + std::to_string(Position + 1);
}

// The stock branch Position holds of product 1: a number of its own, so that a misplaced column shows.
double BranchStock(size_t Position) {
    // Counting from 1 keeps a branch's stock apart from zero, so the first branch still adds to
    // the total.
    return static_cast<double>(Position + 1);
}

// Fills the test stores to match the case's list before each test. The tests then write a
// stores.ini for the same list and read it either in this process, through TListRefresh, or with
// the built program. Loading and settings both go through ServerOf and DatabaseOf, which is what
// keeps them pointing at the same tables.
class BranchListTest : public ::testing::TestWithParam<TListCase> {
protected:
    void SetUp() override {
        // The descriptions the tests look for come from these rows; the branches' rows all say X.
        // MILHO has a stock of 0 here and no row at a branch, yet it must still get a grid row.
        stores.Load(Store::Central, {Product(Everywhere, "ARROZ", CentralStock), Product(SomeBranches, "FEIJAO", 4),
                                     Product(Nowhere, "MILHO", 0)});
        // Every branch server is loaded with no products first, whether or not the case lists its
        // design branch. In OneBranch none of the three is listed, though Barbalha's database sits
        // on Juazeiro's server.
        for (const Store store : {Store::Juazeiro, Store::Crato, Store::SaoPedro})
            stores.Load(store, {});
        for (size_t position = 0; position < Sections().size(); ++position)
            LoadBranch(position);
    }

    const std::vector<std::string>& Sections() const { return GetParam().Sections; }

    // The order of the values is that of the columns in LoadBranch's INSERT: code, description,
    // unit, price, cost, stock and the excluido mark.
    static TTestProduct Product(int Code, const char* Description, double Stock) {
        return {Code, Description, "UN", Price, Cost, Stock, "N"};
    }

    std::vector<TTestProduct> BranchRows(size_t Position) const {
        std::vector<TTestProduct> rows{Product(Everywhere, "X", BranchStock(Position))};
        // Positions 0, 2, 4 and so on hold one unit of product 2, so three of five branches have
        // it and the other two count as lacking it.
        if (Position % 2 == 0) rows.push_back(Product(SomeBranches, "X", 1));
        return rows;
    }

    // A design branch is loaded as a test store; an added one gets its table built and filled by
    // SQL on the server it shares.
    void LoadBranch(size_t Position) const {
        const std::string& section = Sections()[Position];
        const Store server = ServerOf(section, Position);
        if (DesignSection(section)) return stores.Load(server, BranchRows(Position));
        const std::string table = DatabaseOf(Position) + ".cadprod";
        // The database may be left from another case: oskavet_filial4 on Juazeiro's server serves
        // both the list of five and that of sixteen. IF NOT EXISTS lets it stay, and TRUNCATE
        // clears the old rows before the new ones go in. LIKE copies the columns of the server's
        // own cadprod, which must exist by then.
        std::string sql = "CREATE DATABASE IF NOT EXISTS " + DatabaseOf(Position) + "; CREATE TABLE IF NOT EXISTS " +
                          table + " LIKE oskavet.cadprod; TRUNCATE TABLE " + table + "; INSERT INTO " + table +
                          " (codprod, descricao, und, punit, pcusto, qtestoque, excluido) VALUES ";
        const auto rows = BranchRows(Position);
        // Builds one VALUES list with a comma before every row but the first. Product gives each
        // row a stock, so the dereference has a value to read.
        for (size_t row = 0; row < rows.size(); ++row)
            sql += (row ? ", (" : "(") + std::to_string(rows[row].codprod) + ", 'X', 'UN', 1, 1, " +
                   std::to_string(*rows[row].qtestoque) + ", 'N')";
        stores.Exec(server, sql);
    }

    // The file: Branches= lists the sections; Down, when given, is a branch where no store listens.
    fs::path WriteSettings(std::optional<size_t> Down = {}) const {
        // This Database= is the one the design branches use; the sections of added branches name
        // their own further down.
        std::string text = "[Stores]\nDatabase=oskavet\nBranches=";
        for (size_t position = 0; position < Sections().size(); ++position)
            text += (position ? "," : "") + Sections()[position];
        // The central store has its section but is not in Branches=, which lists branches alone.
        text += "\n" + Section("Central", stores.Setting(Store::Central));
        for (size_t position = 0; position < Sections().size(); ++position) {
            const std::string& section = Sections()[position];
            // A copy, so moving the server below changes the file and not what the fixture holds.
            TStoreSetting setting = stores.Setting(ServerOf(section, position));
            // An empty Down equals no position, so without it all branches keep their real
            // servers.
            if (Down == position) setting.Server = NowhereServer;
            text += Section(section, setting);
            // Section ends with a line break and the next header is not yet written, so this line
            // still belongs to the branch's section.
            if (!DesignSection(section)) text += "Database=" + DatabaseOf(position) + "\n";
        }
        const fs::path file = folder.Path() / "stores.ini";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the mode is set. The mode must be private: the program refuses settings that other users
        // can read.
        std::ofstream(file) << text;
        ::chmod(file.c_str(), 0600);
        return file;
    }

    static std::string Section(const std::string& Name, const TStoreSetting& Setting) {
        return "[" + Name + "]\nServer=" + Setting.Server + "\nPort=" + std::to_string(Setting.Port) +
               "\nUser=" + Setting.User + "\nPassword=" + Setting.Password + "\n";
    }

    // The branches' names as the settings give them, in the list's order.
    std::vector<std::string> Names(const TStockBranches& Branches) const {
        std::vector<std::string> names;
        for (const auto& branch : Branches.Columns())
            names.push_back(branch.Name);
        return names;
    }

    // Seven fixed titles, one per branch in list order, then two totals. The title of branch
    // Position is therefore at index 7 + Position, which the grid test counts on.
    std::vector<std::string> ExpectedTitles() const {
        std::vector<std::string> titles{"CÓDIGO", "DESCRIÇÃO", "UND", "CUSTO", "PREÇO", "ESTOQUE", "CENTRAL"};
        // São Pedro's title is spelled out here because its section name lacks the accent and the
        // space; the other titles come from BranchTitle.
        for (const auto& section : Sections())
            titles.push_back(section == "SaoPedro" ? "SÃO PEDRO" : BranchTitle(section));
        titles.push_back("TOT.PREÇO VENDA");
        titles.push_back("TOT.PREÇO CUSTO");
        return titles;
    }

    // Product 1's total: the central store's stock and every branch's but the one down.
    double EverywhereTotal(std::optional<size_t> Down = {}) const {
        double total = CentralStock;
        // With five branches the total is 10 + 1 + 2 + 3 + 4 + 5 = 25, and with position 2 down it
        // is 22. An empty Down differs from every position, so nothing is left out.
        for (size_t position = 0; position < Sections().size(); ++position)
            if (Down != position) total += BranchStock(position);
        return total;
    }

    static std::string Money(double Value) { return FormatFloat(MoneyFormat, Value, FormatSettings()); }

    // Declared first, so it is made before the other members and outlives them. Money and the
    // grid's cells read the settings in force, and both must see the same ones to compare as text.
    TSettingsScope format{Brazilian};
    TestStores stores;
    TTempDir folder;
};

// The refresh of the stores the file lists, with what it was asked to show.
struct TListRefresh {
    // The tables' columns and the stores' queries come from the same settings, so a branch has the
    // same place in both.
    explicit TListRefresh(const TStoreSettings& Settings) : tables(BranchesOf(Settings)), shop(Settings) {}

    void Run() { RefreshStock(tables, shop.Queries(), host); }

    // Row RecNo's cell of the column titled Title.
    std::string Cell(int RecNo, const std::string& Title) {
        // RecNo counts from 1. Title must be a column of these tables' branches, since the field
        // found for it is dereferenced at once, and the scope has to live until the text has been
        // taken.
        const TDataSet::TDisplayScope scope(tables.memEstoque, RecNo);
        return tables.memEstoque.FieldByName(*StockColumnField(Title, tables.Branches()))->DisplayText();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host.boxes)
            texts.push_back(box.text);
        return texts;
    }

    TStockTables tables;
    TStores shop;
    // Keeps what the refresh told its host: the boxes, the unread branches, the two grand totals
    // and the summary.
    RecordingHost host;
};

TEST_P(BranchListTest, TheGridHasAColumnPerBranchAndSumsEveryStore) {
    TListRefresh refresh(LoadStoreSettings(WriteSettings()));
    std::vector<std::string> titles;
    for (const auto& column : StockColumns(refresh.tables.Branches()))
        titles.push_back(column.Title);
    // Compared before Run, which shows that the columns come from the settings alone and need no
    // store to be read.
    EXPECT_EQ(titles, ExpectedTitles());

    refresh.Run();
    EXPECT_TRUE(refresh.host.boxes.empty());
    ASSERT_EQ(refresh.tables.memEstoque.RecordCount(), 3);
    // By description: ARROZ, FEIJAO, MILHO.
    const double total = EverywhereTotal();
    // The smallest total is 11, for one branch, so plain digits match the grid, which pads numbers
    // below ten with a zero.
    EXPECT_EQ(refresh.Cell(1, "ESTOQUE"), std::to_string(static_cast<int>(total)));
    EXPECT_EQ(refresh.Cell(1, "TOT.PREÇO VENDA"), Money(total * Price));
    EXPECT_EQ(refresh.Cell(1, "TOT.PREÇO CUSTO"), Money(total * Cost));
    for (size_t position = 0; position < Sections().size(); ++position) {
        const std::string title = ExpectedTitles()[7 + position];
        // The mask gives at least two digits: branch 3 shows 03 and branch 16 shows 16.
        EXPECT_EQ(refresh.Cell(1, title), FormatFloat("00", BranchStock(position), FormatSettings())) << title;
        EXPECT_EQ(refresh.Cell(2, title), position % 2 == 0 ? "01" : "") << title;
        EXPECT_EQ(refresh.Cell(3, title), "") << title;
    }
    // The branches at even positions number half the list rounded up: 1, 2, 3 and 8 for the four
    // cases. The cast keeps 5 / 2 from becoming 2 before the rounding. MILHO adds nothing, so
    // these two products make the grand totals.
    const double feijao = 4 + std::ceil(static_cast<double>(Sections().size()) / 2);
    EXPECT_EQ(refresh.host.cost, Money((total + feijao) * Cost));
    EXPECT_EQ(refresh.host.sale, Money((total + feijao) * Price));
    // Stops the test here if there is no summary, as the next lines dereference it.
    ASSERT_TRUE(refresh.host.summary);
    ASSERT_EQ(refresh.host.summary->Branches.size(), Sections().size());
    for (size_t position = 0; position < Sections().size(); ++position)
        EXPECT_EQ(refresh.host.summary->Branches[position].Branch, Names(refresh.tables.Branches())[position]);
}

TEST_P(BranchListTest, ABranchDownAmongThemIsWarnedMarkedAndTheOthersRead) {
    // The middle branch is a different kind in each case: Barbalha alone, Juazeiro of three, São
    // Pedro of five and Loja9 of sixteen. Both fixed design texts and the general one are met this
    // way.
    const size_t down = Sections().size() / 2;
    TListRefresh refresh(LoadStoreSettings(WriteSettings(down)));
    refresh.Run();
    const TStockBranch& branch = refresh.tables.Branches().Columns()[down];
    // The design's branches keep their boxes, São Pedro's included.
    const std::map<std::string, std::string> designBoxes{{"Crato", "Não posso conectar em Crato"},
                                                         {"Juazeiro", "Não posso conectar em Juazeiro"},
                                                         {"SaoPedro", "Não posso conectar em Juazeiro - São Pedro"}};
    const auto design = designBoxes.find(Sections()[down]);
    const std::string expectedBox =
        design != designBoxes.end() ? design->second : "Não posso conectar em " + branch.Name;
    // Comparing the whole list shows that one failed branch gives one box and that the others give
    // none.
    EXPECT_EQ(refresh.Boxes(), std::vector<std::string>{expectedBox});
    ASSERT_EQ(refresh.host.unread.size(), 1U);
    EXPECT_EQ(refresh.host.unread[0].FieldName, branch.FieldName);
    // With the only branch down, the central stock of 10 is left, still two digits.
    EXPECT_EQ(refresh.Cell(1, "ESTOQUE"), std::to_string(static_cast<int>(EverywhereTotal(down))));
    EXPECT_EQ(refresh.Cell(1, branch.Title), "");
    for (size_t position = 0; position < Sections().size(); ++position) {
        if (position == down) continue;
        EXPECT_NE(refresh.Cell(1, refresh.tables.Branches().Columns()[position].Title), "") << position;
    }
}

TEST_P(BranchListTest, TheMissingFilterAndASortFollowTheBranchesRead) {
    TListRefresh refresh(LoadStoreSettings(WriteSettings()));
    refresh.Run();
    TStockView view(refresh.tables);
    const auto& branches = refresh.tables.Branches();
    // The empty set says that no branch went unread, so a blank cell counts as a product missing
    // there and not as a branch nobody could ask.
    view.SetReadBranches(BranchFieldsRead(branches, {}));
    TStockFilter missing;
    missing.Missing = true;
    view.Apply(std::nullopt, missing);
    // FEIJAO lacks at the odd branches, when there are any; MILHO lacks everywhere.
    EXPECT_EQ(view.Shown(), Sections().size() > 1 ? 2 : 1);
    // Sorted by the last branch's column, descending: the products it holds first, by their stock there.
    view.Apply(TStockSort{branches.Columns().back().FieldName, TSortDirection::Descending}, {});
    // The empty filter brings all three rows back, so row 3 exists. With one branch, ARROZ and
    // FEIJAO both hold 1 there, and the tie must leave ARROZ first. With sixteen, the last
    // position is odd, so FEIJAO and MILHO are both absent there and MILHO must still come last.
    EXPECT_EQ(refresh.Cell(1, "DESCRIÇÃO"), "ARROZ");
    EXPECT_EQ(refresh.Cell(3, "DESCRIÇÃO"), "MILHO");
}

TEST_P(BranchListTest, TheUnattendedExportsTitleEveryBranchAndExitWithTheBranchCodeWhenOneIsDown) {
    const fs::path csv = folder.Path() / "estoque.csv", xlsx = folder.Path() / "estoque.xlsx",
                   pdf = folder.Path() / "estoque.pdf";
    // The last listed branch is the one down, so the files must still carry its title although no
    // stock came from it. The state folder is the test's own, which gives the run a fresh log.
    const TProgramRun run = RunProgram({"--config", WriteSettings(Sections().size() - 1).string(), "--export-csv",
                                        csv.string(), "--export-xlsx", xlsx.string(), "--export-pdf", pdf.string()},
                                       {{"LC_ALL", Locale}, {"XDG_STATE_HOME", (folder.Path() / "state").string()}});
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::BranchUnread)) << run.Err;
    const std::vector<std::string> titles = ExpectedTitles();
    std::string titleLine;
    // The byte-order mark stands before the first title and a semicolon before each of the others.
    // No title holds a semicolon or a quote, so joining them plainly gives the export's line.
    for (size_t column = 0; column < titles.size(); ++column)
        titleLine += (column ? ";" : "\xEF\xBB\xBF") + titles[column];
    const std::string text = FileText(csv);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), titleLine);
    const auto sheet = ReadXlsx(xlsx);
    for (size_t column = 0; column < titles.size(); ++column) {
        // One letter is enough: sixteen branches make 7 + 16 + 2 = 25 columns, A to Y.
        const std::string cell = "Estoque!" + std::string(1, static_cast<char>('A' + column)) + "1";
        EXPECT_EQ(sheet.at(cell), "s:" + titles[column]) << cell;
    }
    // F is ESTOQUE, the sixth column, and row 2 is ARROZ. Sixteen branches with the last down give
    // 10 + 120 = 130.
    EXPECT_EQ(sheet.at("Estoque!F2"), "n:" + std::to_string(static_cast<int>(EverywhereTotal(Sections().size() - 1))));
    // The log tells the branches in the list's order, then the central store.
    const std::string log = FileText(folder.Path() / "state" / "oskavet" / "refresh.log");
    size_t from = 0;
    for (size_t position = 0; position < Sections().size(); ++position) {
        const std::string& section = Sections()[position];
        const std::string name = section == "SaoPedro" ? "São Pedro" : section;
        // Each search starts after the previous match, so a branch logged out of the list's order
        // is not found. The last one must be told as unread.
        const size_t at = log.find("; " + name + (position + 1 == Sections().size() ? " não lida " : " lida "), from);
        ASSERT_NE(at, std::string::npos) << name << "\n" << log;
        from = at + 1;
    }
    EXPECT_NE(log.find("; Central lida ", from), std::string::npos) << log;
    // Only the first word of a title is looked for below, such as TOT.PREÇO, so a title broken
    // over two lines on the page still matches.
    const std::string pages = CommandOutput("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' - 2>&1");
    for (const auto& title : titles)
        EXPECT_NE(pages.find(title.substr(0, title.find(' '))), std::string::npos) << title << "\n" << pages;
}

INSTANTIATE_TEST_SUITE_P(Branches, BranchListTest, ::testing::ValuesIn(ListCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
