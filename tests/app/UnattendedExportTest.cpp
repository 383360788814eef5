#include "app/ExitCodes.h"
#include "app/ProgramRun.h"
#include "common/SettingsScope.h"
#include "stock/CsvExport.h"
#include "stock/StockRefresh.h"
#include "stores/Stores.h"
#include "support/TestStores.h"
#include "window/StockGridColumns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

using Store = TestStores::Store;

// An address where no store listens: a connection there is refused at once.
constexpr const char* NowhereServer = "127.0.0.6";
constexpr const char* Locale = "pt_BR.UTF-8";

TTestProduct Product(int Code, const char* Description, double Stock) {
    return {Code, Description, "UN", 2.5, 1.25, Stock, "N"};
}

// A refresh that shows nothing, as the reference export of the same data needs.
class TSilentHost : public TStockRefreshHost {
    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string&) override {}
    void SetSaleTotal(const std::string&) override {}
    int MessageBox(const std::string&, const std::string&, int) override { return 1; }
    void ProcessMessages() override {}
};

class UnattendedExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        stores.Load(Store::Central, {Product(1, "ARROZ; TIPO 1", 10), Product(2, "FEIJÃO \"CARIOCA\"", 3)});
        stores.Load(Store::Juazeiro, {Product(1, "X", 2)});
        stores.Load(Store::Crato, {Product(1, "X", 4), Product(2, "X", 5)});
        stores.Load(Store::SaoPedro, {Product(2, "X", 6)});
    }

    // A settings file for the test stores, with the named store's server moved to where nothing listens.
    fs::path WriteSettings(std::optional<Store> Down = std::nullopt, mode_t Mode = 0600) {
        return WriteSettings(
            [Down](Store S, TStoreSetting& Setting) {
                if (Down == S) Setting.Server = NowhereServer;
            },
            Mode);
    }

    // A settings file for the test stores, each store's setting as Change leaves it.
    fs::path WriteSettings(const std::function<void(Store, TStoreSetting&)>& Change, mode_t Mode = 0600) {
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
            passwords.push_back(setting.Password);
        }
        const fs::path file = folder.Path() / "stores.ini";
        std::ofstream(file) << text;
        ::chmod(file.c_str(), Mode);
        return file;
    }

    TProgramRun Export(const fs::path& Settings, const fs::path& Target, std::vector<std::string> More = {}) {
        std::vector<std::string> arguments{"--config", Settings.string(), "--export-csv", Target.string()};
        arguments.insert(arguments.end(), More.begin(), More.end());
        return RunProgram(arguments, {{"LC_ALL", Locale}, {"XDG_STATE_HOME", (folder.Path() / "state").string()}});
    }

    // The same stores read in this process and written by the window's export code.
    std::string ReferenceExport() {
        const TSettingsScope numbers(LocaleFormatSettings(Locale));
        TStores shop(stores.Settings());
        TStockTables tables;
        TSilentHost host;
        RefreshStock(tables, shop.Queries(), host);
        const fs::path file = folder.Path() / "reference.csv";
        ExportCsv(file, TTableCells(tables.memEstoque, StockTableColumns()), FormatSettings(),
                  [](int) { return true; });
        return FileText(file);
    }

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
    EXPECT_EQ(written, ReferenceExport());
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF"
                                    "CÓDIGO;DESCRIÇÃO;"))
        << written;
    EXPECT_NE(written.find("\"ARROZ; TIPO 1\""), std::string::npos) << written;
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    for (const char* store : {"Juazeiro lida", "Crato lida", "São Pedro lida", "Central lida"})
        EXPECT_NE(log.find(store), std::string::npos) << log;
    EXPECT_NE(log.find("; 2 produtos; "), std::string::npos) << log;
    EXPECT_EQ(log.find(stores.Setting(Store::Central).Password), std::string::npos) << log;
}

