// What the user sees when a store or its data goes wrong during a refresh, and that nothing shown is wrong.
#include "RunFailure.h"
#include "common/SettingsScope.h"
#include "platform/uni/UniErrors.h"
#include "stock/StockRefresh.h"
#include "stores/Stores.h"
#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Store = TestStores::Store;

class Host : public TStockRefreshHost {
public:
    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string& Text) override { cost = Text; }
    void SetSaleTotal(const std::string& Text) override { sale = Text; }
    int MessageBox(const std::string& Text, const std::string&, int) override {
        boxes.push_back(Text);
        return 1;
    }
    void ProcessMessages() override {
        // The handler is taken out before it runs, so it cannot run again if messages are
        // processed during it or in a later run.
        if (onMessages) std::exchange(onMessages, nullptr)();
    }

    std::string cost = "0,00", sale = "0,00";
    std::vector<std::string> boxes;
    std::function<void()> onMessages; // runs once, at the first message processing of a run
};

TTestProduct Product(int code, double stock, double price) {
    return {code, "P", "UN", price, price / 2, stock, "N"};
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto store : TestStores::All)
            stores.Load(store, {Product(1, 2, 10)});
    }
    // Brings back whatever a test stopped. Start is called for running stores too, so it has to
    // accept those.
    void TearDown() override {
        for (auto store : TestStores::All)
            stores.Start(store);
    }

    void Run() { RefreshStock(tables, shop.Queries(), host); }

    // The message of the failure that ends a run.
    std::string Failure() {
        return FailureOf([this] { Run(); });
    }

    TSettingsScope settings{Brazilian};
    TestStores stores;
    // Takes its settings from stores, so it has to be declared after it. Tests spoil the login
    // here and leave the servers' own settings alone.
    TStores shop{stores.Settings()};
    TStockTables tables;
    Host host;
};

TEST_F(FaultTest, TheCentralStoreStoppedDuringARunEndsItAndTheNextRunRecovers) {
    Run();
    // Four stores hold 2 each, so 8 at a price of 10 make 80,00.
    ASSERT_EQ(host.sale, "80,00");
    // Stops the server from inside the run, at its first message processing, when the refresh is
    // already under way.
    host.onMessages = [&] { stores.Stop(Store::Central); };
    // rfind from position 0 can match only at the start, so this compares a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(Failure().rfind("Lost connection to MySQL server during query", 0), 0u);
    EXPECT_EQ(tables.memEstoque.RecordCount(), 0) << "nothing half-read is shown";
    EXPECT_EQ(host.sale, "80,00") << "the labels keep the last good totals";
    stores.Start(Store::Central);
    Run();
    EXPECT_EQ(tables.memEstoque.RecordCount(), 1);
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 8);
}

// The second run cannot read the branch and sums the other three stores, 3 * 2 = 6, with qt3 null
// rather than 0. The list of boxes is not cleared before the third run, so its size of 1 shows
// that no new warning came.
TEST_F(FaultTest, ABranchRestartedBetweenRunsIsReportedOnceThenReadAgain) {
    Run();
    stores.Restart(Store::Juazeiro);
    Run();
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Não posso conectar em Juazeiro"});
    EXPECT_TRUE(tables.memEstoqueqt3->IsNull());
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 6);
    Run();
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 8);
}

TEST_F(FaultTest, EveryStoreDownGivesThreeWarningsInOrderThenTheCentralError) {
    for (auto store : TestStores::All)
        stores.Stop(store);
    // A branch that is down only gives a warning and the run goes on; the central store's failure
    // is what ends it, so all three boxes are there when Failure returns.
    const auto failure = Failure();
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"Não posso conectar em Juazeiro", "Não posso conectar em Crato",
                                                    "Não posso conectar em Juazeiro - São Pedro"}));
    const auto expected = "Cannot connect to server on host '" + stores.Setting(Store::Central).Server + "':";
    EXPECT_EQ(failure.rfind(expected, 0), 0u) << failure;
    for (auto store : TestStores::All)
        stores.Start(store);
    host.boxes.clear();
    Run();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(tables.memEstoqueqt->AsInteger(), 8);
}

TEST_F(FaultTest, AWrongPasswordShowsTheServersMessageAndNeverThePassword) {
    shop.Central.Password = "s3cret-wrong";
    const auto failure = Failure();
    EXPECT_NE(failure.find("Access denied for user 'root'"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("s3cret-wrong"), std::string::npos);
    // The real password is gone from shop.Central by now, so it is looked up in the settings of
    // stores.
    EXPECT_EQ(failure.find(stores.Setting(Store::Central).Password), std::string::npos);
}

TEST_F(FaultTest, AnUnknownDatabaseShowsTheServersMessage) {
    shop.Central.Database = "nowhere";
    EXPECT_EQ(Failure(), "Unknown database 'nowhere'");
}

} // namespace
