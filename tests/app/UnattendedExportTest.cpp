/*
 * Runs the program's export with no window against test stores, then checks the exit code,
 * standard error, the refresh log and the files written. The base fixture loads the stores, writes
 * a settings file that can break a chosen store, and starts the program with its log kept in the
 * test's own folder. The same stores, read in this process through the window's export code, give
 * the CSV that the program's file must equal. Later fixtures put another shop in place to try
 * filters, orders, the summary and the alert, and then change it between two runs to try the
 * comparison with an earlier export.
 */
#include "app/ExitCodes.h"
#include "app/ProgramRun.h"
#include "common/CommandOutput.h"
#include "common/SettingsScope.h"
#include "common/XlsxReader.h"
#include "stock/CsvExport.h"
#include "stock/StockColumns.h"
#include "stock/StockRefresh.h"
#include "stores/Stores.h"
#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Store = TestStores::Store;

// An address where no store listens: a connection there is refused at once.
constexpr const char* NowhereServer = "127.0.0.6";
// The program gets this as LC_ALL and the reference export takes its number formats from it. The
// two must agree, or the byte-for-byte comparison of the files fails on the decimal comma.
constexpr const char* Locale = "pt_BR.UTF-8";

// The sale price is 2.5 and the cost 1.25 for each product made here, so an expected total is the
// units times one of them: 30 units give 75 at sale and 37.5 at cost.
TTestProduct Product(int Code, const char* Description, double Stock) {
    return {Code, Description, "UN", 2.5, 1.25, Stock, "N"};
}

// A CSV file as the export writes it: the byte-order mark, then lines ended by CR LF, fields between ';', in
// quotes when they hold one, quotes doubled.
std::vector<std::vector<std::string>> CsvRows(std::string Text) {
    // The mark is three bytes long. Left in place, it would become part of the first title and no
    // comparison with that title would hold.
    if (Text.starts_with("\xEF\xBB\xBF")) Text.erase(0, 3);
    // Starts with one open row, to which fields are added until a CR LF closes it and opens the
    // next.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quoted) {
            // Inside quotes, two quotes in a row stand for one, so the second is skipped. A quote
            // with anything else after it ends the quoted part, and a ';' or a line end met before
            // that is plain text.
            if (c == '"' && i + 1 < Text.size() && Text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            // The exchange hands the field over and leaves an empty one for the next, so ";;"
            // gives an empty field and not a missing one.
            rows.back().push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            // Only CR followed by LF ends a row; either of them alone stays in the field. The last
            // field of a row is stored here, so the text has to end with CR LF, as the export's
            // does.
            rows.back().push_back(std::exchange(field, {}));
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The last CR LF has opened a row that nothing follows, and it is dropped. Empty text gives no
    // rows at all for the same reason.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// The text of a PDF file, as poppler's pdftotext lays out its pages, each run of spaces as one and the letters the
// font joins ("ﬁ") apart again.
std::string PdfText(const fs::path& File) {
    // Standard error is joined to the output so that a complaint from pdftotext shows up in the
    // text a failed check prints.
    const std::string text = CommandOutput("pdftotext -layout -enc UTF-8 '" + File.string() + "' - 2>&1");
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // The joined letter takes three bytes in UTF-8. Two are skipped here and the loop's own
        // step passes the third.
        if (text.compare(i, 3, "\xEF\xAC\x81") == 0) {
            plain += "fi";
            // A space is dropped when the text so far already ends with one. Line breaks stay, so
            // "TOTAL VALOR DE CUSTO", a wide gap and "37,50" can be searched for with single
            // spaces between them.
            i += 2;
        } else if (text[i] != ' ' || !plain.ends_with(' ')) {
            plain += text[i];
        }
    }
    return plain;
}

// "A2", the cell of a sheet's column (from 0) and row (from 1).
std::string CellName(size_t Column, size_t Row) {
    // One letter is enough for columns 0 to 25: column 11 in row 5 is "L5".
    return std::string(1, static_cast<char>('A' + Column)) + std::to_string(Row);
}

// Each row of the sheet "Estoque" holds what the same row of the CSV holds: a text as the same text, a number as the
// same number (the CSV writes it with a decimal comma and the grid's leading zeros), an empty cell as an empty field.
void ExpectSheetHoldsTheCsvRows(const std::map<std::string, std::string>& Sheet,
                                const std::vector<std::vector<std::string>>& Csv) {
    // Walks the CSV and looks up the sheet's cell for each field, with the titles in row 1 of
    // both. ReadXlsx gives a cell as "n:" and its number or "s:" and its text, and this prefix
    // decides how the two are compared.
    for (size_t row = 0; row < Csv.size(); ++row) {
        for (size_t column = 0; column < Csv[row].size(); ++column) {
            const std::string key = "Estoque!" + CellName(column, row + 1);
            const std::string& field = Csv[row][column];
            const auto cell = Sheet.find(key);
            // A cell that is not in the sheet is right only where the CSV has an empty field, as
            // for a product that a store lacks.
            if (cell == Sheet.end()) {
                EXPECT_EQ(field, "") << key;
            } else if (cell->second.starts_with("n:")) {
                // The grid's "02" and the sheet's 2 differ as text but not as numbers, and "1,25"
                // needs a decimal point before it can be read. An empty field against a number
                // cell would make stod throw and so fail the test.
                std::string number = field;
                std::replace(number.begin(), number.end(), ',', '.');
                EXPECT_EQ(std::stod(number), std::stod(cell->second.substr(2))) << key << " " << field;
            } else {
                EXPECT_EQ("s:" + field, cell->second) << key;
            }
        }
    }
    // Past the rows, one blank row, then the totals: nothing of the rows is left over.
    EXPECT_EQ(Sheet.count("Estoque!A" + std::to_string(Csv.size() + 1)), 0u);
}

// A refresh that shows nothing, as the reference export of the same data needs.
class TSilentHost : public TStockRefreshHost {
    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string&) override {}
    void SetSaleTotal(const std::string&) override {}
    // Answers at once, since no one is there to press a button.
    int MessageBox(const std::string&, const std::string&, int) override { return 1; }
    void ProcessMessages() override {}
};

