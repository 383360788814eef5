// The refresh against the test servers: what the statements and the servers decide (active rows, their order,
// grants, logins, a code column that is no number), and whole runs over many rows.
#include "RefreshFixture.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/MessageBoxFlags.h"
#include "support/OwnThreads.h"

#include <malloc.h>

namespace {

using StoreRefreshTest = TRefreshFixture<TestStores>;

// The stores read through the account that may only read the product register, as the README recommends.
class ReaderAccountTest : public StoreRefreshTest {
protected:
    static TStoreSettings ReaderSettings(const TestStores& Stores) {
        TStoreSettings settings = Stores.Settings();
        for (auto* store : {&settings.Central, &settings.Juazeiro, &settings.Crato, &settings.SaoPedro})
            store->User = TestStores::ReaderAccount;
        return settings;
    }

    TStores reader{ReaderSettings(stores)};
};

TEST_F(ReaderAccountTest, ReadsEveryStoreAndABranchWithoutTheGrantIsReportedWithTheServersText) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 10)});
    stores.Load(Store::Crato, {Stock(1, 2)});
    stores.Load(Store::Juazeiro, {Stock(1, 3)});
    RefreshStock(tables, reader.Queries(), host);
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "ARROZ", "10", "02", "03", "", "15"}}));
    EXPECT_TRUE(host.boxes.empty());
    const std::string account = std::string("'") + TestStores::ReaderAccount + "'@'127.%'";
    stores.Exec(Store::Crato, "REVOKE SELECT ON oskavet.cadprod FROM " + account);
    struct TRegrant {
        const TestStores& stores;
        std::string account;
        ~TRegrant() { stores.Exec(Store::Crato, "GRANT SELECT ON oskavet.cadprod TO " + account); }
    } regrant{stores, account};
    RefreshStock(tables, reader.Queries(), host);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Não posso conectar em Crato");
    ASSERT_EQ(host.unread.size(), 1u);
    EXPECT_NE(host.unread[0].Reason.find("SELECT command denied to user 'oskavet_leitor'"), std::string::npos)
        << host.unread[0].Reason;
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "ARROZ", "10", "", "03", "", "13"}})) << "the run goes on";
}

TEST_F(StoreRefreshTest, ProductsComeInDescriptionOrderAndOnlyActiveOnes) {
    auto deleted = Product(4, "AAA EXCLUIDO", 1);
    deleted.excluido = "S";
    auto unmarked = Product(5, "AAB SEM MARCA", 1);
    unmarked.excluido = std::nullopt;
    stores.Load(Store::Central, {Product(1, "MILHO", 1), Product(2, "FEIJÃO", 1), deleted, unmarked});
    auto branchDeleted = Stock(2, 9);
    branchDeleted.excluido = "S";
    stores.Load(Store::Crato, {branchDeleted});
    Run();
    EXPECT_EQ(Grid(),
              (std::vector<Shown>{{"2", "FEIJÃO", "01", "", "", "", "1"}, {"1", "MILHO", "01", "", "", "", "1"}}));
}

TEST_F(StoreRefreshTest, ABranchWithAWrongPasswordIsReportedLikeOneThatIsDown) {
    stores.Load(Store::Central, {Product(1, "A", 1)});
    shop.Crato.Password = "not-the-password";
    Run();
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_FALSE(shop.qryCrato.Active());
}

class BadCodeTest : public StoreRefreshTest {
protected:
    void TearDown() override {
        stores.Exec(Store::Crato, "truncate table cadprod; alter table cadprod modify codprod int not null");
    }
};

TEST_F(BadCodeTest, ABranchCodeThatIsNoNumberEndsTheRunNamingTheField) {
    stores.Load(Store::Central, {Product(1, "A", 1)});
    stores.Exec(Store::Crato,
                "alter table cadprod modify codprod varchar(10);"
                "insert into cadprod (codprod, qtestoque, excluido) values ('1', 2, 'N'), ('L1', 3, 'N')");
    try {
        Run();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "'L1' is not a valid integer value for field 'codprod'");
    }
    EXPECT_EQ(tables.memCrato.RecordCount(), 1) << "rows posted so far stay";
}

// The bytes the process's allocations hold, over every allocator pool: unlike its resident size, not moved by
// the pools that each new thread's first allocations make.
size_t AllocatedBytes() {
    return mallinfo2().uordblks;
}

TEST_F(StoreRefreshTest, TenRunsLeaveNoThreadBehindAndKeepMemorySteady) {
    constexpr int Count = 20000;
    std::vector<TTestProduct> products;
    std::vector<TTestProduct> stock;
    for (int code = 1; code <= Count; ++code) {
        products.push_back(Product(code, "Produto de teste com uma descrição longa", 1));
        stock.push_back(Stock(code, 2));
    }
    stores.Load(Store::Central, products);
    for (auto store : {Store::Juazeiro, Store::Crato, Store::SaoPedro})
        stores.Load(store, stock);
    // A host of its own for each run: the recording host keeps every gauge position it is given.
    const auto run = [this] {
        RecordingHost quiet;
        RefreshStock(tables, shop.Queries(), quiet);
    };
    run();
    EXPECT_EQ(OwnThreadsLeft(), 0) << "after the first run";
    const size_t settled = AllocatedBytes();
    for (int again = 2; again <= 10; ++again) {
        run();
        EXPECT_EQ(OwnThreadsLeft(), 0) << "after run " << again;
    }
    EXPECT_EQ(tables.memEstoque.RecordCount(), Count);
    // A run's rows take several megabytes here: nine runs that kept any part of them would show.
    EXPECT_LT(AllocatedBytes(), settled + 512 * 1024) << "after the first run " << settled << " bytes";
}

} // namespace
