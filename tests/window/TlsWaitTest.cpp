// A refresh that waits on a branch read over TLS: a close while the branch is silent in the middle of its result
// ends the run at once, as it does over a plain connection. Its own program: serving a store with TLS restarts it.
#include "RefreshWaitFixture.h"
#include "support/OwnThreads.h"
#include "support/ServedStores.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] testing::Environment* const servedStoresEnvironment =
    testing::AddGlobalTestEnvironment(new TServedStores("crato,tls"));

TEST_F(RefreshWaitTest, ClosingTheWindowWhileAVerifiedBranchIsSilentInItsResultEndsTheRunAtOnce) {
    ASSERT_TRUE(form.Crato.Tls.Verify) << "the stores' settings give Crato Tls=verify";
    stores.Load(Store::Central, Products(10));
    const auto& crato = stores.Setting(Store::Crato);
    // On the store's own address, so that its certificate, made out to that address, checks out.
    TCuttingProxy proxy(crato.Server, crato.Port == 0 ? 3306 : crato.Port, crato.Server);
    form.Crato.Port = proxy.Port();
    form.qryCrato.SQL = {largeBranch};
    // Past the handshake and the login, into the rows.
    proxy.SilenceAfter(256 * 1024);
    CloseWhen([&proxy] { return proxy.SilentNow(); });
    Refresh();
    EXPECT_TRUE(proxy.Silenced()) << "the link went silent in the result";
    ExpectTheRunEndedAtTheClose();
}

} // namespace
