/*
 * The tests here open the shop's product query over real connections to served stores and check
 * which TLS settings connect and which are refused, and with what message. The global environment
 * makes the stores available before the first test runs. A test takes settings from the fixture's
 * stores_, changes a copy where needed and builds a TStores from it, so one test's changes to
 * settings do not reach the next. Changes made on the server do outlast a test and have to be
 * undone there.
 */
#include "stores/Stores.h"
#include "support/BoxRecorder.h"
#include "support/ServedStores.h"
#include "support/TestStores.h"

#include "platform/uni/UniErrors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Store = TestStores::Store;

namespace {

// Central requires TLS with a good certificate, Juazeiro with one made out to another name, Crato with an expired
// one; São Pedro offers no TLS and listens on another port.
constexpr const char* servedStores = "central,tls juazeiro,tls=wrongname crato,tls=expired saopedro,port=3307";

const std::vector<std::string> productFields = {"codprod", "descricao", "und", "punit", "pcusto", "qtestoque"};

// Rewinds first, so the result does not depend on where the cursor stood. Rows keep the query's
// order, so comparing two results compares their order too.
std::vector<std::vector<std::string>> ReadAll(TUniQuery& Query) {
    std::vector<std::vector<std::string>> rows;
    for (Query.First(); !Query.Eof(); Query.Next()) {
        auto& row = rows.emplace_back();
        for (const auto& name : productFields)
            row.push_back(Query.FieldByName(name)->AsString());
    }
    return rows;
}

// The failure of Open, which must be an EUniError like every other connection failure.
std::string OpenFailure(TUniQuery& Query) {
    try {
        Query.Open();
    } catch (const EUniError& error) {
        return error.Message();
    }
    // ADD_FAILURE records the failure without leaving the function, so a return value is still
    // needed. An exception of another type is not caught above and ends the test.
    ADD_FAILURE() << "Open did not raise EUniError";
    return "";
}

// Initialising this variable registers the environment before main runs the tests; nothing reads
// it afterwards. GoogleTest owns the object and deletes it.
[[maybe_unused]] testing::Environment* const servedStoresEnvironment =
    testing::AddGlobalTestEnvironment(new TServedStores(servedStores));

class StoreTlsTest : public testing::Test {
protected:
    // Central's connection made from these settings, as the program makes it.
    std::string CentralFailure(const TStoreSettings& Settings) {
        TStores stores(Settings);
        const std::string message = OpenFailure(stores.qryProdutos);
        EXPECT_FALSE(stores.Central.Connected());
        // All the stores' passwords are looked for, not just Central's, because some cases put
        // another store's settings in Central's place. An empty password would be found at
        // position 0 and fail the check.
        for (const auto& store : TestStores::All)
            EXPECT_EQ(message.find(stores_.Setting(store).Password), std::string::npos) << message;
        return message;
    }

    fs::path Certificate(const char* Name) const { return stores_.CertificatesFolder() / Name; }

    // Runs Sql as the store's administrator over its own socket, which no TLS requirement covers.
    void Administer(Store S, const std::string& Sql) const {
        // The quotes keep a script path with spaces in one piece for the shell.
        const std::string command = "'" + TestStores::Script().string() + "' sql " + TestStores::Name(S);
        FILE* pipe = popen(command.c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        std::fputs(Sql.c_str(), pipe);
        // pclose waits for the script to end, so the statement has taken effect before the caller
        // connects again. A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(pclose(pipe), 0) << Sql;
    }

    TestStores stores_;
};

TEST_F(StoreTlsTest, TheServedStoresReadAsTheSettingsFileSays) {
    EXPECT_EQ(stores_.Setting(Store::Central).Tls, TStoreTls::Verify);
    EXPECT_EQ(stores_.Setting(Store::Central).TlsCa, Certificate("ca.pem"));
    EXPECT_EQ(stores_.Setting(Store::SaoPedro).Tls, TStoreTls::Off);
    EXPECT_EQ(stores_.Setting(Store::SaoPedro).Port, 3307);
    EXPECT_EQ(stores_.Setting(Store::Juazeiro).Port, 3306);
}

TEST_F(StoreTlsTest, AVerifiedConnectionReadsTheSameRowsAsAPlainOneOnAnotherPort) {
    const std::vector<TTestProduct> products = {
        {1, "AÇÚCAR CRISTAL 1KG", "KG", 4.99, 3.5, 120, "N"},
        {2, "CAFÉ TORRADO 250G", "UN", 12.5, 9.75, -3, "N"},
        {3, "SABÃO EM PÓ", std::nullopt, std::nullopt, 2, std::nullopt, "N"},
        {4, "EXCLUÍDO", "UN", 1, 1, 1, "S"},
    };
    stores_.Load(Store::Central, products);
    stores_.Load(Store::SaoPedro, products);
    TStores verified(stores_.Settings());
    TStoreSettings plainSettings = stores_.Settings();
    // Central's whole entry is replaced, so the same product query goes to São Pedro's server, on
    // port 3307 and without TLS. That is why both stores were loaded with the full products.
    plainSettings.Central = plainSettings.SaoPedro;
    TStores plain(plainSettings);

    verified.qryProdutos.Open();
    plain.qryProdutos.Open();
    EXPECT_TRUE(verified.Central.Connected());
    // Four products were loaded and the one marked "S" is left out. The count also keeps two empty
    // results from passing as equal below.
    EXPECT_EQ(verified.qryProdutos.RecordCount(), 3);
    EXPECT_EQ(ReadAll(verified.qryProdutos), ReadAll(plain.qryProdutos));
}

TEST_F(StoreTlsTest, ARefreshWarnsOfTheBranchesWhoseTlsFailsAndReadsTheOthers) {
    stores_.Load(Store::Central, {{1, "ARROZ", "KG", 5, 4, 1, "N"}, {2, "FEIJÃO", "KG", 8, 6, 2, "N"}});
    stores_.Load(Store::SaoPedro, {{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 7, "N"}});
    TStores stores(stores_.Settings());
    TStockTables tables;
    TBoxRecorder host;
    RefreshStock(tables, stores.Queries(), host);
    // The boxes come in the order Juazeiro, Crato, and São Pedro adds none.
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"Não posso conectar em Juazeiro", "Não posso conectar em Crato"}));
    EXPECT_EQ(tables.memEstoque.RecordCount(), 2);
    // Locate also moves the cursor to product 1, whose São Pedro stock of 7 is read next.
    EXPECT_TRUE(tables.memEstoque.Locate("codprod", "1"));
    EXPECT_EQ(tables.memEstoqueqt4->AsFloat(), 7);
}

