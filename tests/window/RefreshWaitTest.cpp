/*
 * Runs refreshes of the window against stores that never answer, fall silent or break off in the
 * middle of a result, and checks how the run ends. What a test needs is set up before Refresh:
 * stores filled, a query swapped for a large sequence, a connection pointed at a silent listener
 * or a proxy. Refresh handles events while it waits, so closes and observations come from timers
 * started beforehand, and the checks follow once it has returned. A branch that fails gives a box
 * and the run goes on; a close ends the run with no box.
 */
#include "RefreshWaitFixture.h"
#include "common/TimeBound.h"
#include "support/OwnThreads.h"
#include "uni/CuttingProxy.h"
#include "uni/SilentListener.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

struct SilentCase {
    const char* name;
    Store store;
};

const SilentCase SilentCases[] = {
    {"Central", Store::Central},
    {"Juazeiro", Store::Juazeiro},
    {"Crato", Store::Crato},
    {"SaoPedro", Store::SaoPedro},
};

class SilentStoreTest : public RefreshWaitTest, public testing::WithParamInterface<SilentCase> {};

TEST_P(SilentStoreTest, ClosingTheWindowWhileTheRunWaitsEndsTheRunAtOnceWithNoBox) {
    stores.Load(Store::Central, Products(10));
    TSilentListener silent(8);
    // A time-out far beyond the second the close may take.
    MakeSilent(GetParam().store, silent, 30);
    // The queued connection is the sign that the run has begun to wait on the silent store; a
    // close before it would test a run that has not got that far.
    CloseWhen([&silent] { return HasConnection(silent); });
    Refresh();
    EXPECT_GE(SinceClose(), 0) << "the run ended before it could be closed";
    EXPECT_LT(SinceClose(), WithinASecond()) << "the run ends within a second of the close";
    EXPECT_FALSE(form.Refreshing());
    EXPECT_TRUE(answerer.Boxes().empty()) << "no box comes while the program closes";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.isVisible(); }, 1000));
    EXPECT_EQ(OwnThreadsLeft(), 0) << "every reading thread has ended";
    // A run cut short by the close still has to leave the table's controls enabled.
    EXPECT_FALSE(form.memEstoque.ControlsDisabled());
}

INSTANTIATE_TEST_SUITE_P(Stores, SilentStoreTest, testing::ValuesIn(SilentCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(RefreshWaitTest, ThreeSilentBranchesGiveTheirThreeBoxesInOrderAfterOneTimeOut) {
    stores.Load(Store::Central, Products(3));
    TSilentListener silent(8);
    constexpr int Timeout = 2;
    // One time-out and the work around it, which takes up to 60 ms on the quiet machine. One after another, the three
    // time-outs would take three times as long, so in every build the margin stays below two more of them.
    constexpr auto oneTimeOut = std::chrono::seconds(Timeout) + UpperBound(std::chrono::milliseconds(700));
    // If UpperBound leaves the 700 ms as they are, this is 2.7 s against the 6 s of three
    // time-outs in a row.
    static_assert(oneTimeOut < 3 * std::chrono::seconds(Timeout));
    for (auto store : {Store::Juazeiro, Store::Crato, Store::SaoPedro})
        MakeSilent(store, silent, Timeout);
    QElapsedTimer run;
    run.start();
    Refresh();
    EXPECT_LT(run.elapsed(), oneTimeOut.count()) << "the three time-outs ran side by side, not one after another";
    // The three waits end at about the same time, yet the boxes have a fixed order: Juazeiro,
    // Crato, São Pedro.
    ASSERT_EQ(answerer.Boxes().size(), 3u);
    EXPECT_EQ(answerer.Boxes()[0].Text, "Não posso conectar em Juazeiro");
    EXPECT_EQ(answerer.Boxes()[1].Text, "Não posso conectar em Crato");
    EXPECT_EQ(answerer.Boxes()[2].Text, "Não posso conectar em Juazeiro - São Pedro");
    for (const auto& box : answerer.Boxes())
        EXPECT_EQ(box.Caption, "Atenção");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 3);
    // Three products with a stock of 1 at a price of 2: the central rows are shown and summed
    // though no branch was read.
    EXPECT_EQ(form.Label4->Caption(), "6,00");
}

TEST_F(RefreshWaitTest, ClosingTheWindowInTheProductPassEndsTheRun) {
    // Long enough for the pass to look at the messages many times on the fastest machine: a pass over a few
    // thousand rows ends between two of its looks.
    constexpr int Count = 1000000;
    // The server makes up the rows of seq_1_to_1000000 itself, so nothing is loaded first. The
    // number in the name has to agree with Count.
    form.qryProdutos.SQL = {"select seq as codprod, 'P' as descricao, 'UN' as und, 1 as punit, 1 as pcusto, "
                            "1 as qtestoque from seq_1_to_1000000"};
    CloseWhen([this] { return form.Gauge1->Progress() > 0; });
    Refresh();
    EXPECT_GE(SinceClose(), 0) << "the run ended before it could be closed";
    EXPECT_LT(form.Gauge1->Progress(), Count) << "the pass stopped at the close";
    EXPECT_LT(form.memEstoque.RecordCount(), Count);
    EXPECT_FALSE(form.memEstoque.ControlsDisabled());
    EXPECT_TRUE(answerer.Boxes().empty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.isVisible(); }, 1000));
    EXPECT_EQ(OwnThreadsLeft(), 0);
}

