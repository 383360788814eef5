#include "stores/Stores.h"
#include "support/LinkRelay.h"
#include "support/TestStores.h"

#include "platform/uni/UniErrors.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace {

using Store = TestStores::Store;
using namespace std::chrono_literals;

// Every store offers TLS with a good certificate and still takes plain connections, so that one store's TLS
// connection can be told from the others' plain ones.
constexpr const char* servedStores = "central,tls=offered juazeiro,tls=offered crato,tls=offered saopedro,tls=offered";

class TServedStores : public testing::Environment {
public:
    void SetUp() override { TestStores::Serve(servedStores); }
    // The other tests find the stores as they always are.
    void TearDown() override { TestStores::Serve(""); }
};

[[maybe_unused]] testing::Environment* const servedStoresEnvironment =
    testing::AddGlobalTestEnvironment(new TServedStores);

// The keys a store's own section may set for its connection, besides where it is and who reads it.
enum class Key { Port, Tls, ReadTimeout, Compress };
constexpr std::array keyNames = {"Port", "Tls", "ReadTimeout", "Compress"};

// Short enough that sleepStatement outlasts it, long enough that the login and the refresh never do.
constexpr int shortReadTimeout = 1;
constexpr const char* sleepStatement = "SELECT SLEEP(2.5)";

TStoreSetting TStoreSettings::*SettingOf(Store S) {
    constexpr std::array settings = {&TStoreSettings::Central, &TStoreSettings::Juazeiro, &TStoreSettings::Crato,
                                     &TStoreSettings::SaoPedro};
    return settings[static_cast<std::size_t>(S)];
}

TUniConnection& ConnectionOf(TStores& Stores, Store S) {
    const std::array connections = {&Stores.Central, &Stores.Juazeiro, &Stores.Crato, &Stores.SaoPedro};
    return *connections[static_cast<std::size_t>(S)];
}

// A value of the session's status, as the server sees the connection.
std::string SessionStatus(TUniConnection& Connection, const std::string& Name) {
    TUniQuery query("qryStatus");
    query.Connection = &Connection;
    query.SQL = {"SHOW SESSION STATUS LIKE '" + Name + "'"};
    query.Open();
    return query.FieldByName("Value")->AsString();
}

// Whether a statement that keeps the server silent for longer than the short read time-out got its answer.
bool OutlastsTheShortReadTimeout(TUniConnection& Connection) {
    TUniQuery query("qrySleep");
    query.Connection = &Connection;
    query.SQL = {sleepStatement};
    try {
        query.Open();
    } catch (const EDAError&) {
        return false;
    }
    return true;
}

// Records the warning boxes of a refresh; the rest of the window's part does nothing.
class TBoxRecorder : public TStockRefreshHost {
public:
    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string&) override {}
    void SetSaleTotal(const std::string&) override {}
    int MessageBox(const std::string& Text, const std::string&, int) override {
        boxes.push_back(Text);
        return 1;
    }
    void ProcessMessages() override {}
    std::vector<std::string> boxes;
};

// What one store's connection showed of each key: whether it came through the relay of its section's Port,
// encrypted, with the short read time-out, compressed.
struct TSeen {
    bool Relayed = false, Encrypted = false, ShortReadTimeout = false, Compressed = false;
    bool operator==(const TSeen&) const = default;
};

void PrintTo(const TSeen& Seen, std::ostream* Out) {
    *Out << "{relayed " << Seen.Relayed << ", encrypted " << Seen.Encrypted << ", short read time-out "
         << Seen.ShortReadTimeout << ", compressed " << Seen.Compressed << "}";
}

struct TKeyCase {
    Store S;
    Key K;
};

void PrintTo(const TKeyCase& Case, std::ostream* Out) {
    *Out << TestStores::Name(Case.S) << " " << keyNames[static_cast<std::size_t>(Case.K)];
}

std::vector<TKeyCase> KeyCases() {
    std::vector<TKeyCase> cases;
    for (const Store store : TestStores::All)
        for (const Key key : {Key::Port, Key::Tls, Key::ReadTimeout, Key::Compress})
            cases.push_back({store, key});
    return cases;
}

class StoreKeys : public testing::TestWithParam<TKeyCase> {
protected:
    StoreKeys() {
        // Every store plain, direct, with the defaults; then the case's one key for the case's one store.
        settings_ = stores_.Settings();
        for (const Store store : TestStores::All) {
            TStoreSetting& setting = settings_.*SettingOf(store);
            tlsCa_ = setting.TlsCa;
            setting.Tls = TStoreTls::Off;
            setting.TlsCa.clear();
        }
        // Each store's stock tells its rows apart in the grid.
        stores_.Load(Store::Central, {{1, "ARROZ", "KG", 5, 4, 10, "N"}});
        stores_.Load(Store::Juazeiro, {{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 20, "N"}});
        stores_.Load(Store::Crato, {{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 30, "N"}});
        stores_.Load(Store::SaoPedro, {{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 40, "N"}});
    }

    TestStores stores_;
    TStoreSettings settings_;
    std::filesystem::path tlsCa_;
};