TEST_F(UnattendedExportTest, ALogThatCannotBeWrittenStopsNothing) {
    const fs::path target = folder.Path() / "estoque.csv";
    std::ofstream(folder.Path() / "state") << "a file where the folder should be";
    const TProgramRun run = Export(WriteSettings(), target);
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

TEST_P(BranchDownTest, WritesTheRestWarnsAndExitsThree) {
    const TBranchDownCase& c = GetParam();
    const fs::path target = folder.Path() / "estoque.csv";
    const TProgramRun run = Export(WriteSettings(c.Down), target, c.More);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::BranchUnread)) << run.Err;
    EXPECT_EQ(run.Err, c.Warning);
    // Crato's column (CRATO, the eighth) is empty in both rows; the others keep their stock.
    const std::string written = FileText(target);
    EXPECT_NE(written.find(";10;;02;;"), std::string::npos) << written;
    EXPECT_NE(written.find(";03;;;06;"), std::string::npos) << written;
    EXPECT_NE(Log().find("; Crato não lida "), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    UnattendedExport, BranchDownTest,
    ::testing::Values(TBranchDownCase{"Warned", Store::Crato, "Atenção: Não posso conectar em Crato\n", {}},
                      TBranchDownCase{"Quiet", Store::Crato, "", {"--quiet"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(UnattendedExportTest, CentralDownWritesNothingAndLeavesTheOlderFile) {
    const fs::path target = folder.Path() / "estoque.csv";
    std::ofstream(target) << "older";
    const TProgramRun run = Export(WriteSettings(Store::Central), target, {"--quiet"});
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::CentralFailed)) << run.Err;
    // An error is told even when quiet.
    EXPECT_TRUE(run.Err.starts_with("Oskavet: ")) << run.Err;
    EXPECT_NE(run.Err.find("127.0.0.6"), std::string::npos) << run.Err;
    EXPECT_EQ(FileText(target), "older");
    EXPECT_NE(Log().find("; Central não lida "), std::string::npos) << Log();
    EXPECT_NE(Log().find("; interrompida: "), std::string::npos) << Log();
    // Nor a file being written aside.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(UnattendedExportTest, AFolderThatDoesNotExistExitsFour) {
    const TProgramRun run = Export(WriteSettings(), folder.Path() / "nenhuma" / "estoque.csv");
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::NotWritten)) << run.Err;
    EXPECT_NE(run.Err.find("Oskavet: Não foi possível gravar o arquivo"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("a pasta não existe"), std::string::npos) << run.Err;
}

struct TLoginRefusedCase {
    const char* Name;
    Store Refused;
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
    const fs::path settings = WriteSettings([&c](Store S, TStoreSetting& Setting) {
        if (S != c.Refused) return;
        if (c.User) Setting.User = c.User;
        if (c.Password) Setting.Password = c.Password;
    });
    const TProgramRun run = Export(settings, folder.Path() / "estoque.csv", {"--quiet"});
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Exit)) << run.Err;
    const std::string log = Log();
    EXPECT_NE(log.find(std::string("; ") + c.Section + " não lida "), std::string::npos) << log;
    EXPECT_NE(log.find("Access denied for user '"), std::string::npos) << log;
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

struct TSettingsCase {
    const char* Name;
    bool Exists;
    mode_t Mode;
    const char* Told;
};

class ConfigTest : public UnattendedExportTest, public ::testing::WithParamInterface<TSettingsCase> {};

TEST_P(ConfigTest, AnUnreadableSettingsFileIsNamedAndExitsOne) {
    const TSettingsCase& c = GetParam();
    fs::path settings = WriteSettings(std::nullopt, c.Mode);
    if (!c.Exists) settings = folder.Path() / "outro.ini";
    const fs::path target = folder.Path() / "estoque.csv";
    const TProgramRun run = Export(settings, target);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Settings)) << run.Err;
    EXPECT_NE(run.Err.find("'" + settings.string() + "'"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.Told), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find(stores.Setting(Store::Central).Password), std::string::npos);
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(UnattendedExport, ConfigTest,
                         ::testing::Values(TSettingsCase{"Missing", false, 0600, "não pode ser aberto"},
                                           TSettingsCase{"WorldReadable", true, 0644, "qualquer usuário pode lê-lo"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
