/*
 * Provokes connection, login and statement failures and checks the message, often the error code
 * too, and the state the connection and query are left in. A typical test starts from a working
 * configuration, spoils one property of Central and opens qryProdutos, which connects by itself.
 * Local listeners, relays and proxies stand between client and server where a time-out, a slow
 * link or a reset is needed. Fixtures that change a server's language, accounts or running state
 * undo it in TearDown, since the servers are shared with other tests.
 */
#include "UniStoreTest.h"

#include "CuttingProxy.h"
#include "SilentListener.h"
#include "platform/uni/UniErrors.h"
#include "support/LinkRelay.h"

#include <chrono>

namespace {

// The failure of Open, which must be an EUniError.
EUniError OpenFailure(TUniQuery& Query) {
    try {
        Query.Open();
    } catch (const EUniError& error) {
        return error;
    }
    // ADD_FAILURE rather than FAIL, which returns without a value and so cannot be used in a
    // function that returns one. The caller's checks then run on an empty error.
    ADD_FAILURE() << "Open did not raise EUniError";
    return EUniError("");
}

// Leaves Central ready to connect and the query bound but closed, so that a test can still change
// any property before the first Open.
class UniConnectionTest : public UniStoreTest {
protected:
    void SetUp() override {
        Configure(Central, Store::Central);
        Bind(qryProdutos, Central, {"select 1 as codprod"});
    }

    // A failed open must leave nothing half done: no connection, no active query and no rows from
    // an earlier result.
    void ExpectNotConnected() {
        EXPECT_FALSE(Central.Connected());
        EXPECT_FALSE(qryProdutos.Active());
        EXPECT_EQ(qryProdutos.RecordCount(), 0);
    }

