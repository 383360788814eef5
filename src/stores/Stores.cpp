#include "stores/Stores.h"

namespace {

const std::vector<std::string> ProductStatement{
    "select codprod,descricao,und,punit,pcusto,qtestoque from cadprod",
    "where excluido='N'",
    "",
    "order by descricao",
};

const std::vector<std::string> BranchStatement{
    "select codprod,qtestoque from cadprod",
    "where excluido='N'",
};

void Configure(TUniConnection& Connection, const std::string& Database, const TStoreSetting& Setting) {
    Connection.ProviderName = "MySQL";
    Connection.Port = Setting.Port;
    Connection.Username = "root";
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
