#pragma once

#include "stores/StoreSettings.h"
#include "support/TestProduct.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The four test stores that scripts/teststores.sh runs, reached as root with the settings of the stores.ini the
// script writes. Text given and returned is UTF-8; the server converts it to and from the tables' latin1.
// Every failure raises std::runtime_error.
class TestStores {
public:
    using Store = TTestStore;
    static constexpr const auto& All = AllTestStores;

    TestStores();

    // The account of every store that may only read the product register, with root's password.
    static constexpr const char* ReaderAccount = "oskavet_leitor";

    static std::filesystem::path Script();
    // The net the stores listen on: their addresses are .2 to .5 of it.
    static std::string Net();
    // The store's name for the script: central, juazeiro, crato, saopedro.
    static const char* Name(Store S);

    const std::filesystem::path& SettingsFile() const { return settingsFile_; }
    const TStoreSettings& Settings() const { return settings_; }
    const TStoreSetting& Setting(Store S) const;

    // Runs one or more statements separated by semicolons; results are read and dropped.
    void Exec(Store S, const std::string& Sql) const;
    std::vector<TTestRow> Query(Store S, const std::string& Sql) const;
    // Replaces all rows of the store's cadprod.
    void Load(Store S, const std::vector<TTestProduct>& Rows) const;

    // Restarts the stores that Stores names with exactly the options it gives them, as "teststores.sh serve" takes
    // them ("central,tls saopedro,port=3307"; empty: every store back to plain on 3306). Construct a TestStores
    // afterwards: the stores.ini changes with the stores.
    static void Serve(const std::string& Stores);
    // The throw-away authority's and the stores' certificates that the script makes (ca.pem, other-ca.pem, ...).
    std::filesystem::path CertificatesFolder() const;

    void Stop(Store S) const;
    void Start(Store S) const;
    void Restart(Store S) const;

private:
    void RunScript(const char* Command, Store S) const;
    // The first line the script prints for Command.
    static std::string ScriptLine(const char* Command);

    std::filesystem::path settingsFile_;
    TStoreSettings settings_;
};