class UnattendedExportTest : public ::testing::Test {
protected:
    // ARROZ has 10 + 2 + 4 = 16 units and FEIJÃO 3 + 5 + 6 = 14, so the 30 units give the totals
    // 37.5 and 75 that FormatsTest expects. The semicolon and the quotes in the names force the
    // CSV to quote them. The branches call every product "X", so a description taken from a branch
    // would show in the file.
    void SetUp() override {
        stores.Load(Store::Central, {Product(1, "ARROZ; TIPO 1", 10), Product(2, "FEIJÃO \"CARIOCA\"", 3)});
        stores.Load(Store::Juazeiro, {Product(1, "X", 2)});
        stores.Load(Store::Crato, {Product(1, "X", 4), Product(2, "X", 5)});
        stores.Load(Store::SaoPedro, {Product(2, "X", 6)});
    }

    // A settings file for the test stores, with the named store's server moved to where nothing listens.
    fs::path WriteSettings(std::optional<Store> Down = std::nullopt, mode_t Mode = 0600,
                           std::optional<Store> WrongPassword = std::nullopt) {
        // An empty optional equals no store, so by default the settings are written as the test
        // stores have them.
        return WriteSettings(
            [this, Down, WrongPassword](Store S, TStoreSetting& Setting) {
                if (Down == S) Setting.Server = NowhereServer;
                if (WrongPassword == S) Setting.Password = WrongPasswordOf(S);
            },
            Mode);
    }

    // A settings file for the test stores, each store's setting as Change leaves it.
    fs::path WriteSettings(const std::function<void(Store, TStoreSetting&)>& Change, mode_t Mode = 0600) {
        // Change works on a copy of each store's setting. The test stores keep their own, and
        // ReferenceExport can still read every store after a file with a broken one was written.
        const TStoreSettings& settings = stores.Settings();
        std::string text = "[Stores]\nDatabase=" + settings.Database + "\n";
        const std::pair<const char*, Store> sections[] = {{"Central", Store::Central},
                                                          {"Juazeiro", Store::Juazeiro},
                                                          {"Crato", Store::Crato},
                                                          {"SaoPedro", Store::SaoPedro}};
        for (const auto& [section, store] : sections) {
            TStoreSetting setting = stores.Setting(store);
            Change(store, setting);
            text += std::string("[") + section + "]\nServer=" + setting.Server + "\nUser=" + setting.User +
                    "\nPassword=" + setting.Password + "\nPort=" + std::to_string(setting.Port) + "\n";
            // Taken after Change, so a wrong password put in by the test is in the list too.
            passwords.push_back(setting.Password);
        }
        const fs::path file = folder.Path() / "stores.ini";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the mode is set and the program starts. The mode is set explicitly because the process's
        // umask would otherwise have a say in it, and the program refuses a file that any user can
        // read.
        std::ofstream(file) << text;
        ::chmod(file.c_str(), Mode);
        return file;
    }

    // Built around the real password, so it surely differs from it, and a search for the real one
    // finds this one as well.
    std::string WrongPasswordOf(Store S) const { return "not-" + stores.Setting(S).Password; }

    // Puts the CSV target ahead of More, and Run then puts --config ahead of both. The vectors are
    // taken by value, so the caller's own arguments stay as they were.
    TProgramRun Export(const fs::path& Settings, const fs::path& Target, std::vector<std::string> More = {}) {
        More.insert(More.begin(), {"--export-csv", Target.string()});
        return Run(Settings, More);
    }

    TProgramRun Run(const fs::path& Settings, std::vector<std::string> Arguments) {
        Arguments.insert(Arguments.begin(), {"--config", Settings.string()});
        // The locale fixes how numbers are written, whatever the machine's own. The state folder
        // takes the refresh log into the test's folder, where Log reads it.
        return RunProgram(Arguments, {{"LC_ALL", Locale}, {"XDG_STATE_HOME", (folder.Path() / "state").string()}});
    }

    // The same stores read in this process and written by the window's export code.
    std::string ReferenceExport() {
        // Has to live until ExportCsv has run, because FormatSettings() is asked for only there.
        const TSettingsScope numbers(LocaleFormatSettings(Locale));
        // Uses the stores' own settings and not the file from WriteSettings, so the reference
        // holds every store even when the program's run had one broken.
        TStores shop(stores.Settings());
        TStockTables tables;
        TSilentHost host;
        // Fills the tables that ExportCsv reads below, so it has to come first.
        RefreshStock(tables, shop.Queries(), host);
        const fs::path file = folder.Path() / "reference.csv";
        // The callback gets the progress, and true lets the export go on to its end.
        ExportCsv(file, TTableCells(tables.memEstoque, StockTableColumns()), FormatSettings(),
                  [](int) { return true; });
        return FileText(file);
    }

    // The log gets one line for each refresh, so counting its line ends tells how often the stores
    // were read.
    std::string Log() const { return FileText(folder.Path() / "state" / "oskavet" / "refresh.log"); }

    TestStores stores;
    TTempDir folder;
    std::vector<std::string> passwords; // every one a settings file of this test holds
};

TEST_F(UnattendedExportTest, WithEveryStoreReadTheFileIsTheWindowsExport) {
    const fs::path target = folder.Path() / "estoque.csv";
    const TProgramRun run = Export(WriteSettings(), target);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::string written = FileText(target);
    // Compared as whole files, so the mark, the quoting, the line ends and the number formats all
    // have to match.
    EXPECT_EQ(written, ReferenceExport());
    // The literal is split after the mark because C is also a hexadecimal digit: in one piece, the
    // last escape would take it in.
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"
                                    "CÓDIGO;DESCRIÇÃO;"))
        << written;
    EXPECT_NE(written.find("\"ARROZ; TIPO 1\""), std::string::npos) << written;
    const std::string log = Log();
    // One line end means one refresh, with every store and the number of products told on the same
    // line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    for (const char* store : {"Juazeiro lida", "Crato lida", "São Pedro lida", "Central lida"})
        EXPECT_NE(log.find(store), std::string::npos) << log;
    EXPECT_NE(log.find("; 2 produtos; "), std::string::npos) << log;
    EXPECT_EQ(log.find(stores.Setting(Store::Central).Password), std::string::npos) << log;
}

TEST_F(UnattendedExportTest, ALogThatCannotBeWrittenStopsNothing) {
    const fs::path target = folder.Path() / "estoque.csv";
    // The program needs "state" as a folder for its log. A plain file of that name makes creating
    // the log fail, while the export's target beside it can still be written.
    std::ofstream(folder.Path() / "state") << "a file where the folder should be";
    const TProgramRun run = Export(WriteSettings(), target);
    // A lost log costs a warning of one line and nothing else: the exit code stays that of a good
    // run, and the file equals the reference.
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    EXPECT_TRUE(run.Err.starts_with("Atenção: Não foi possível gravar o registro das atualizações")) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(FileText(target), ReferenceExport());
}