TEST_F(RefreshWaitTest, ABranchStoreStoppedWhileItsThreadReadsIsReportedAndTheRunGoesOn) {
    std::vector<TTestProduct> stock;
    // A row takes more than four bytes on the wire, so 5,000 of them exceed the 20,000 bytes after
    // which the proxy cuts the link: the cut falls before the end of the result.
    for (int code = 1; code <= 5000; ++code)
        stock.push_back(Stock(code, 7));
    stores.Load(Store::Central, Products(2));
    stores.Load(Store::Juazeiro, {Stock(1, 4)});
    stores.Load(Store::Crato, stock);
    const auto& crato = stores.Setting(Store::Crato);
    TCuttingProxy proxy(crato.Server, crato.Port == 0 ? 3306 : crato.Port);
    form.Crato.Server = "127.0.0.1";
    form.Crato.Port = proxy.Port();
    // Past the login and into the rows of the result.
    proxy.CutAfter(20000);
    Refresh();
    EXPECT_TRUE(proxy.Cut());
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text, "Não posso conectar em Crato");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 2);
    // Product 1 has a stock of 7 at Crato, and its row may have arrived before the cut; an
    // unfinished result must not fill any cell.
    EXPECT_EQ(Cell(0, 7), "") << "Crato's column stays empty";
    EXPECT_EQ(Cell(0, 8), "04") << "Juazeiro's column is filled";
    EXPECT_FALSE(form.Refreshing());
}

// The whole text is compared, line breaks included. 110 is ETIMEDOUT on Linux, and $6E is the same
// number in hexadecimal: 6 × 16 + 14.
const std::string silentStoreText = "Lost connection to MySQL server during query\n"
                                    "Error on data reading from the connection:\n"
                                    "Connection timed out.\n"
                                    "Socket Error Code: 110($6E)";

TEST_F(SilentLinkWaitTest, ABranchSilentInItsResultIsReportedAfterTheReadTimeOutAndTheRunGoesOn) {
    stores.Load(Store::Central, Products(2));
    stores.Load(Store::Juazeiro, {Stock(1, 4)});
    // The proxy falls silent after 256 × 1024 = 262,144 bytes, well before the end of 200,000
    // rows. It has to live until Refresh has returned, as the connection runs through it.
    const auto proxy = SilentInTheResult(Store::Crato, largeBranch);
    form.Crato.ReadTimeout = 1;
    QElapsedTimer run;
    run.start();
    Refresh();
    EXPECT_TRUE(proxy->Silenced());
    // The lower bound shows that the run did wait for the read time-out of 1 s and was not ended
    // earlier by another error.
    EXPECT_GE(run.elapsed(), 1000);
    // The quiet machine takes up to 80 ms past the time-out for the whole run.
    EXPECT_LT(run.elapsed(), (std::chrono::seconds(1) + UpperBound(std::chrono::milliseconds(1500))).count())
        << "the silent store is given up at its read time-out";
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text, "Não posso conectar em Crato");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, 7), "") << "Crato's column stays empty";
    EXPECT_EQ(Cell(0, 8), "04") << "Juazeiro's column is filled";
    EXPECT_FALSE(form.Label5->isVisible()) << "the waiting line goes with the reads";
}

TEST_F(SilentLinkWaitTest, TheCentralStoreSilentInItsResultIsReportedAsAnErrorAfterTheReadTimeOut) {
    const auto proxy = SilentInTheResult(Store::Central, largeCentral);
    form.Central.ReadTimeout = 1;
    Refresh();
    EXPECT_TRUE(proxy->Silenced());
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.Boxes()[0].Text.toStdString(), silentStoreText);
    EXPECT_FALSE(form.Refreshing());
}

struct SilentResultCase {
    const char* name;
    Store store;
};

const SilentResultCase silentResultCases[] = {{"Central", Store::Central}, {"Crato", Store::Crato}};

class SilentResultTest : public SilentLinkWaitTest, public testing::WithParamInterface<SilentResultCase> {};

TEST_P(SilentResultTest, ClosingTheWindowWhileAStoreIsSilentInItsResultEndsTheRunAtOnce) {
    stores.Load(Store::Central, Products(10));
    // The replacement has to give the columns the run reads from that store: description, unit,
    // price and cost too for the central one, code and stock alone for a branch.
    const auto proxy =
        SilentInTheResult(GetParam().store, GetParam().store == Store::Central ? largeCentral : largeBranch);
    // The close comes from a timer in the run: a look that waited would hold the run itself.
    CloseWhen([&proxy] { return proxy->SilentNow(); });
    Refresh();
    ExpectTheRunEndedAtTheClose();
}

INSTANTIATE_TEST_SUITE_P(Stores, SilentResultTest, testing::ValuesIn(silentResultCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

TEST_F(SilentLinkWaitTest, TheWaitingLineNamesTheSilentStoreWithItsSecondsAndGoesAfterTheRun) {
    stores.Load(Store::Central, Products(2));
    const auto proxy = SilentInTheResult(Store::Crato, largeBranch);
    // The line names a store silent for longer than the ordinary pauses; the test shortens them.
    form.SilenceShown = std::chrono::seconds(1);
    // The read time-out of 3 s leaves about two seconds after the line may first appear, time
    // enough for a watcher that looks every 50 ms.
    form.Crato.ReadTimeout = 3;
    std::string seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &form, [&] {
        if (form.Label5->isVisible() && form.Label5->Caption().find("sem dados") != std::string::npos)
            seen = form.Label5->Caption();
    });
    watcher.start(50);
    Refresh();
    // Searching from position 0 with rfind can match at the start alone, so a result of 0 means
    // that the text begins with these words.
    EXPECT_EQ(seen.rfind("Aguardando Crato: sem dados há ", 0), 0u) << seen;
    EXPECT_TRUE(seen.ends_with(" s")) << seen;
    EXPECT_FALSE(form.Label5->isVisible());
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text, "Não posso conectar em Crato");
}

} // namespace
