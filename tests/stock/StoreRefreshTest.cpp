// The refresh against the test servers: what the statements and the servers decide (active rows, their order,
// grants, logins, the columns' types), and whole runs over many rows.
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

// Totals need prices with more decimals than the stores keep by default.
class TotalsTest : public StoreRefreshTest {
protected:
    void SetUp() override {
        StoreRefreshTest::SetUp();
        stores.Exec(Store::Central, "alter table cadprod modify punit decimal(16,6)");
    }
    void TearDown() override {
        stores.Exec(Store::Central, "truncate table cadprod; alter table cadprod modify punit decimal(12,2)");
    }
    void LoadPrices(int rows, double price) {
        std::vector<TTestProduct> products;
        for (int i = 1; i <= rows; ++i)
            products.push_back(Product(i, "P", 1, price, 0));
        stores.Load(Store::Central, products);
    }
};

TEST_F(TotalsTest, AHalfCentTotalIsShownRoundedAwayFromZero) {
    LoadPrices(1, 10.125);
    Run();
    EXPECT_EQ(host.sale, "10,13");
}

TEST_F(TotalsTest, EachRowEntersAtFourDecimals) {
    // 12.34567 enters as 12.3457: fifty rows make 617.285, shown as 617,29; unrounded they would make 617.2835.
    LoadPrices(50, 12.34567);
    Run();
    EXPECT_EQ(host.sale, "617,29");
}

TEST_F(TotalsTest, AHalfwayRowValueGoesToTheEvenCount) {
    // 0.03125 is 312.5 ten-thousandths and enters as 312: four rows make 0.1248, not 0.125.
    LoadPrices(4, 0.03125);
    Run();
    EXPECT_EQ(host.sale, "0,12");
}

TEST_F(TotalsTest, ThousandsAreSeparated) {
    LoadPrices(1, 1234567.891);
    Run();
    EXPECT_EQ(host.sale, "1.234.567,89");
}

TEST_F(TotalsTest, ATotalBeyondTheCountsRangeRaisesAndLeavesTheLabels) {
    stores.Exec(Store::Central, "alter table cadprod modify punit double");
    LoadPrices(1, 1e15);
    host.sale = "previous";
    try {
        Run();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(host.sale, "previous");
    EXPECT_FALSE(tables.memEstoque.ControlsDisabled()) << "the grid follows the table again after a failure";
}

// Two rows whose sale values meet at the top of the count's range: a price of fifteen digits, as many as a
// price keeps on its way through text, then a small one that takes the count to the edge.
struct EdgeCase {
    const char* name;
    double second;
    const char* shown; // null: the sum is beyond the range
};

void PrintTo(const EdgeCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

const EdgeCase EdgeCases[] = {
    {"OneBelowTheEdge", 0.5807, "922.337.203.685.477,58"},
    // 2^63 - 1.5 is a tie that goes to the even count below.
    {"HalfwayTwoBelowTheEdgeGoesDown", 0.58065, "922.337.203.685.477,58"},
    // 2^63 - 0.5 is a tie that goes to the even 2^63.
    {"HalfwayBelowTheEdgeRaises", 0.58075, nullptr},
    {"AtTheEdgeRaises", 0.5808, nullptr},
};

class TotalsEdgeTest : public TotalsTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TotalsEdgeTest, ASumAtOrBeyondTheEdgeRaises) {
    stores.Exec(Store::Central, "alter table cadprod modify punit double");
    stores.Load(Store::Central, {Product(1, "A", 1, 922337203685477.0, 0), Product(2, "B", 1, GetParam().second, 0)});
    host.sale = "previous";
    if (GetParam().shown) {
        Run();
        EXPECT_EQ(host.sale, GetParam().shown);
        return;
    }
    try {
        Run();
        FAIL() << "no error; the total shows " << host.sale;
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(host.sale, "previous");
}

INSTANTIATE_TEST_SUITE_P(Sums, TotalsEdgeTest, ::testing::ValuesIn(EdgeCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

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
