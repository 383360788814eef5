// The refresh against the test servers: what the statements and the servers decide (active rows, their order,
// grants, logins), and whole runs over many rows.
#include "RefreshFixture.h"

#include "support/OwnThreads.h"

#include <malloc.h>

namespace {

using StoreRefreshTest = TRefreshFixture<TestStores>;

// The stores read through the account that may only read the product register, as the README recommends.
class ReaderAccountTest : public StoreRefreshTest {
protected:
    // Works on a copy of what stores gives and replaces the user of the four stores; the other
    // settings stay as they were. It is static because it runs while the fixture's members are
    // still being built.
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
    // The last cell adds up the stocks read: 10 + 2 + 3 = 15. São Pedro was given no row, so its
    // cell stays empty.
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "ARROZ", "10", "02", "03", "", "15"}}));
    EXPECT_TRUE(host.boxes.empty());
    const std::string account = std::string("'") + TestStores::ReaderAccount + "'@'127.%'";
    stores.Exec(Store::Crato, "REVOKE SELECT ON oskavet.cadprod FROM " + account);
    // The grant lives on the server and outlasts the test, so a destructor gives it back, even
    // when an ASSERT below returns early. Otherwise later tests with this account could not read
    // Crato.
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
    // Crato's 2 is gone from its cell and from the total, 10 + 3 = 13.
    EXPECT_EQ(Grid(), (std::vector<Shown>{{"1", "ARROZ", "10", "", "03", "", "13"}})) << "the run goes on";
}

TEST_F(StoreRefreshTest, ProductsComeInDescriptionOrderAndOnlyActiveOnes) {
    auto deleted = Product(4, "AAA EXCLUIDO", 1);
    deleted.excluido = "S";
    auto unmarked = Product(5, "AAB SEM MARCA", 1);
    unmarked.excluido = std::nullopt;
    // MILHO has the lower code and is loaded first, so FEIJÃO on top shows the sort by
    // description.
    stores.Load(Store::Central, {Product(1, "MILHO", 1), Product(2, "FEIJÃO", 1), deleted, unmarked});
    // If this deleted row were read, product 2 would total 10 instead of 1.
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

} // namespace