TEST_P(StoreKeys, ReachTheirStoresConnectionInARefreshAndNoOther) {
    const TKeyCase& c = GetParam();
    TStoreSetting& setting = settings_.*SettingOf(c.S);
    // The relay listens on the store's own address, which its certificate is made out to.
    TLinkRelay relay(setting.Server, setting.Port, setting.Server, {});
    switch (c.K) {
    case Key::Port:
        setting.Port = relay.Port();
        break;
    case Key::Tls:
        setting.Tls = TStoreTls::Verify;
        setting.TlsCa = tlsCa_;
        break;
    case Key::ReadTimeout:
        setting.ReadTimeout = shortReadTimeout;
        break;
    case Key::Compress:
        setting.Compress = true;
        break;
    }
    TStores stores(settings_);
    TStockTables tables;
    TBoxRecorder host;
    RefreshStock(tables, stores.Queries(), host);
    EXPECT_EQ(host.boxes, std::vector<std::string>{});
    ASSERT_TRUE(tables.memEstoque.Locate("codprod", "1"));
    EXPECT_EQ(tables.memEstoqueqt1->AsString() + " " + tables.memEstoqueqt2->AsString() + " " +
                  tables.memEstoqueqt3->AsString() + " " + tables.memEstoqueqt4->AsString(),
              "10 30 20 40");

    // The sessions looked at are the refresh's own, still open.
    std::array<TSeen, 4> seen;
    std::array<bool, 4> connected{};
    for (const Store store : TestStores::All) {
        TUniConnection& connection = ConnectionOf(stores, store);
        const auto at = static_cast<std::size_t>(store);
        connected[at] = connection.Connected();
        seen[at].Encrypted = !SessionStatus(connection, "Ssl_cipher").empty();
        seen[at].Compressed = SessionStatus(connection, "Compression") == "ON";
    }
    seen[static_cast<std::size_t>(c.S)].Relayed = relay.Connections() > 0;
    {
        // At once on every connection, each on a thread of its own: the servers' silence is waited out once.
        std::vector<std::jthread> sleepers;
        for (const Store store : TestStores::All)
            sleepers.emplace_back([&stores, &seen, store] {
                seen[static_cast<std::size_t>(store)].ShortReadTimeout =
                    !OutlastsTheShortReadTimeout(ConnectionOf(stores, store));
            });
    }

    for (const Store store : TestStores::All) {
        const auto at = static_cast<std::size_t>(store);
        const bool mine = store == c.S;
        EXPECT_TRUE(connected[at]) << TestStores::Name(store);
        const TSeen expected{mine && c.K == Key::Port, mine && c.K == Key::Tls, mine && c.K == Key::ReadTimeout,
                             mine && c.K == Key::Compress};
        EXPECT_EQ(seen[at], expected) << TestStores::Name(store);
    }
}

std::string CaseName(const testing::TestParamInfo<TKeyCase>& Info) {
    return std::string(TestStores::Name(Info.param.S)) + keyNames[static_cast<std::size_t>(Info.param.K)];
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreKeys, testing::ValuesIn(KeyCases()), CaseName);

// The compressed protocol inside TLS: both at once on one session, and the rows as a plain connection reads them.
TEST(StoreCompress, WorksInsideTlsAndReadsTheSameRows) {
    TestStores stores;
    const std::vector<TTestProduct> products = {{1, "AÇÚCAR CRISTAL 1KG", "KG", 4.99, 3.5, 120, "N"},
                                                {2, "CAFÉ TORRADO 250G", "UN", 12.5, 9.75, -3, "N"},
                                                {3, "SABÃO EM PÓ", std::nullopt, std::nullopt, 2, std::nullopt, "N"}};
    stores.Load(Store::Central, products);
    TStoreSettings settings = stores.Settings();
    settings.Central.Compress = true;
    TStores compressed(settings);
    settings.Central.Compress = false;
    settings.Central.Tls = TStoreTls::Off;
    settings.Central.TlsCa.clear();
    TStores plain(settings);

    compressed.qryProdutos.Open();
    plain.qryProdutos.Open();
    EXPECT_EQ(SessionStatus(compressed.Central, "Compression"), "ON");
    EXPECT_NE(SessionStatus(compressed.Central, "Ssl_cipher"), "");
    EXPECT_EQ(SessionStatus(plain.Central, "Compression"), "OFF");
    EXPECT_EQ(SessionStatus(plain.Central, "Ssl_cipher"), "");
    ASSERT_EQ(compressed.qryProdutos.RecordCount(), 3);
    for (compressed.qryProdutos.First(), plain.qryProdutos.First(); !compressed.qryProdutos.Eof();
         compressed.qryProdutos.Next(), plain.qryProdutos.Next())
        for (const char* field : {"codprod", "descricao", "und", "punit", "pcusto", "qtestoque"})
            EXPECT_EQ(compressed.qryProdutos.FieldByName(field)->AsString(),
                      plain.qryProdutos.FieldByName(field)->AsString());
}

} // namespace