struct TBranchDownCase {
    const char* Name;
    Store Down;
    const char* Warning;
    std::vector<std::string> More;
};

class BranchDownTest : public UnattendedExportTest, public ::testing::WithParamInterface<TBranchDownCase> {};

// A branch that cannot be read does not stop the export. Its column is left empty, the exit code
// tells of it, and the log keeps the failure. With --quiet the warning goes, but the code and the
// log line stay.
TEST_P(BranchDownTest, WritesTheRestWarnsAndExitsThree) {
    const TBranchDownCase& c = GetParam();
    const fs::path target = folder.Path() / "estoque.csv";
    const TProgramRun run = Export(WriteSettings(c.Down), target, c.More);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::BranchUnread)) << run.Err;
    EXPECT_EQ(run.Err, c.Warning);
    // Crato's column (CRATO, the eighth) is empty in both rows; the others keep their stock.
    const std::string written = FileText(target);
    // ARROZ: 10 at the central store, nothing for the unread Crato, 02 at Juazeiro, and nothing at
    // São Pedro, which has no ARROZ. An unread store and a missing product look alike here, so
    // only the code, the warning and the log tell them apart.
    EXPECT_NE(written.find(";10;;02;;"), std::string::npos) << written;
    // FEIJÃO: 03 at the central store, then Crato unread and Juazeiro without it, then 06 at São
    // Pedro.
    EXPECT_NE(written.find(";03;;;06;"), std::string::npos) << written;
    EXPECT_NE(Log().find("; Crato não lida "), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, BranchDownTest,
    ::testing::Values(TBranchDownCase{"Warned", Store::Crato, "Atenção: Não posso conectar em Crato\n", {}},
                      TBranchDownCase{"Quiet", Store::Crato, "", {"--quiet"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Unlike a branch, the central store is needed for any export at all. When it fails, the run ends
// before the target is touched, so a script still finds the file of an earlier run.
TEST_F(UnattendedExportTest, CentralDownWritesNothingAndLeavesTheOlderFile) {
    const fs::path target = folder.Path() / "estoque.csv";
    // Known text in the target, so that a file emptied or replaced by the failed run would show.
    std::ofstream(target) << "older";
    const TProgramRun run = Export(WriteSettings(Store::Central), target, {"--quiet"});
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::CentralFailed)) << run.Err;
    // An error is told even when quiet.
    EXPECT_TRUE(run.Err.starts_with("Oskavet: ")) << run.Err;
    // The message names the address that refused the connection.
    EXPECT_NE(run.Err.find("127.0.0.6"), std::string::npos) << run.Err;
    EXPECT_EQ(FileText(target), "older");
    // The log tells both which store failed and that the refresh was broken off.
    EXPECT_NE(Log().find("; Central não lida "), std::string::npos) << Log();
    EXPECT_NE(Log().find("; interrompida: "), std::string::npos) << Log();
    // Nor a file being written aside.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(UnattendedExportTest, AFolderThatDoesNotExistExitsFour) {
    // The folder is left uncreated on purpose. The stores can all be read, so the writing alone
    // fails.
    const TProgramRun run = Export(WriteSettings(), folder.Path() / "nenhuma" / "estoque.csv");
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::NotWritten)) << run.Err;
    EXPECT_NE(run.Err.find("Oskavet: Não foi possível gravar o arquivo"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("a pasta não existe"), std::string::npos) << run.Err;
}

// A row changes one thing about one store's login, the user or the password, and a null keeps the
// store's own value.
struct TLoginRefusedCase {
    const char* Name;
    Store Refused;
    // The log writes the name with its accent and space, "São Pedro", where the settings file's
    // section is "SaoPedro".
    const char* Section;  // as the log names the store
    const char* User;     // null: the store's own
    const char* Password; // null: the store's own
    TExitCode Exit;
};

class LoginRefusedTest : public UnattendedExportTest, public ::testing::WithParamInterface<TLoginRefusedCase> {};

// The server refuses the login with its own text, which the log keeps: whatever a store's failure says, no password
// of the settings goes in with it, the refused store's or any other's.
TEST_P(LoginRefusedTest, TheLogTellsTheServersRefusalAndNoPassword) {
    const TLoginRefusedCase& c = GetParam();
    // Leaves the other stores as they are, so the failure can come only from the refused one.
    const fs::path settings = WriteSettings([&c](Store S, TStoreSetting& Setting) {
        if (S != c.Refused) return;
        if (c.User) Setting.User = c.User;
        if (c.Password) Setting.Password = c.Password;
    });
    const TProgramRun run = Export(settings, folder.Path() / "estoque.csv", {"--quiet"});
    // A refused login counts like a store that cannot be reached: at the central store it ends the
    // run, at a branch the rest is still exported.
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Exit)) << run.Err;
    const std::string log = Log();
    EXPECT_NE(log.find(std::string("; ") + c.Section + " não lida "), std::string::npos) << log;
    // This is the database server's own wording. Finding it proves that the refusal reached the
    // log, without which the search for passwords below would prove little.
    EXPECT_NE(log.find("Access denied for user '"), std::string::npos) << log;
    // Covers the passwords of all four stores as the settings file held them, the wrong one of
    // this case included.
    for (const std::string& password : passwords)
        EXPECT_EQ(log.find(password), std::string::npos) << password << " in " << log;
}

