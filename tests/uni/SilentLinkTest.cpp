#include "UniStoreTest.h"

#include "CuttingProxy.h"
#include "common/TimeBound.h"
#include "platform/uni/QueryRead.h"
#include "platform/uni/UniErrors.h"
#include "support/OwnThreads.h"
#include "support/ServedStores.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono;

// Central requires TLS with a certificate made out to its address; the branches stay plain.
constexpr const char* servedStores = "central,tls";

const std::string timedOut = "Lost connection to MySQL server during query\n"
                             "Error on data reading from the connection:\n"
                             "Connection timed out.\n"
                             "Socket Error Code: 110($6E)";

[[maybe_unused]] testing::Environment* const servedStoresEnvironment =
    testing::AddGlobalTestEnvironment(new TServedStores(servedStores));

// Where the link between the program and the store goes silent, counted in bytes from the store.
enum class TSilence {
    Login,     // inside the server's first packet, before any TLS
    Handshake, // past the first packet, inside the server's TLS handshake (its certificate alone is larger)
    Result     // well inside the rows of a large result
};

struct SilentCase {
    const char* name;
    bool tls;
    TSilence where;
};

void PrintTo(const SilentCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

const SilentCase silentCases[] = {
    {"PlainLogin", false, TSilence::Login}, {"PlainResult", false, TSilence::Result},
    {"TlsLogin", true, TSilence::Login},    {"TlsHandshake", true, TSilence::Handshake},
    {"TlsResult", true, TSilence::Result},
};

long BytesBefore(TSilence Where) {
    switch (Where) {
    case TSilence::Login:
        return 20;
    case TSilence::Handshake:
        return 300;
    case TSilence::Result:
        return 256 * 1024;
    }
    return 0;
}

// A store reached through a link that goes silent: Central with TLS, Juazeiro without.
class SilentLinkTest : public UniStoreTest, public testing::WithParamInterface<SilentCase> {
protected:
    void SetUp() override {
        const Store store = GetParam().tls ? Store::Central : Store::Juazeiro;
        Configure(connection_, store);
        const std::string address = stores_.Setting(store).Server;
        proxy_ = std::make_unique<TCuttingProxy>(address, 3306, address);
        connection_.Server = address;
        connection_.Port = proxy_->Port();
        connection_.Tls.Verify = GetParam().tls;
        connection_.Tls.CACertFile = stores_.CertificatesFolder() / "ca.pem";
        connection_.ConnectionTimeout = 2;
        connection_.ReadTimeout = 1;
        // About two megabytes of rows.
        Bind(query_, connection_, {"select seq as codprod from seq_1_to_200000"});
        proxy_->SilenceAfter(BytesBefore(GetParam().where));
    }

    // The time-out that ends the wait: the login's for a silence in the login, the read time-out's in a result.
    milliseconds TimeOut() const {
        return GetParam().where == TSilence::Result ? seconds(connection_.ReadTimeout)
                                                    : seconds(connection_.ConnectionTimeout);
    }

    TUniConnection connection_{"Central"};
    TUniQuery query_{"qryProdutos"};
    std::unique_ptr<TCuttingProxy> proxy_;
};

TEST_P(SilentLinkTest, TheWaitEndsAtItsTimeOutAsALostConnection) {
    const auto start = steady_clock::now();
    try {
        query_.Open();
        FAIL() << "no error";
    } catch (const EUniError& error) {
        EXPECT_EQ(error.Message(), timedOut);
        EXPECT_EQ(error.ErrorCode(), 2013);
    }
    const auto took = duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_TRUE(proxy_->Silenced());
    EXPECT_GE(took, TimeOut() - milliseconds(100));
    // Up to 125 ms past the time-out on the quiet machine, in the TLS cases.
    EXPECT_LT(took, TimeOut() + UpperBound(milliseconds(900)))
        << "the whole login, or the silence, is bounded: the wait ends at its time-out";
    EXPECT_FALSE(connection_.Connected());
    EXPECT_FALSE(query_.Active());
}

TEST_P(SilentLinkTest, AStopInTheWaitEndsItAtOnce) {
    connection_.ConnectionTimeout = 30;
    connection_.ReadTimeout = 30;
    auto read = query_.StartRead([] {});
    ASSERT_TRUE(proxy_->Silenced());
    const auto start = steady_clock::now();
    read.reset();
    query_.AbandonRead();
    // Up to 20 ms on the quiet machine.
    EXPECT_LT(steady_clock::now() - start, UpperBound(seconds(1))) << "a stop ends the wait within a second";
    EXPECT_FALSE(connection_.Connected());
    EXPECT_EQ(OwnThreadsLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, SilentLinkTest, testing::ValuesIn(silentCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

// A resolver that never answers, as one asking a name server that went silent.
class THangingLookup : public TNameLookup {
public:
    explicit THangingLookup(std::atomic<int>& Live) : live_(Live) { ++live_; }
    ~THangingLookup() override { --live_; }
    std::optional<TLookupOutcome> Wait(milliseconds Slice) override {
        std::unique_lock lock(mutex_);
        never_.wait_for(lock, Slice);
        return std::nullopt;
    }

private:
    std::atomic<int>& live_;
    std::mutex mutex_;
    std::condition_variable never_;
};

class HangingLookupTest : public UniStoreTest {
protected:
    void SetUp() override {
        Configure(connection_, Store::Juazeiro);
        connection_.Server = "juazeiro.loja.invalid";
        connection_.ConnectionTimeout = 1;
        connection_.LookupName = [this](const std::string&) { return std::make_unique<THangingLookup>(live_); };
        Bind(query_, connection_, {"select 1 as codprod"});
    }

    TUniConnection connection_{"Juazeiro"};
    TUniQuery query_{"qryJuazeiro"};
    std::atomic<int> live_{0};
};

TEST_F(HangingLookupTest, ALookupThatHangsEndsAtTheTimeOutAndHoldsNeitherTheNextOpenNorAStop) {
    for (int open = 0; open < 2; ++open) {
        const auto start = steady_clock::now();
        try {
            query_.Open();
            FAIL() << "no error";
        } catch (const EUniError& error) {
            EXPECT_EQ(error.Message(),
                      "Cannot connect to server on host 'juazeiro.loja.invalid': Connection timed out");
        }
        // Up to 11 ms past the time-out on the quiet machine.
        EXPECT_LT(steady_clock::now() - start, seconds(connection_.ConnectionTimeout) + UpperBound(milliseconds(500)))
            << "open " << open << " ends at the time-out";
        EXPECT_EQ(live_, 0) << "the lookup given up is nobody's to wait for";
    }
    connection_.ConnectionTimeout = 30;
    auto read = query_.StartRead([] {});
    while (live_ == 0)
        std::this_thread::yield();
    const auto start = steady_clock::now();
    read.reset();
    // 10 ms on the quiet machine.
    EXPECT_LT(steady_clock::now() - start, UpperBound(seconds(1))) << "a stop ends the lookup within a second";
    EXPECT_EQ(live_, 0);
}

TEST_F(UniStoreTest, AStopWhileRowsAlreadyReceivedAreTakenEndsTheReadAtOnce) {
    TUniConnection connection("Central");
    Configure(connection, Store::Juazeiro);
    connection.ConnectionTimeout = 30;
    connection.ReadTimeout = 30;
    struct TCounter : TMySQLResultReader {
        void Columns(const MYSQL_FIELD*, unsigned) override {}
        void Row(const MYSQL_ROW, const unsigned long*) override { ++rows; }
        std::atomic<long> rows{0};
    } counter;
    constexpr long total = 5'000'000;
    std::promise<void> ended;
    auto end = ended.get_future();
    std::jthread reader([&](std::stop_token Stop) {
        try {
            connection.ExecuteQuery("select seq from seq_1_to_" + std::to_string(total), counter, Stop);
        } catch (const EAbort&) {
        }
        ended.set_value();
    });
    while (counter.rows < 1000)
        std::this_thread::yield();
    const auto start = steady_clock::now();
    reader.request_stop();
    // Under a millisecond on the quiet machine.
    const auto withinASecond = UpperBound(seconds(1));
    EXPECT_EQ(end.wait_for(withinASecond), std::future_status::ready);
    EXPECT_LT(steady_clock::now() - start, withinASecond) << "a stop ends the read within a second";
    EXPECT_LT(counter.rows, total);
}

} // namespace
