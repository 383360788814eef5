#include "stores/Stores.h"

#include "stores/StoreStatements.h"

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

TStores::TStores(const TStoreSettings& Settings) {
    Configure(Central, Settings.Database, Settings.Central);
    Configure(Juazeiro, Settings.Database, Settings.Juazeiro);
    Configure(Crato, Settings.Database, Settings.Crato);
    Configure(SaoPedro, Settings.Database, Settings.SaoPedro);
    Bind(qryProdutos, Central, ProductStatement);
    Bind(qryJuazeiro, Juazeiro, BranchStatement);
    Bind(qryCrato, Crato, BranchStatement);
    Bind(qrySaoPedro, SaoPedro, BranchStatement);
}