INSTANTIATE_TEST_SUITE_P(UnattendedExport, LoginRefusedTest,
                         ::testing::Values(TLoginRefusedCase{"CentralWrongPassword", Store::Central, "Central", nullptr,
                                                             "senha-errada-da-central", TExitCode::CentralFailed},
                                           TLoginRefusedCase{"CentralUnknownUser", Store::Central, "Central", "ninguem",
                                                             nullptr, TExitCode::CentralFailed},
                                           TLoginRefusedCase{"BranchWrongPassword", Store::Crato, "Crato", nullptr,
                                                             "senha-errada-do-crato", TExitCode::BranchUnread},
                                           TLoginRefusedCase{"BranchUnknownUser", Store::SaoPedro, "São Pedro",
                                                             "ninguem", nullptr, TExitCode::BranchUnread}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// When Exists is false, the program is pointed at a name where no file was written.
struct TSettingsCase {
    const char* Name;
    bool Exists;
    mode_t Mode;
    const char* Told;
};

class ConfigTest : public UnattendedExportTest, public ::testing::WithParamInterface<TSettingsCase> {};

TEST_P(ConfigTest, AnUnreadableSettingsFileIsNamedAndExitsOne) {
    const TSettingsCase& c = GetParam();
    // The file is written in either case. For the missing one, the path is then changed to another
    // name in the same folder.
    fs::path settings = WriteSettings(std::nullopt, c.Mode);
    if (!c.Exists) settings = folder.Path() / "outro.ini";
    const fs::path target = folder.Path() / "estoque.csv";
    const TProgramRun run = Export(settings, target);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Settings)) << run.Err;
    // The message quotes the path it was given, so the user can tell which file is meant.
    EXPECT_NE(run.Err.find("'" + settings.string() + "'"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
    // The world-readable file does hold this password, and the refusal must not repeat it.
    EXPECT_EQ(run.Err.find(stores.Setting(Store::Central).Password), std::string::npos);
    // The settings are refused before any target is opened.
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(UnattendedExport, ConfigTest,
                         ::testing::Values(TSettingsCase{"Missing", false, 0600, "não pode ser aberto"},
                                           TSettingsCase{"WorldReadable", true, 0644, "qualquer usuário pode lê-lo"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TFormatsCase {
    const char* Name;
    std::vector<const char*> Options; // each followed by its file, estoque.<extension of the option>
};

class FormatsTest : public UnattendedExportTest, public ::testing::WithParamInterface<TFormatsCase> {};

// Asks for one or more formats in a single run and checks each file against the rows of the
// reference CSV. That works for the cases that write no CSV of their own too.
TEST_P(FormatsTest, EachFileHoldsTheRowsOfOneRefresh) {
    std::vector<std::string> arguments;
    std::map<std::string, fs::path> files;
    for (const char* option : GetParam().Options) {
        // What follows "--export-" is both the key in files and the file's extension:
        // "--export-xlsx" gives "xlsx" and "estoque.xlsx".
        const std::string extension = std::string(option).substr(std::string("--export-").size());
        files[extension] = folder.Path() / ("estoque." + extension);
        arguments.insert(arguments.end(), {option, files[extension].string()});
    }
    const TProgramRun run = Run(WriteSettings(), arguments);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The stores are read once, whatever the files.
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    const std::string reference = ReferenceExport();
    const auto rows = CsvRows(reference);
    // The titles and two products. A wrong count stops the test here, since the cell positions
    // below depend on it.
    ASSERT_EQ(rows.size(), 3u);
    if (files.contains("csv")) {
        EXPECT_EQ(FileText(files["csv"]), reference);
    }
    if (files.contains("xlsx")) {
        const auto sheet = ReadXlsx(files["xlsx"]);
        EXPECT_EQ(sheet.at("#title"), "Estoque consolidado");
        ExpectSheetHoldsTheCsvRows(sheet, rows);
        // The three rows of the CSV fill rows 1 to 3 and row 4 is blank, so the totals start in
        // row 5.
        EXPECT_EQ(sheet.at("Estoque!A5"), "s:TOTAL VALOR DE CUSTO");
        // The totals stand under their own columns: cost in the twelfth, L, and sale in the
        // eleventh, K. The 30 units give 30 × 1.25 = 37.5 and 30 × 2.5 = 75.
        EXPECT_EQ(sheet.at("Estoque!L5"), "n:37.5");
        EXPECT_EQ(sheet.at("Estoque!K6"), "n:75");
    }
    if (files.contains("pdf")) {
        const std::string text = PdfText(files["pdf"]);
        EXPECT_NE(text.find("Estoque consolidado"), std::string::npos) << text;
        EXPECT_NE(text.find("Página 1 de 1"), std::string::npos) << text;
        EXPECT_NE(text.find("TOTAL VALOR DE CUSTO 37,50"), std::string::npos) << text;
        // The rows in the CSV's order, their cells in the columns' order.
        size_t at = 0;
        // Each search starts where the previous cell was found, so a cell that came earlier on the
        // page would not be found again and the order is checked along with the content.
        for (const auto& row : rows) {
            for (const auto& cell : row) {
                // An empty cell leaves nothing on the page to search for.
                if (cell.empty()) continue;
                at = text.find(cell, at);
                // Has to stop the test: with no position found, the next search would have nowhere
                // to start.
                ASSERT_NE(at, std::string::npos) << cell << "\n" << text;
            }
        }
        // No filter was given, so the page must not show a line for one.
        EXPECT_EQ(text.find("Filtro:"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(UnattendedExport, FormatsTest,
                         ::testing::Values(TFormatsCase{"Workbook", {"--export-xlsx"}},
                                           TFormatsCase{"Pdf", {"--export-pdf"}},
                                           TFormatsCase{"AllThree", {"--export-csv", "--export-xlsx", "--export-pdf"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A shop whose stocks give every filter something to keep: Juazeiro lacks CAFÉ and São Pedro lacks ARROZ; AÇÚCAR is
// below zero at the central store and CAFÉ at São Pedro; no total is zero or less.
class ViewedExportTest : public UnattendedExportTest {
protected:
    // Takes the place of the base shop and does not call its SetUp. The totals are ARROZ 16,
    // FEIJÃO 15, AÇÚCAR 1, CAFÉ 7 and SAL 1, together 40 units, which give 50 at cost and 100 at
    // sale. The expected values of the tests below rest on these stocks, so a change here means
    // working them out again.
    void SetUp() override {
        // The negative stock is only at this store for AÇÚCAR. Its branches bring the total back
        // to -2 + 1 + 0 + 2 = 1.
        stores.Load(Store::Central, {Product(1, "ARROZ", 10), Product(2, "FEIJÃO", 3), Product(3, "AÇÚCAR CRISTAL", -2),
                                     Product(4, "CAFÉ", 7), Product(5, "SAL", 0)});
        stores.Load(Store::Juazeiro, {Product(1, "X", 2), Product(2, "X", 1), Product(3, "X", 1), Product(5, "X", 0)});
        stores.Load(Store::Crato, {Product(1, "X", 4), Product(2, "X", 5), Product(3, "X", 0), Product(4, "X", 1),
                                   Product(5, "X", 0)});
        stores.Load(Store::SaoPedro, {Product(2, "X", 6), Product(3, "X", 2), Product(4, "X", -1), Product(5, "X", 1)});
    }

    // Exports all three files with More, and returns the CSV's rows under its titles.
    std::vector<std::vector<std::string>> ExportViewed(const std::vector<std::string>& More, TProgramRun& Ran,
                                                       std::optional<Store> Down = std::nullopt) {
        // The targets come first and More after them, so a case can add filters, an order or a
        // comparison. The run's result goes back through Ran, since the rows are the return value.
        std::vector<std::string> arguments{"--export-csv",  Csv().string(), "--export-xlsx",
                                           Xlsx().string(), "--export-pdf", Pdf().string()};
        arguments.insert(arguments.end(), More.begin(), More.end());
        Ran = Run(WriteSettings(Down), arguments);
        return CsvRows(FileText(Csv()));
    }

    fs::path Csv() const { return folder.Path() / "estoque.csv"; }
    fs::path Xlsx() const { return folder.Path() / "estoque.xlsx"; }
    fs::path Pdf() const { return folder.Path() / "estoque.pdf"; }
};

struct TViewCase {
    const char* Name;
    std::vector<std::string> More;
    std::vector<std::string> Codes; // the rows' codes, in order
    const char* Filter;             // the PDF's line of the filter; empty: none
};

class ViewTest : public ViewedExportTest, public ::testing::WithParamInterface<TViewCase> {};

// The filter and the order have to reach all three files alike. The codes are checked in the CSV,
// and the sheet is then compared with that CSV row by row.
TEST_P(ViewTest, EveryFileHoldsTheRowsTheWindowWouldShowInItsOrder) {
    const TViewCase& c = GetParam();
    TProgramRun run;
    const auto rows = ExportViewed(c.More, run);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    // One more than the codes, for the titles. A wrong count stops the test before the rows are
    // read by index.
    ASSERT_EQ(rows.size(), c.Codes.size() + 1);
    for (size_t row = 0; row < c.Codes.size(); ++row)
        EXPECT_EQ(rows[row + 1][0], c.Codes[row]) << row;
    const auto sheet = ReadXlsx(Xlsx());
    ExpectSheetHoldsTheCsvRows(sheet, rows);
    // The grand totals stay those of every product, as the window's panel shows them.
    const std::string text = PdfText(Pdf());
    // 40 units at 1,25, whatever the filter leaves out.
    EXPECT_NE(text.find("TOTAL VALOR DE CUSTO 50,00"), std::string::npos) << text;
    // An empty text in the case means no filter, and then the page must have no such line at all.
    if (*c.Filter)
        EXPECT_NE(text.find(c.Filter), std::string::npos) << text;
    else
        EXPECT_EQ(text.find("Filtro:"), std::string::npos) << text;
}

// The store's order is by description, from AÇÚCAR (3) to SAL (5). By São Pedro's column the
// stocks run -1, 1, 2, 6, and ARROZ, which that store lacks, comes last in both directions. Two
// filters must both hold: negative keeps 3 and 4, missing keeps 1 and 4, so 4 alone is left.
// Column names are taken in either case, and a text is matched without regard to accents.
INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, ViewTest,
    ::testing::Values(
        TViewCase{"StoreOrder", {}, {"3", "1", "4", "2", "5"}, ""},
        TViewCase{"Missing", {"--filter", "missing"}, {"1", "4"}, "Filtro: Faltando em filial — 2 de 5 produtos"},
        TViewCase{"MissingByTotalDescending",
                  {"--filter", "missing", "--sort", "ESTOQUE:desc"},
                  {"1", "4"},
                  "Filtro: Faltando em filial — 2 de 5 produtos"},
        TViewCase{"BranchColumnAscending", {"--sort", "são pedro"}, {"4", "5", "3", "2", "1"}, ""},
        TViewCase{"BranchColumnDescending", {"--sort", "SÃO PEDRO:desc"}, {"2", "3", "5", "4", "1"}, ""},
        TViewCase{"NegativeAndMissing",
                  {"--filter", "negative", "--filter", "missing"},
                  {"4"},
                  "Filtro: Estoque negativo; Faltando em filial — 1 de 5 produtos"},
        TViewCase{"TextFoldedAsFindFolds", {"--text", "acucar"}, {"3"}, "Filtro: \"acucar\" — 1 de 5 produtos"},
        TViewCase{"TextOfACode", {"--text", "4"}, {"4"}, "Filtro: \"4\" — 1 de 5 produtos"},
        TViewCase{"NoStockKeepsNone", {"--filter", "no-stock"}, {}, "Filtro: Sem estoque — 0 de 5 produtos"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The summary per store, alone or beside another file: worked out by hand from the shop's stocks, at 1,25 a unit at
// cost and 2,50 at sale.
struct TSummaryCase {
    const char* Name;
    std::vector<std::string> More;
    std::optional<Store> Down;
    TExitCode Code;
    std::vector<std::vector<std::string>> Lines; // after the titles
};

class SummaryExportTest : public ViewedExportTest, public ::testing::WithParamInterface<TSummaryCase> {
protected:
    fs::path Summary() const { return folder.Path() / "resumo.csv"; }
};

// The total line is worked out from each product's total and is not the sum of the lines above it.
// The stores' costs add up to 25,00 + 12,50 + 5,00 + 11,25 = 53,75, because a negative stock adds
// no value to its store. The total is 40 × 1,25 = 50,00, because there the negative stocks are set
// off against the other stores' units.
TEST_P(SummaryExportTest, ALinePerStoreInTheGridsOrderThenTheTotal) {
    const TSummaryCase& c = GetParam();
    std::vector<std::string> arguments{"--export-summary", Summary().string(), "--quiet"};
    // LIST stands for the list's file, in the test's own folder.
    for (const std::string& more : c.More)
        arguments.push_back(more == "LIST" ? Csv().string() : more);
    const TProgramRun run = Run(WriteSettings(c.Down), arguments);
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Code)) << run.Err;
    const std::string written = FileText(Summary());
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF")) << written;
    // A copy, because the case itself is const and the titles have to go in front of its lines.
    auto expected = c.Lines;
    expected.insert(expected.begin(), {"LOJA", "COM ESTOQUE", "UNIDADES", "ESTOQUE NEGATIVO", "FALTANDO",
                                       "VALOR DE CUSTO", "VALOR DE VENDA"});
    EXPECT_EQ(CsvRows(written), expected);
    if (std::find(c.More.begin(), c.More.end(), "LIST") != c.More.end()) {
        // The list's titles and its five products.
        EXPECT_EQ(CsvRows(FileText(Csv())).size(), 6u);
    }
    const std::string log = Log();
    // The list and the summary come from one reading of the stores.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// The central store's -2 adds no value; São Pedro lacks ARROZ and Juazeiro CAFÉ.
const std::vector<std::vector<std::string>> EveryProductLines = {{"CENTRAL", "3", "18", "1", "", "25,00", "50,00"},
                                                                 {"CRATO", "3", "10", "0", "0", "12,50", "25,00"},
                                                                 {"JUAZEIRO", "3", "4", "0", "1", "5,00", "10,00"},
                                                                 {"SÃO PEDRO", "3", "8", "1", "1", "11,25", "22,50"},
                                                                 {"TOTAL", "5", "40", "0", "2", "50,00", "100,00"}};

// Filtered keeps ARROZ and CAFÉ, 16 + 7 = 23 units, hence 28,75 at cost. São Pedro has only CAFÉ's
// -1 there, so it shows -1 unit and no value. In BranchDown, Crato's 10 units leave the total, 40
// - 10 = 30, and its count of missing products gives way to "não lida", because a store that was
// not read cannot be said to lack anything.
INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, SummaryExportTest,
    ::testing::Values(TSummaryCase{"EveryProduct", {}, std::nullopt, TExitCode::Done, EveryProductLines},
                      TSummaryCase{"Filtered",
                                   {"--filter", "missing"},
                                   std::nullopt,
                                   TExitCode::Done,
                                   {{"CENTRAL", "2", "17", "0", "", "21,25", "42,50"},
                                    {"CRATO", "2", "5", "0", "0", "6,25", "12,50"},
                                    {"JUAZEIRO", "1", "2", "0", "1", "2,50", "5,00"},
                                    {"SÃO PEDRO", "0", "-1", "1", "1", "0,00", "0,00"},
                                    {"TOTAL", "2", "23", "0", "2", "28,75", "57,50"}}},
                      // Alongside the list, from the same one refresh.
                      TSummaryCase{
                          "WithTheList", {"--export-csv", "LIST"}, std::nullopt, TExitCode::Done, EveryProductLines},
                      TSummaryCase{"BranchDown",
                                   {},
                                   Store::Crato,
                                   TExitCode::BranchUnread,
                                   {{"CENTRAL", "3", "18", "1", "", "25,00", "50,00"},
                                    {"CRATO", "0", "0", "0", "não lida", "0,00", "0,00"},
                                    {"JUAZEIRO", "3", "4", "0", "1", "5,00", "10,00"},
                                    {"SÃO PEDRO", "3", "8", "1", "1", "11,25", "22,50"},
                                    {"TOTAL", "5", "30", "0", "2", "37,50", "75,00"}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The workbook and the PDF carry the same summary: the sheet "Resumo" with numbers as numbers and a chart over them,
// the first page its lines.
TEST_F(ViewedExportTest, TheWorkbookAndThePagesHoldTheSummary) {
    TProgramRun run;
    ExportViewed({}, run);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    const auto sheet = ReadXlsx(Xlsx());
    // The summary comes second, so the list stays the sheet a reader meets first.
    EXPECT_EQ(sheet.at("#sheets"), "Estoque|Resumo");
    EXPECT_EQ(sheet.at("Resumo#charts"), "1");
    EXPECT_EQ(sheet.at("Estoque#charts"), "0");
    EXPECT_EQ(sheet.at("Resumo!A1"), "s:LOJA");
    // With the titles in row 1, the stores take rows 2 to 5 in the grid's order and the total
    // takes row 6.
    EXPECT_EQ(sheet.at("Resumo!A2"), "s:CENTRAL");
    EXPECT_EQ(sheet.at("Resumo!B2"), "n:3");
    // The central store has no count of missing products, so the cell is absent and not zero.
    EXPECT_EQ(sheet.count("Resumo!E2"), 0u);
    // São Pedro lacks one product, ARROZ. Its value beside it is (6 + 2 + 1) × 1.25 = 11.25, with
    // CAFÉ's -1 left out.
    EXPECT_EQ(sheet.at("Resumo!E5"), "n:1");
    EXPECT_EQ(sheet.at("Resumo!F5"), "n:11.25");
    EXPECT_EQ(sheet.at("Resumo!F5#format"), "#,##0.00");
    EXPECT_EQ(sheet.at("Resumo!A6"), "s:TOTAL");
    EXPECT_EQ(sheet.at("Resumo!F6"), "n:50");
    EXPECT_EQ(sheet.at("Resumo!G6"), "n:100");
    const std::string text = PdfText(Pdf());
    // PdfText turns each gap into one space, so the central store's empty field vanishes and its
    // line goes straight from 1 to 25,00.
    for (const char* line : {"LOJA COM ESTOQUE UNIDADES ESTOQUE NEGATIVO FALTANDO VALOR DE CUSTO VALOR DE VENDA",
                             "CENTRAL 3 18 1 25,00 50,00", "CRATO 3 10 0 0 12,50 25,00",
                             "SÃO PEDRO 3 8 1 1 11,25 22,50", "TOTAL 5 40 0 2 50,00 100,00"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(ViewedExportTest, UnderAFilterTheSheetTellsIt) {
    TProgramRun run;
    ExportViewed({"--filter", "missing"}, run);
    const auto sheet = ReadXlsx(Xlsx());
    // The line of the filter takes row 1 and moves everything below it down by one, which puts the
    // total in row 7 and not 6.
    EXPECT_EQ(sheet.at("Resumo!A1"), "s:Filtro: Faltando em filial — 2 de 5 produtos");
    EXPECT_EQ(sheet.at("Resumo!A7"), "s:TOTAL");
    // ARROZ and CAFÉ, 23 units at 1.25. Unlike the grand totals under the list, the summary counts
    // only the rows that the filter keeps.
    EXPECT_EQ(sheet.at("Resumo!F7"), "n:28.75");
}

struct TAlertCase {
    const char* Name;
    std::vector<std::string> More;
    std::optional<Store> Down;
    TExitCode Code;
};

class AlertTest : public ViewedExportTest, public ::testing::WithParamInterface<TAlertCase> {};

// The alert needs both the option and at least one row left by the filter. An unread branch goes
// before it, with or without rows to see.
TEST_P(AlertTest, EndsWithTheFirstCodeThatApplies) {
    const TAlertCase& c = GetParam();
    TProgramRun run;
    ExportViewed(c.More, run, c.Down);
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Code)) << run.Err;
    // An alert or an unread branch changes the code and not the files: all three are still
    // written.
    for (const auto& file : {Csv(), Xlsx(), Pdf()})
        EXPECT_TRUE(fs::exists(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, AlertTest,
    ::testing::Values(TAlertCase{"RowsToSee", {"--filter", "negative", "--alert"}, {}, TExitCode::Alert},
                      TAlertCase{"NothingToSee", {"--filter", "no-stock", "--alert"}, {}, TExitCode::Done},
                      TAlertCase{"RowsWithoutAlert", {"--filter", "negative"}, {}, TExitCode::Done},
                      TAlertCase{"BranchDownOverTheAlert",
                                 {"--filter", "negative", "--alert", "--quiet"},
                                 Store::Crato,
                                 TExitCode::BranchUnread},
                      TAlertCase{"BranchDownWithNothingToSee",
                                 {"--filter", "no-stock", "--alert", "--quiet"},
                                 Store::Crato,
                                 TExitCode::BranchUnread}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With the branch down, two codes apply to the same run, and the test expects the one for the
// unwritten file to win.
struct TUnwrittenCase {
    const char* Name;
    std::optional<Store> Down;
};

class UnwrittenTest : public ViewedExportTest, public ::testing::WithParamInterface<TUnwrittenCase> {};

TEST_P(UnwrittenTest, AFileThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
    // The folder is never created, so the workbook cannot be written while the two other targets
    // can.
    const fs::path missing = folder.Path() / "nenhuma" / "estoque.xlsx";
    const TProgramRun run =
        Run(WriteSettings(GetParam().Down), {"--export-csv", Csv().string(), "--export-xlsx", missing.string(),
                                             "--export-pdf", Pdf().string(), "--alert", "--quiet"});
    // Above the branch and the alert: a file the script counts on is not there.
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::NotWritten)) << run.Err;
    // The whole of standard error: --quiet holds back the warning of the unread branch, so both
    // cases leave the same single line.
    EXPECT_EQ(run.Err,
              "Oskavet: Não foi possível gravar o arquivo \"" + missing.string() + "\": a pasta não existe.\n");
    // The titles and five products. The workbook's failure stops neither the CSV asked for before
    // it nor the PDF asked for after it.
    EXPECT_EQ(CsvRows(FileText(Csv())).size(), 6u);
    EXPECT_NE(PdfText(Pdf()).find("AÇÚCAR CRISTAL"), std::string::npos);
    // The program must not make up for a missing folder by creating it.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

INSTANTIATE_TEST_SUITE_P(UnattendedExport, UnwrittenTest,
                         ::testing::Values(TUnwrittenCase{"EveryStoreRead", std::nullopt},
                                           TUnwrittenCase{"BranchDown", Store::Crato}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A row breaks one store in one way: its server is moved to where nothing listens, or its password
// is replaced.
struct TRefusedCase {
    const char* Name;
    std::optional<Store> Down;
    std::optional<Store> WrongPassword;
    TExitCode Code;
    const char* Err;    // the start of standard error's one line
    const char* Logged; // a part of the refresh log's line beside the store's mark
};

class RefusedTest : public UnattendedExportTest, public ::testing::WithParamInterface<TRefusedCase> {};

// A mail or a journal shows one line per box; the log tells the store's failure, with the server's own text, and
// no password, neither the stores' nor the one that was refused.
TEST_P(RefusedTest, EachBoxIsOneLineAndTheLogHoldsNoPassword) {
    const TRefusedCase& c = GetParam();
    const fs::path target = folder.Path() / "estoque.xlsx";
    // Runs without --quiet, because the warning of an unread branch is one of the lines to be
    // checked.
    const TProgramRun run = Run(WriteSettings(c.Down, 0600, c.WrongPassword), {"--export-xlsx", target.string()});
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Code)) << run.Err;
    EXPECT_TRUE(run.Err.starts_with(c.Err)) << run.Err;
    // One line end, at the end of the one message, even when the failure came with a text from the
    // server.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    const std::string log = Log();
    EXPECT_NE(log.find(c.Logged), std::string::npos) << log;
    // Whichever way the store was broken, the log has to name it: the central store when either
    // field says so, and otherwise Crato.
    EXPECT_NE(
        log.find(c.Down == Store::Central || c.WrongPassword == Store::Central ? "Central não lida" : "Crato não lida"),
        std::string::npos)
        << log;
    // Goes through every store and not just the broken one. Standard error is searched for the
    // wrong passwords too, since it may repeat what the server answered.
    for (const Store store : TestStores::All) {
        EXPECT_EQ(log.find(stores.Setting(store).Password), std::string::npos) << log;
        EXPECT_EQ(log.find(WrongPasswordOf(store)), std::string::npos) << log;
        EXPECT_EQ(run.Err.find(WrongPasswordOf(store)), std::string::npos) << run.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, RefusedTest,
    ::testing::Values(TRefusedCase{"CentralDown", Store::Central, std::nullopt, TExitCode::CentralFailed,
                                   "Oskavet: ", "; Central não lida "},
                      TRefusedCase{"CentralRefusesThePassword", std::nullopt, Store::Central, TExitCode::CentralFailed,
                                   "Oskavet: ", "Access denied for user"},
                      TRefusedCase{"BranchDown", Store::Crato, std::nullopt, TExitCode::BranchUnread,
                                   "Atenção: Não posso conectar em Crato", "; Crato não lida "},
                      TRefusedCase{"BranchRefusesThePassword", std::nullopt, Store::Crato, TExitCode::BranchUnread,
                                   "Atenção: Não posso conectar em Crato", "Access denied for user"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

// A nightly run against the night before's file: the shop of ViewedExportTest exported, then changed.
class CompareExportTest : public ViewedExportTest {
protected:
    fs::path Earlier() const { return folder.Path() / "ontem.csv"; }

    // Has to run before MoveSinceEarlier, so that the file holds the shop as it was. ASSERT_EQ
    // needs a function that returns void, and a failure ends this helper, not the test that called
    // it.
    void ExportEarlier() {
        const TProgramRun run = Export(WriteSettings(), Earlier());
        ASSERT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    }

    // Since the earlier export: ARROZ sold 3 at Crato, FEIJÃO costs more, MILHO came in and SAL went.
    void MoveSinceEarlier() {
        // The central store decides which products are listed. Juazeiro and São Pedro are not
        // loaded again and still have SAL, yet it counts as gone because the central store no
        // longer has it. FEIJÃO's sale price goes from 2.5 to 3.0 with its stocks unchanged.
        stores.Load(Store::Central, {Product(1, "ARROZ", 10),
                                     {2, "FEIJÃO", "UN", 3.0, 1.25, 3, "N"},
                                     Product(3, "AÇÚCAR CRISTAL", -2),
                                     Product(4, "CAFÉ", 7),
                                     Product(6, "MILHO", 4)});
        // ARROZ goes from 4 to 1 here, the only stock of a remaining product that moves.
        stores.Load(Store::Crato, {Product(1, "X", 1), Product(2, "X", 5), Product(3, "X", 0), Product(4, "X", 1)});
    }
};

TEST_F(CompareExportTest, ANightlyRunWritesAndAlertsOnlyWhatChanged) {
    ExportEarlier();
    MoveSinceEarlier();
    TProgramRun run;
    // AÇÚCAR and CAFÉ are the same as before, so the filter leaves them out. The alert then has
    // three changed or new products to tell of.
    const auto rows = ExportViewed({"--compare", Earlier().string(), "--filter", "changed", "--alert"}, run);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Alert)) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The titles, two changed products, a new one and a gone one.
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string> titles = rows[0];
    EXPECT_EQ(titles.back(), "SITUAÇÃO");
    // Finds a field by its title, because the comparison puts columns of differences between the
    // usual ones. A title that is not there gives the index past the end, and at() throws.
    const auto cell = [&](size_t Row, const std::string& Title) {
        return rows[Row].at(static_cast<size_t>(std::find(titles.begin(), titles.end(), Title) - titles.begin()));
    };
    // The products still listed keep the store's order, and the gone one follows them.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"1", "alterado"}, {"2", "alterado"}, {"6", "novo"}, {"5", "saiu"}};
    for (size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(cell(row + 1, "CÓDIGO"), expected[row].first) << row;
        EXPECT_EQ(cell(row + 1, "SITUAÇÃO"), expected[row].second) << row;
    }
    // Crato went from 4 to 1, and no other store moved, so the difference of the total is the same
    // -3.
    EXPECT_EQ(cell(1, "DIF. CRATO"), "-03");
    EXPECT_EQ(cell(1, "DIF. ESTOQUE"), "-03");
    // The stock is the same, so FEIJÃO counts as changed by its price alone.
    EXPECT_EQ(cell(2, "DIF. ESTOQUE"), "00");
    // A new product's difference is its whole stock, counted from nothing.
    EXPECT_EQ(cell(3, "DIF. CENTRAL"), "04");
    // The gone product with the file's row: its stocks, and their loss.
    EXPECT_EQ(cell(4, "DESCRIÇÃO"), "SAL");
    // The stock shown is the earlier file's, and the difference takes it down to zero.
    EXPECT_EQ(cell(4, "SÃO PEDRO"), "01");
    EXPECT_EQ(cell(4, "DIF. SÃO PEDRO"), "-01");

    ExpectSheetHoldsTheCsvRows(ReadXlsx(Xlsx()), rows);
    const std::string text = PdfText(Pdf());
    // The filter's line counts 3 of the 5 products now listed: ARROZ, FEIJÃO and MILHO. SAL is
    // told only in the comparison's part, as "1 saiu".
    EXPECT_NE(text.find("Comparação: 2 alterados, 1 novo, 1 saiu desde \"" + Earlier().string() +
                        "\"; Filtro: "
                        "Alterados — 3 de 5 produtos"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("DIF. TOTAL VALOR DE VENDA"), std::string::npos) << text;
    EXPECT_NE(text.find("saiu"), std::string::npos) << text;
}

TEST_F(CompareExportTest, TheRowsSortByADifferenceAndTheGoneOnesComeLast) {
    ExportEarlier();
    MoveSinceEarlier();
    TProgramRun run;
    const auto rows =
        ExportViewed({"--compare", Earlier().string(), "--filter", "changed", "--sort", "dif. estoque:desc"}, run);
    // There are changed rows, but without --alert they do not change the code.
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    ASSERT_EQ(rows.size(), 5u);
    std::vector<std::string> codes;
    for (size_t row = 1; row < rows.size(); ++row)
        codes.push_back(rows[row][0]);
    // By the difference, MILHO has +4, FEIJÃO 0 and ARROZ -3. SAL has -1 and would stand between
    // the last two, but a gone product is kept after the sorted ones.
    EXPECT_EQ(codes, (std::vector<std::string>{"6", "2", "1", "5"}));
}

// The stores stay as they were between the two runs. The second still writes its file, and --alert
// finds no row to tell of, so the run ends as done.
TEST_F(CompareExportTest, WithNothingChangedTheFileHoldsTheTitlesAlone) {
    ExportEarlier();
    const fs::path target = folder.Path() / "mudou.csv";
    const TProgramRun run =
        Export(WriteSettings(), target, {"--compare", Earlier().string(), "--filter", "changed", "--alert"});
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Done)) << run.Err;
    EXPECT_EQ(CsvRows(FileText(target)).size(), 1u);
}

struct TBadCompareCase {
    const char* Name;
    const char* Text; // the file's; null: none there
    const char* Told; // after the file's name
};

class BadCompareTest : public CompareExportTest, public ::testing::WithParamInterface<TBadCompareCase> {};

// The file to compare with is checked before any target is written, so a bad one leaves none of
// the three. It shares its exit code with a settings file that cannot be read.
TEST_P(BadCompareTest, IsNamedExitsOneAndWritesNothing) {
    const TBadCompareCase& c = GetParam();
    // Written in binary so that the CR LF of the text reaches the file as it stands. A null text
    // leaves no file there.
    if (c.Text) std::ofstream(Earlier(), std::ios::binary) << c.Text;
    TProgramRun run;
    ExportViewed({"--compare", Earlier().string()}, run);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Settings)) << run.Err;
    EXPECT_NE(run.Err.find("\"" + Earlier().string() + "\"" + c.Told), std::string::npos) << run.Err;
    for (const auto& file : {Csv(), Xlsx(), Pdf()})
        EXPECT_FALSE(fs::exists(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, BadCompareTest,
    ::testing::Values(TBadCompareCase{"NotAnExport", "LOJA;PRODUTOS\r\n",
                                      " não é uma exportação do Oskavet (linha 1)."},
                      TBadCompareCase{"Missing", nullptr, ": o arquivo não existe."},
                      TBadCompareCase{"LineCutShort",
                                      "CÓDIGO;DESCRIÇÃO;UND;CUSTO;PREÇO;ESTOQUE;CENTRAL;CRATO;JUAZEIRO;SÃO PEDRO;"
                                      "TOT.PREÇO VENDA;TOT.PREÇO CUSTO\r\n1;ARROZ;UN;1,25\r\n",
                                      " tem uma linha incompleta (linha 2): 4 de 12 campos."}),
    [](const auto& Info) { return std::string(Info.param.Name); });