    // Declared before the query bound to it: members are destroyed in reverse order, so the query
    // goes first.
    TUniConnection Central{"Central"};
    TUniQuery qryProdutos{"qryProdutos"};
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RefusedCase {
    const char* name;
    const char* server;
    const char* message;
};

// Found by GoogleTest when it prints a parameter; without it the report would show the struct's
// raw bytes.
void PrintTo(const RefusedCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// 111 is Linux's ECONNREFUSED, and the bracket repeats it in hexadecimal: 6 * 16 + 15 = 111.
const RefusedCase RefusedCases[] = {
    {"NothingListens", "127.0.0.6",
     "Cannot connect to server on host '127.0.0.6':\nConnection refused.\nSocket Error Code: 111($6F)"},
    {"HostUpToTheFirstComma", "127.0.0.6,127.0.0.2",
     "Cannot connect to server on host '127.0.0.6':\nConnection refused.\nSocket Error Code: 111($6F)"},
    // Nothing listens on port 3306 of this machine's own loopback address.
    {"EmptyServerIsLocalhost", "",
     "Cannot connect to server on host 'localhost':\nConnection refused.\nSocket Error Code: 111($6F)"},
};

class UniRefusedTest : public UniConnectionTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(UniRefusedTest, ARefusedPortFailsWithTheThreeLineMessage) {
    Central.Server = GetParam().server;
    const auto error = OpenFailure(qryProdutos);
    EXPECT_EQ(error.Message(), GetParam().message);
    EXPECT_STREQ(error.ClassName(), "EUniError");
    ExpectNotConnected();
}

INSTANTIATE_TEST_SUITE_P(Servers, UniRefusedTest, testing::ValuesIn(RefusedCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(UniConnectionTest, AServerThatNeverAnswersTheLoginIsALostConnectionAtTheTimeOut) {
    // With room in the queue the kernel completes the TCP connection, so the connect succeeds and
    // the client waits for a greeting that never comes. The time-out therefore ends a read, and
    // the message is that of a lost connection (110 is 6E in hexadecimal), not of a failed
    // connect.
    TSilentListener silent(8);
    Central.Server = "127.0.0.1";
    Central.Port = silent.Port();
    Central.ConnectionTimeout = 2;
    EXPECT_EQ(OpenFailure(qryProdutos).Message(), "Lost connection to MySQL server during query\n"
                                                  "Error on data reading from the connection:\n"
                                                  "Connection timed out.\n"
                                                  "Socket Error Code: 110($6E)");
    ExpectNotConnected();
}

TEST_F(UniConnectionTest, NoTcpConnectionWithinTheTimeOutIsATimedOutConnect) {
    TSilentListener full(0);
    // With the queue full the client's SYN gets no answer, so here the TCP connect itself runs
    // into the time-out. The listener must outlive the Open, because the client sockets it holds
    // keep the queue full.
    full.FillQueue();
    Central.Server = "127.0.0.1";
    Central.Port = full.Port();
    Central.ConnectionTimeout = 1;
    EXPECT_EQ(OpenFailure(qryProdutos).Message(), "Cannot connect to server on host '127.0.0.1': Connection timed out");
    ExpectNotConnected();
}

TEST_F(UniConnectionTest, AHostThatDoesNotResolveIsUnknown) {
    // The top-level domain "invalid" is reserved and never resolves, whatever network the test
    // runs on.
    Central.Server = "nonexistent.invalid";
    const auto error = OpenFailure(qryProdutos);
    EXPECT_EQ(error.Message(), "Unknown host 'nonexistent.invalid'.\nSocket Error Code: 1($1)");
    EXPECT_EQ(error.ErrorCode(), 2005);
    ExpectNotConnected();
}

TEST_F(UniConnectionTest, AWrongPasswordGivesTheServersMessageWithoutThePassword) {
    Central.Password = "not-the-Pa55word";
    const auto error = OpenFailure(qryProdutos);
    EXPECT_EQ(error.ErrorCode(), 1045);
    // Only the two ends are compared, because the client's host as the server sees it stands
    // between them.
    EXPECT_TRUE(error.Message().starts_with("Access denied for user 'root'@")) << error.Message();
    EXPECT_TRUE(error.Message().ends_with("(using password: YES)")) << error.Message();
    // Neither the password that was tried nor the store's real one may show up in a message that
    // can reach a screen or a log.
    EXPECT_EQ(error.Message().find("Pa55"), std::string::npos);
    EXPECT_EQ(error.Message().find(stores_.Setting(Store::Central).Password), std::string::npos);
    ExpectNotConnected();
}

TEST_F(UniConnectionTest, AnUnknownDatabaseGivesTheServersMessage) {
    Central.Database = "uni_no_such_database";
    const auto error = OpenFailure(qryProdutos);
    EXPECT_EQ(error.Message(), "Unknown database 'uni_no_such_database'");
    EXPECT_EQ(error.ErrorCode(), 1049);
    ExpectNotConnected();
}

TEST_F(UniConnectionTest, AnUnknownProviderNameCannotConnect) {
    Central.ProviderName = "Oracle";
    EXPECT_EQ(OpenFailure(qryProdutos).Message(), "Provider 'Oracle' is not registered");
    ExpectNotConnected();
}

TEST_F(UniConnectionTest, TheSessionSpeaksLatin1AndNothingElseChanged) {
    // Asked through the program's own connection, because these variables belong to a session and
    // another session would answer with its own.
    Bind(qryProdutos, Central,
         {"select @@character_set_client as client, @@character_set_results as results,",
          "@@character_set_connection as connection, @@autocommit as autocommit"});
    qryProdutos.Open();
    EXPECT_EQ(ReadAll(qryProdutos, {"client", "results", "connection", "autocommit"}),
              (std::vector<std::vector<std::string>>{{"latin1", "latin1", "latin1", "1"}}));
}

TEST_F(UniConnectionTest, AfterTheLoginAStatementOutlastsTheConnectionTimeOut) {
    Central.ConnectionTimeout = 1;
    // The statement is silent for twice the connection time-out. MySQL's sleep returns 0 when it
    // ran its full time and 1 when it was interrupted, so "0" also shows that nothing cut it
    // short.
    Bind(qryProdutos, Central, {"select sleep(2) as codprod"});
    qryProdutos.Open();
    EXPECT_EQ(qryProdutos.FieldByName("codprod")->AsString(), "0");
}

// The read time-out is a silence: counted from the last byte, not from the statement's start. A result that keeps
// arriving over a slow link takes several time-outs and is read whole.
TEST_F(UniConnectionTest, AResultThatKeepsArrivingForLongerThanTheReadTimeOutIsReadWhole) {
    // A row takes about 70 bytes: 60 of text, up to 4 digits, 2 length bytes and a 4-byte packet
    // header. 6000 of them make some 420,000 bytes or 3.4 million bits, over 3 s at this rate and
    // so above the lower bound checked at the end.
    constexpr int rows = 6000;
    const TStoreSetting& setting = stores_.Setting(Store::Central);
    // Some 4 s at 1 Mbit/s, in chunks far less than a second apart.
    const TLinkRelay relay(setting.Server, setting.Port, setting.Server, {std::chrono::milliseconds(0), 1'000'000});
    // Only the port changes; the client still connects to the store's own address, so the relay
    // has to listen there.
    Central.Port = relay.Port();
    Central.ReadTimeout = 1;
    Bind(qryProdutos, Central,
         {"select seq as codprod, repeat('x', 60) as descricao from seq_1_to_" + std::to_string(rows)});
    const auto start = std::chrono::steady_clock::now();
    qryProdutos.Open();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(qryProdutos.RecordCount(), rows);
    // One connection shows that the rows arrived in a single run and not after a silent reconnect.
    EXPECT_EQ(relay.Connections(), 1);
    // Without this bound the test would prove nothing on a fast link: a result that arrives within
    // one time-out is read whole even if the time is counted from the statement's start.
    EXPECT_GE(took, 3 * std::chrono::seconds(Central.ReadTimeout)) << "the link carried the rows for too short a time";
}

TEST_F(UniConnectionTest, AFailedConnectIsTriedAgainFromTheStartByTheNextOpen) {
    Central.Password = "wrong";
    EXPECT_THROW(qryProdutos.Open(), EUniError);
    // Puts the right password back on the same object, so the second Open shows that the failed
    // login left nothing behind in it.
    Configure(Central, Store::Central);
    qryProdutos.Open();
    EXPECT_TRUE(Central.Connected());
    EXPECT_EQ(qryProdutos.RecordCount(), 1);
}

// Many stores run their servers with Portuguese messages, which the server writes in the session's character
// set. The central store and Crato speak Portuguese during these tests; their language is put back afterwards,
// since the other tests read the English messages.
class UniPortugueseTest : public UniConnectionTest {
protected:
    void SetUp() override {
        UniConnectionTest::SetUp();
        for (Store s : {Store::Central, Store::Crato}) {
            // Each language is saved before it is changed, so TearDown can put it back even if a
            // later step of SetUp fails.
            saved_.push_back({s, stores_.Query(s, "select @@global.lc_messages").at(0).at(0).value()});
            // A global value reaches only sessions that begin afterwards, so the tests must
            // connect after this; a connection opened earlier would keep its language.
            stores_.Exec(s, "SET GLOBAL lc_messages='pt_BR'");
        }
    }
    void TearDown() override {
        for (const auto& [s, language] : saved_)
            stores_.Exec(s, "SET GLOBAL lc_messages='" + language + "'");
        UniConnectionTest::TearDown();
    }

private:
    std::vector<std::pair<Store, std::string>> saved_;
};

struct PortugueseLoginCase {
    const char* name;
    Store store;
    const char* password; // null: the store's own
    const char* database; // null: the stores' own
    const char* start;
    const char* end;
};

void PrintTo(const PortugueseLoginCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

const PortugueseLoginCase PortugueseLoginCases[] = {
    {"WrongPasswordAtTheCentralStore", Store::Central, "errada", nullptr, "Acesso negado para o usuário 'root'@",
     "(senha usada: SIM)"},
    {"WrongPasswordAtABranch", Store::Crato, "errada", nullptr, "Acesso negado para o usuário 'root'@",
     "(senha usada: SIM)"},
    // The name goes to the server in Windows-1252 and comes back in it.
    {"UnknownDatabase", Store::Central, nullptr, "estoque_não", "Banco de dados 'estoque_não' desconhecido", ""},
};

class UniPortugueseLoginTest : public UniPortugueseTest, public testing::WithParamInterface<PortugueseLoginCase> {};

TEST_P(UniPortugueseLoginTest, TheServersMessageReadsInTheProgramsText) {
    const auto& c = GetParam();
    // A connection of its own, because the case chooses the store. Connect is called directly, so
    // no query plays a part in the failure.
    TUniConnection connection("Loja");
    Configure(connection, c.store);
    if (c.password) connection.Password = c.password;
    if (c.database) connection.Database = c.database;
    try {
        connection.Connect();
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // Connect raised.
        FAIL() << "no error";
    } catch (const EUniError& error) {
        EXPECT_TRUE(error.Message().starts_with(c.start)) << error.Message();
        EXPECT_TRUE(error.Message().ends_with(c.end)) << error.Message();
    }
    EXPECT_FALSE(connection.Connected());
}

INSTANTIATE_TEST_SUITE_P(Failures, UniPortugueseLoginTest, testing::ValuesIn(PortugueseLoginCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(UniPortugueseTest, AStatementsErrorReadsInTheProgramsText) {
    const auto table = CreateTable(Store::Central, "produtos", "(codprod INT)");
    Bind(qryProdutos, Central, {"select codprod from " + table});
    qryProdutos.Open();
    // Dropped through another session while the query is open. The connection stays good and the
    // repeated statement fails on the server, which makes this a statement's error and not a
    // login's.
    stores_.Exec(Store::Central, "DROP TABLE " + table);
    try {
        qryProdutos.Refresh();
        FAIL() << "no error";
    } catch (const EMyError& error) {
        EXPECT_EQ(error.Message(), "Tabela '" + stores_.Settings().Database + "." + table + "' não existe");
        EXPECT_EQ(error.ErrorCode(), 1146);
    }
}

// A database and an account of their own on the central store, whose password was set from a Windows-1252
// session, as the stores' administrators do; both go when the test ends.
class UniLoginTextTest : public UniConnectionTest {
protected:
    static constexpr const char* Database = "estoque_são";
    static constexpr const char* User = "oskavet_teste";
    static constexpr const char* Password = "senha-ção";

    void SetUp() override {
        UniConnectionTest::SetUp();
        // Clears what an aborted run may have left, since the CREATE statements below fail on an
        // existing database or user.
        DropAll();
        // The server hashes the password's bytes, so the same letters in another encoding give
        // another hash. The conversion makes it hash the single-byte form, where ç is E7 and ã is
        // E3, and the login succeeds only if the program sends those same bytes.
        const auto hash =
            stores_.Query(Store::Central, std::string("select password(convert('") + Password + "' using latin1))")
                .at(0)
                .at(0)
                .value();
        // The account is given the finished hash, so the password's text is not converted again on
        // the way. The host pattern admits clients from loopback addresses only.
        stores_.Exec(Store::Central, std::string("CREATE DATABASE `") + Database + "`; CREATE USER '" + User +
                                         "'@'127.%' IDENTIFIED BY PASSWORD '" + hash + "'; GRANT SELECT ON `" +
                                         Database + "`.* TO '" + User + "'@'127.%'");
    }
    void TearDown() override {
        DropAll();
        UniConnectionTest::TearDown();
    }

private:
    // Runs both before the account exists and after, hence IF EXISTS in both statements.
    void DropAll() {
        stores_.Exec(Store::Central, std::string("DROP USER IF EXISTS '") + User +
                                         "'@'127.%'; DROP DATABASE IF EXISTS `" + Database + "`");
    }
};

TEST_F(UniLoginTextTest, ADatabaseAndAPasswordWithPortugueseLettersLogIn) {
    Central.Username = User;
    Central.Password = Password;
    Central.Database = Database;
    Bind(qryProdutos, Central, {"select database() as banco"});
    qryProdutos.Open();
    // The name comes back from the server, so this checks the conversion in both directions: to
    // select the database and to read its name.
    EXPECT_EQ(qryProdutos.FieldByName("banco")->AsString(), Database);
}

TEST_F(UniConnectionTest, AConnectionResetInTheMiddleOfAResultCarriesTheSocketLines) {
    TCuttingProxy proxy(stores_.Setting(Store::Central).Server, 3306);
    Central.Server = "127.0.0.1";
    Central.Port = proxy.Port();
    // About two megabytes of rows: the cut comes while the client is reading them.
    Bind(qryProdutos, Central, {"select seq as codprod from seq_1_to_200000"});
    qryProdutos.Open();
    // Set only after a first Open has gone through whole, so that login and first result are
    // unharmed and the cut falls within the Refresh. 64 KiB is a small part of the result, which
    // leaves the client with much still to read.
    proxy.CutAfter(64 * 1024);
    try {
        qryProdutos.Refresh();
        FAIL() << "no error";
    } catch (const EMyError& error) {
        // The second line says "reading" because the statement had been sent and its rows were
        // arriving. 104 is ECONNRESET, 68 in hexadecimal: 6 * 16 + 8.
        EXPECT_EQ(error.Message(), "Lost connection to MySQL server during query\n"
                                   "Error on data reading from the connection:\n"
                                   "Connection reset by peer.\n"
                                   "Socket Error Code: 104($68)");
        EXPECT_EQ(error.ErrorCode(), 2013);
    }
    EXPECT_TRUE(proxy.Cut());
    EXPECT_FALSE(qryProdutos.Active());
}

TEST_F(UniConnectionTest, AStatementOnAConnectionResetWhileIdleCarriesTheSocketLines) {
    TCuttingProxy proxy(stores_.Setting(Store::Central).Server, 3306);
    Central.Server = "127.0.0.1";
    Central.Port = proxy.Port();
    qryProdutos.Open();
    proxy.CutAfter(0);
    // An ASSERT, because on a connection still whole the Refresh would succeed and the checks
    // after it would mean nothing.
    ASSERT_TRUE(proxy.Cut());
    try {
        qryProdutos.Refresh();
        FAIL() << "no error";
    } catch (const EMyError& error) {
        // Here the reset came before the statement, so sending it is what fails and the line says
        // "writing", unlike a cut in the middle of a result.
        EXPECT_EQ(error.Message(), "Lost connection to MySQL server during query\n"
                                   "Error on data writing to the connection:\n"
                                   "Connection reset by peer.\n"
                                   "Socket Error Code: 104($68)");
    }
    EXPECT_FALSE(qryProdutos.Active());
}

// A plain TEST without the store fixture, so nothing here registers a provider. The message names
// 'MySQL' although the test sets no provider name: it is the connection's default.
TEST(UniProviderTest, WithoutAProviderComponentNoConnectionConnects) {
    TUniConnection connection("Central");
    connection.Server = "127.0.0.2";
    try {
        connection.Connect();
        FAIL() << "no error";
    } catch (const EUniError& error) {
        EXPECT_EQ(error.Message(), "Provider 'MySQL' is not registered");
    }
    EXPECT_FALSE(connection.Connected());
}

// One store's failures leave another store's connection and query as they were.
TEST_F(UniStoreTest, AFailureOfOneStoreLeavesTheOthersUntouched) {
    const auto juazeiroTable = CreateTable(Store::Juazeiro, "estoque", "(codprod INT, qtestoque DECIMAL(12,3))");
    const auto cratoTable = CreateTable(Store::Crato, "estoque", "(codprod INT, qtestoque DECIMAL(12,3))");
    stores_.Exec(Store::Juazeiro, "INSERT INTO " + juazeiroTable + " VALUES (1, 2.5), (2, 3)");
    stores_.Exec(Store::Crato, "INSERT INTO " + cratoTable + " VALUES (1, 4)");
    TUniConnection Juazeiro("Juazeiro"), Crato("Crato"), SaoPedro("SaoPedro");
    Configure(Juazeiro, Store::Juazeiro);
    Configure(Crato, Store::Crato);
    Configure(SaoPedro, Store::SaoPedro);
    // The three stores now stand for three states: Juazeiro works throughout, Crato will fail in a
    // statement and São Pedro in its login.
    SaoPedro.Password = "wrong";
    TUniQuery qryJuazeiro("qryJuazeiro"), qryCrato("qryCrato"), qrySaoPedro("qrySaoPedro");
    Bind(qryJuazeiro, Juazeiro, {"select codprod,qtestoque from " + juazeiroTable, "order by codprod"});
    Bind(qryCrato, Crato, {"select codprod,qtestoque from " + cratoTable});
    Bind(qrySaoPedro, SaoPedro, {"select 1"});
    qryJuazeiro.Open();
    // Moves off the first row, so that a query reset or reopened by another store's failure would
    // show in RecNo.
    qryJuazeiro.Next();
    qryCrato.Open();

    stores_.Exec(Store::Crato, "DROP TABLE " + cratoTable);
    EXPECT_THROW(qryCrato.Refresh(), EMyError);
    EXPECT_THROW(qrySaoPedro.Open(), EUniError);

    // A statement's error closes its query but keeps the connection, while a refused login leaves
    // no connection at all.
    EXPECT_FALSE(qryCrato.Active());
    EXPECT_TRUE(Crato.Connected());
    EXPECT_FALSE(SaoPedro.Connected());
    EXPECT_TRUE(qryJuazeiro.Active());
    EXPECT_TRUE(Juazeiro.Connected());
    // The position and the current value are checked before ReadAll, which returns both rows
    // although the cursor stood on the second.
    EXPECT_EQ(qryJuazeiro.RecNo(), 2);
    EXPECT_EQ(qryJuazeiro.FieldByName("qtestoque")->AsFloat(), 3);
    EXPECT_EQ(ReadAll(qryJuazeiro, {"codprod"}), (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
}

// Restarts São Pedro's server, which no other test of this program uses; it is running again afterwards.
class UniRestartTest : public UniStoreTest {
protected:
    void TearDown() override {
        // Comes before the base's TearDown, so that its work finds a running server even if the
        // restart failed halfway. After a normal test the server is already up, so Start must
        // accept that.
        stores_.Start(Store::SaoPedro);
        UniStoreTest::TearDown();
    }
};

TEST_F(UniRestartTest, ARefreshAfterTheServerRestartedFailsOnceAsALostConnection) {
    TUniConnection SaoPedro("SaoPedro");
    Configure(SaoPedro, Store::SaoPedro);
    const auto table = CreateTable(Store::SaoPedro, "estoque", "(codprod INT, qtestoque DECIMAL(12,3))");
    // The row is read again after the restart, so the table has to be a permanent one.
    stores_.Exec(Store::SaoPedro, "INSERT INTO " + table + " VALUES (1, 2.5)");
    TUniQuery qrySaoPedro("qrySaoPedro");
    Bind(qrySaoPedro, SaoPedro, {"select codprod,qtestoque from " + table});
    qrySaoPedro.Open();

    // The client is not told of the restart: its connection still counts as open, and the next
    // statement is the first to find it dead.
    stores_.Restart(Store::SaoPedro);
    try {
        qrySaoPedro.Refresh();
        FAIL() << "no error";
    } catch (const EMyError& error) {
        EXPECT_TRUE(error.Message().starts_with("Lost connection to MySQL server during query")) << error.Message();
    }
    EXPECT_FALSE(qrySaoPedro.Active());
    EXPECT_TRUE(SaoPedro.Connected()) << "a new connection is made at once";
    // The failure happens only once: the same query opens without a Connect or any new setting,
    // and reads the row stored before the restart.
    qrySaoPedro.Open();
    EXPECT_EQ(qrySaoPedro.RecordCount(), 1);
    EXPECT_EQ(qrySaoPedro.FieldByName("qtestoque")->AsFloat(), 2.5);
}

} // namespace
