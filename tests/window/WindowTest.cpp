#include "WindowFixture.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST_F(WindowTest, IsLaidOutAsDesigned) {
    form.resize(770, 420);
    QTest::qWait(20);
    EXPECT_EQ(form.windowTitle(), "Oskavet");
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, 770, 41));
    EXPECT_EQ(form.Gauge1->geometry(), QRect(0, 420 - 21, 770, 21));
    EXPECT_EQ(form.DBGrid1->geometry(), QRect(0, 41, 770, 420 - 41 - 21));
    EXPECT_EQ(form.Button1->geometry(), QRect(8, 8, 75, 25));
    EXPECT_EQ(form.Button1->Caption(), "Atualizar");
    EXPECT_EQ(form.Label1->Caption(), "TOTAL VALOR DE CUSTO");
    EXPECT_EQ(form.Label2->Caption(), "TOTAL VALOR DE VENDA");
    EXPECT_EQ(form.Label1->x(), 96);
    EXPECT_EQ(form.Label2->x(), 97);
    for (auto* total : {form.Label3, form.Label4}) {
        EXPECT_EQ(total->Caption(), "0,00");
        EXPECT_EQ(total->geometry().right() + 1, 334);
    }
    EXPECT_EQ(form.Label3->y(), 7);
    EXPECT_EQ(form.Label4->y(), 22);
}

TEST_F(WindowTest, StartsWithTheFocusInTheGridAndTabGoesToTheButton) {
    form.activateWindow();
    QTest::qWait(20);
    EXPECT_TRUE(form.DBGrid1->hasFocus());
    QTest::keyClick(form.DBGrid1, Qt::Key_Tab);
    EXPECT_TRUE(form.Button1->hasFocus());
    QTest::keyClick(form.Button1, Qt::Key_Tab);
    EXPECT_TRUE(form.DBGrid1->hasFocus());
}

TEST_F(WindowTest, BeforeAnyRefreshTheGridShowsOneEmptyRow) {
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form.DBGrid1->model()->columnCount(), 12);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(form.Gauge1->Progress(), 0);
}

TEST_F(WindowTest, ARefreshFillsTheGridTheTotalsAndTheGauge) {
    stores.Load(Store::Central, {Product(7, "FEIJÃO CARIOCA", 10, 8.5, 6), Product(3, "ARROZ", 2, 5, 4)});
    stores.Load(Store::Crato, {Stock(7, 1)});
    stores.Load(Store::Juazeiro, {Stock(3, 4)});
    Refresh();
    ASSERT_EQ(form.DBGrid1->model()->rowCount(), 2);
    const std::vector<std::string> first{"3", "ARROZ", "UN", "4,00", "5,00", "6", "02", "", "04", "", "30,00", "24,00"};
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(Cell(0, column), first[column]) << "column " << column;
    EXPECT_EQ(Cell(1, 1), "FEIJÃO CARIOCA");
    EXPECT_EQ(form.Label3->Caption(), "90,00");
    EXPECT_EQ(form.Label4->Caption(), "123,50");
    EXPECT_EQ(form.Label4->geometry().right() + 1, 334);
    EXPECT_EQ(form.Gauge1->MaxValue(), 2);
    EXPECT_EQ(form.Gauge1->Progress(), 2);
    EXPECT_EQ(form.memEstoque.RecNo(), 1);
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(WindowTest, ANewDecimalSeparatorReachesTheGridButNotTheTotals) {
    stores.Load(Store::Central, {Product(1, "A", 2, 1234.5, 6)});
    Refresh();
    ASSERT_EQ(Cell(0, 4), "1.234,50");
    Application->SettingsChanged("en_US.UTF-8");
    EXPECT_EQ(Cell(0, 4), "1,234.50");
    EXPECT_EQ(Cell(0, 10), "2,469.00");
    EXPECT_EQ(form.Label4->Caption(), "2.469,00") << "the totals keep their text until the next refresh";
    Refresh();
    EXPECT_EQ(form.Label4->Caption(), "2,469.00");
}

TEST_F(WindowTest, ABranchDownIsReportedInAWarningBoxAndTheRefreshGoesOn) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    stores.Load(Store::Crato, {Stock(1, 5)});
    form.Crato.Server = "127.0.0.6";
    Refresh();
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "Atenção");
    EXPECT_EQ(answerer.boxes[0].text, "Não posso conectar em Crato");
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(Cell(0, 7), "");
    EXPECT_EQ(Cell(0, 5), "1");
}

TEST_F(WindowTest, AClickDuringARefreshStartsNoSecondRun) {
    std::vector<TTestProduct> products;
    for (int i = 1; i <= 500; ++i)
        products.push_back(Product(i, "P", 1, 1, 1));
    stores.Load(Store::Central, products);
    int before = -1;
    int after = -1;
    QTimer::singleShot(0, &form, [&] {
        before = form.memEstoque.RecordCount();
        form.Button1->click();
        after = form.memEstoque.RecordCount();
    });
    Refresh();
    ASSERT_GT(before, 0) << "the click came in during the product pass";
    EXPECT_LT(before, 500);
    EXPECT_EQ(after, before) << "a second run would have rebuilt the whole table inside the first";
    EXPECT_EQ(form.memEstoque.RecordCount(), 500);
}

TEST_F(WindowTest, ClosingDuringARefreshLetsItFinishFirst) {
    std::vector<TTestProduct> products;
    for (int i = 1; i <= 300; ++i)
        products.push_back(Product(i, "P", 1, 2, 1));
    stores.Load(Store::Central, products);
    bool visibleAfterClose = false;
    QTimer::singleShot(0, &form, [&] {
        form.close();
        visibleAfterClose = form.isVisible();
    });
    Refresh();
    EXPECT_TRUE(visibleAfterClose) << "the window stays while the refresh runs";
    EXPECT_EQ(form.Gauge1->Progress(), 300);
    EXPECT_EQ(form.Label4->Caption(), "600,00");
    QTest::qWait(50);
    EXPECT_FALSE(form.isVisible()) << "then the close takes effect";
}

TEST_F(WindowTest, CtrlDeleteRemovesARowButLeavesTheTotals) {
    stores.Load(Store::Central, {Product(1, "A", 1, 10, 5), Product(2, "B", 1, 10, 5)});
    Refresh();
    form.DBGrid1->setFocus();
    answerer.PressNext("OK");
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "Confirm");
    EXPECT_EQ(answerer.boxes[0].text, "Delete record?");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "B");
    EXPECT_EQ(form.Label4->Caption(), "20,00");
}

TEST_F(WindowTest, AnErrorEscapingTheRefreshIsReportedAndTheButtonStillWorks) {
    form.Central.Server = "127.0.0.6";
    Refresh();
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.boxes[0].title, Application->Title());
    EXPECT_EQ(answerer.boxes[0].text.rfind("Cannot connect to server on host '127.0.0.6':", 0), 0u);
    EXPECT_FALSE(form.Refreshing());
    form.Central.Server = stores.Setting(Store::Central).Server;
    stores.Load(Store::Central, {Product(1, "A", 1, 10, 5)});
    Refresh();
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form.Label4->Caption(), "10,00");
}

} // namespace

int main(int argc, char** argv) {
    // The test list is read without the tests' environment, and no display is needed for any of them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