TEST_F(StoreTlsTest, AClientCertificateIsPresentedToAServerThatAsksForOne) {
    // The stores' start-up puts REQUIRE NONE back, should this test end before it does.
    Administer(Store::Central, "ALTER USER 'root'@'127.%' REQUIRE X509;");
    TStoreSettings settings = stores_.Settings();
    // Taken while the settings still lack a client certificate. The connection tried here is gone
    // when CentralFailure returns, so the next one logs in afresh.
    const std::string without = CentralFailure(settings);
    settings.Central.TlsCert = Certificate("client.pem");
    settings.Central.TlsKey = Certificate("client.key");
    TStores stores(settings);
    // EXPECT rather than ASSERT, so that a failed Open still reaches the statement that lifts the
    // requirement.
    EXPECT_NO_THROW(stores.qryProdutos.Open());
    Administer(Store::Central, "ALTER USER 'root'@'127.%' REQUIRE NONE;");
    EXPECT_TRUE(without.starts_with("Access denied for user 'root'@")) << without;
}

TEST_F(StoreTlsTest, TlsOffAgainstAServerThatRequiresItIsRefusedByTheServer) {
    TStoreSettings settings = stores_.Settings();
    settings.Central.Tls = TStoreTls::Off;
    settings.Central.TlsCa.clear();
    const std::string message = CentralFailure(settings);
    // MariaDB answers a plain login where TLS is required as it answers a wrong password.
    EXPECT_TRUE(message.starts_with("Access denied for user 'root'@")) << message;
}

struct TRefusedCase {
    const char* Name;
    std::function<void(TStoreSettings&, const fs::path& Certificates)> Change;
    const char* Failure; // after "recusada: "; %s: the host
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// object's bytes.
void PrintTo(const TRefusedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Each case starts from settings that connect and changes only what should be refused.
const TRefusedCase refusedCases[] = {
    {"WrongAuthority", [](TStoreSettings& S, const fs::path& C) { S.Central.TlsCa = C / "other-ca.pem"; },
     "o certificado do servidor não é de uma autoridade confiável (TlsCa)."},
    {"SystemAuthorities", [](TStoreSettings& S, const fs::path&) { S.Central.TlsCa.clear(); },
     "o certificado do servidor não é de uma autoridade confiável (TlsCa)."},
    {"WrongHostName", [](TStoreSettings& S, const fs::path&) { S.Central = S.Juazeiro; },
     "o certificado do servidor não foi emitido para '%s'."},
    {"ExpiredCertificate", [](TStoreSettings& S, const fs::path&) { S.Central = S.Crato; },
     "o certificado do servidor expirou."},
    {"ServerWithoutTls",
     [](TStoreSettings& S, const fs::path&) {
         // Only the address and password are São Pedro's. Copying the whole entry would also bring
         // its Tls Off, and the client would no longer ask for TLS.
         S.Central.Server = S.SaoPedro.Server;
         S.Central.Password = S.SaoPedro.Password;
         S.Central.Port = S.SaoPedro.Port;
     },
     "o servidor não oferece TLS."},
    {"ClientKeyOfAnotherCertificate",
     [](TStoreSettings& S, const fs::path& C) {
         S.Central.TlsCert = C / "client.pem";
         S.Central.TlsKey = C / "server.key";
     },
     "a chave do cliente (TlsKey) não é a do seu certificado (TlsCert)."},
};

class StoreTlsRefused : public StoreTlsTest, public testing::WithParamInterface<TRefusedCase> {};

TEST_P(StoreTlsRefused, WithOneMessageNamingTheHostAndWhatFailed) {
    TStoreSettings settings = stores_.Settings();
    GetParam().Change(settings, stores_.CertificatesFolder());
    // Read after Change, which may have put another server in Central's place.
    const std::string host = settings.Central.Server;
    std::string failure = GetParam().Failure;
    // Failures without a %s stay as they are; otherwise its two characters give way to the host.
    if (const auto at = failure.find("%s"); at != std::string::npos) failure.replace(at, 2, host);
    EXPECT_EQ(CentralFailure(settings), "Conexão segura (TLS) com o servidor '" + host + "' recusada: " + failure);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, StoreTlsRefused, testing::ValuesIn(refusedCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
