/*
 * Turns loaded settings into configured connections and the queries bound to them. The constructor
 * sets up the central store and the design's three branches, then walks the columns from
 * BranchesOf and collects one query pointer for each. A branch outside the three gets a connection
 * and a query of its own on the way, which added_ owns. Queries() hands out the collected
 * pointers, so they are good only as long as the TStores lives.
 */
#include "stores/Stores.h"

#include "stores/StoreStatements.h"

#include <algorithm>
#include <iterator>

namespace {

void Configure(TUniConnection& Connection, const std::string& Database, const TStoreSetting& Setting) {
    Connection.ProviderName = "MySQL";
    Connection.Port = Setting.Port;
    Connection.ReadTimeout = Setting.ReadTimeout;
    Connection.Compress = Setting.Compress;
    Connection.Username = Setting.User;
    Connection.LoginPrompt = false;
    Connection.Database = Database;
    Connection.Server = Setting.Server;
    Connection.Password = Setting.Password;
    Connection.Tls = {Setting.Tls == TStoreTls::Verify, Setting.TlsCa, Setting.TlsCert, Setting.TlsKey};
}

void Bind(TUniQuery& Query, TUniConnection& Connection, const std::vector<std::string>& Statement) {
    Query.Connection = &Connection;
    Query.SQL = Statement;
}

} // namespace

TStockBranches BranchesOf(const TStoreSettings& Settings) {
    const bool listed = !Settings.Branches.empty();
    std::vector<TBranchNaming> namings;
    const auto name = [&namings, &Settings](std::string_view Section) {
        namings.push_back({std::string(Section), Settings.Branch(Section).Name});
    };
    // Branches=Crato,Iguatu gives those two namings in that order and listed true; without
    // Branches= the design's sections are used and listed is false.
    if (listed)
        std::for_each(Settings.Branches.begin(), Settings.Branches.end(), name);
    else
        std::for_each(std::begin(DesignBranchSections), std::end(DesignBranchSections), name);
    return {namings, listed};
}

TStores::TStores(const TStoreSettings& Settings) {
    Configure(Central, Settings.DatabaseOf(Settings.Central), Settings.Central);
    // The three are configured even when Branches= leaves one out; its query then does not enter
    // branchQueries_.
    Configure(Juazeiro, Settings.DatabaseOf(Settings.Juazeiro), Settings.Juazeiro);
    Configure(Crato, Settings.DatabaseOf(Settings.Crato), Settings.Crato);
    Configure(SaoPedro, Settings.DatabaseOf(Settings.SaoPedro), Settings.SaoPedro);
    Bind(qryProdutos, Central, ProductStatement);
    Bind(qryJuazeiro, Juazeiro, BranchStatement);
    Bind(qryCrato, Crato, BranchStatement);
    Bind(qrySaoPedro, SaoPedro, BranchStatement);
    const TStockBranches branches = BranchesOf(Settings);
    for (const auto& branch : branches.Columns())
        branchQueries_.push_back(&BranchQuery(branch.Section, Settings));
}

// The query of a branch: the design's own for its three, else one made for the section.
TUniQuery& TStores::BranchQuery(const std::string& Section, const TStoreSettings& Settings) {
    if (Section == "Juazeiro") return qryJuazeiro;
    if (Section == "Crato") return qryCrato;
    if (Section == "SaoPedro") return qrySaoPedro;
    // The store is held by pointer so that its address stays put when added_ grows:
    // Query.Connection and branchQueries_ both point into it.
    auto& store = *added_.emplace_back(std::make_unique<TAddedStore>(Section));
    const TStoreSetting& setting = Settings.Branch(Section);
    Configure(store.Connection, Settings.DatabaseOf(setting), setting);
    Bind(store.Query, store.Connection, BranchStatement);
    return store.Query;
}
