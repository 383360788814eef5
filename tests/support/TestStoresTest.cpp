/*
 * Checks the test-store helper against the running servers: the settings it reads, statements sent
 * through Exec and Query, bulk filling by Load, and stopping and starting. Each test gets a fresh
 * TestStores, but the tables live in the servers and outlast it. So a test that reads cadprod
 * first empties or fills it itself and expects nothing of what an earlier test left there.
 */
#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Store = TestStores::Store;

class TestStoresTest : public testing::Test {
protected:
    TestStores stores_;
};

TEST_F(TestStoresTest, SettingsComeFromTheGeneratedFile) {
    EXPECT_EQ(stores_.Settings().Database, "oskavet");
    // The addresses .2 to .5 of the stores' net.
    const std::string net = TestStores::Net();
    EXPECT_EQ(stores_.Setting(Store::Central).Server, net + ".2");
    EXPECT_EQ(stores_.Setting(Store::SaoPedro).Server, net + ".5");
    // Differing passwords show that each store gets its own section of the settings, not one
    // shared value.
    EXPECT_NE(stores_.Setting(Store::Juazeiro).Password, stores_.Setting(Store::Crato).Password);
}

TEST_F(TestStoresTest, ExecRunsSeveralStatementsAndQueryReadsTheRows) {
    // The SELECT in the middle leaves a result that Exec must read away before the next INSERT can
    // run. The two rows share codprod 1, so the table has to accept duplicate codes.
    stores_.Exec(Store::Central, "TRUNCATE TABLE cadprod;"
                                 "INSERT INTO cadprod (codprod, descricao, excluido) VALUES (1, 'FEIJÃO', 'N');"
                                 "SELECT 1;"
                                 "INSERT INTO cadprod (codprod, descricao, excluido) VALUES (1, 'FEIJÃO', 'S')");
    const auto rows = stores_.Query(Store::Central, "select codprod, descricao, hex(descricao), excluido, punit "
                                                    "from cadprod order by excluido");
    ASSERT_EQ(rows.size(), 2u);
    // The accent reaches the latin1 table as its single latin1 byte.
    EXPECT_EQ(rows[0], (TTestRow{"1", "FEIJÃO", "4645494AC34F", "N", std::nullopt}));
    EXPECT_EQ(rows[1][3], "S");
}

TEST_F(TestStoresTest, ExecRaisesTheServersErrorOfAnyStatement) {
    // The first statement succeeds, so the error turns up only if Exec goes on to the result of
    // the second.
    EXPECT_THROW(stores_.Exec(Store::Central, "SELECT 1; SELECT * FROM nowhere"), std::runtime_error);
    try {
        stores_.Exec(Store::Central, "SELECT * FROM nowhere");
    } catch (const std::runtime_error& error) {
        // The message has to name the store as well as carry the server's text, since the same
        // statement may run on several stores.
        EXPECT_NE(std::string(error.what()).find("central"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("nowhere' doesn't exist"), std::string::npos) << error.what();
    }
}

TEST_F(TestStoresTest, LoadReplacesTheRowsKeepingNulls) {
    // Code 9 must be gone after the second Load, which the count of three rows below proves.
    stores_.Load(Store::Crato, {{9, "ANTIGO", "UN", 1.0, 1.0, 1.0, "N"}});
    stores_.Load(Store::Crato, {{1, "AÇÚCAR", "KG", 12.5, 10.25, 3.5, "N"},
                                {2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                                {2, "DUPLICADO", "UN", 1234567.89, 0.01, -2.125, "S"}});
    // Code 2 appears twice, so descricao decides the order: the null sorts before DUPLICADO.
    const auto rows = stores_.Query(Store::Crato, "select * from cadprod order by codprod, descricao");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TTestRow{"1", "AÇÚCAR", "KG", "12.50", "10.25", "3.500", "N"}));
    EXPECT_EQ(rows[1],
              (TTestRow{"2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(rows[2], (TTestRow{"2", "DUPLICADO", "UN", "1234567.89", "0.01", "-2.125", "S"}));
}

TEST_F(TestStoresTest, LoadCutsManyRowsIntoBatches) {
    std::vector<TTestProduct> rows;
    for (int code = 1; code <= 50000; ++code)
        rows.push_back({code, "PRODUTO " + std::to_string(code), "UN", 1.5, 1.0, double(code % 7), "N"});
    stores_.Load(Store::Juazeiro, rows);
    // The sums catch lost or repeated rows that a count could miss: 50000 * 50001 / 2 = 1250025000
    // for the codes. For the stock, 7142 full cycles of 0 to 6 give 149982 and the last six rows
    // add 21, making 150003.
    EXPECT_EQ(stores_.Query(Store::Juazeiro, "select count(*), sum(codprod), sum(qtestoque) from cadprod"),
              (std::vector<TTestRow>{{"50000", "1250025000", "150003.000"}}));
}

// One test for the three, so that nothing else of this program runs on the store while it is down.
TEST_F(TestStoresTest, StopStartAndRestart) {
    stores_.Load(Store::SaoPedro, {{7, "FARINHA", "KG", 4.0, 3.0, 2.0, "N"}});
    stores_.Stop(Store::SaoPedro);
    EXPECT_THROW(stores_.Query(Store::SaoPedro, "select 1"), std::runtime_error);
    stores_.Start(Store::SaoPedro);
    stores_.Restart(Store::SaoPedro);
    // Query follows Restart without a wait, so Restart may return only once the store answers
    // again. The row loaded before the stop must still be there.
    EXPECT_EQ(stores_.Query(Store::SaoPedro, "select codprod, qtestoque from cadprod"),
              (std::vector<TTestRow>{{"7", "2.000"}}));
}

} // namespace
