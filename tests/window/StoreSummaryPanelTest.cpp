// "Resumo por loja" in the real window over stores fed in-process: opened and closed from the keyboard, its lines
// against the window's own totals, its chart drawn, and the filter followed.
#include "window/StoreSummaryPanel.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// Each test starts with the five products loaded and one refresh done, but with the panel still
// closed, so a test opens it itself.
class StoreSummaryPanelTest : public FedWindowTest {
protected:
    void SetUp() override {
        FedWindowTest::SetUp();
        form.activateWindow();
        // The panel is opened by a key, which a shortcut receives only while its window is active.
        QVERIFY_OR_FAIL(QTest::qWaitForWindowActive(&form));
        // Crato has AÇÚCAR and CAFÉ only.
        stores.Load(Store::Central,
                    {Product(10, "ARROZ", 3, 5, 4), Product(20, "AÇÚCAR", -2, 4, 3), Product(30, "CAFÉ", 7, 9, 7),
                     Product(40, "FEIJÃO", 0, 8, 6), Product(50, "SAL", 1, 2, 1)});
        stores.Load(Store::Crato, {Stock(20, 5), Stock(30, 1)});
        stores.Load(Store::Juazeiro, {Stock(10, 1), Stock(20, 1), Stock(30, 1), Stock(40, 0), Stock(50, 1)});
        stores.Load(Store::SaoPedro, {Stock(10, 1), Stock(20, 1), Stock(30, 1), Stock(40, 0), Stock(50, 1)});
        Refresh();
    }

    void ToggleSummary() { QTest::keyClick(form.DBGrid1, Qt::Key_R, Qt::ControlModifier); }

    // Gives one line of the table as text, cell by cell. Each column must hold an item, even where
    // the cell is blank, as the missing count of CENTRAL is, because the item is used without a
    // null check.
    std::vector<std::string> Line(int Row) const {
        std::vector<std::string> cells;
        const QTableWidget* table = form.SummaryPanel1->Table();
        for (int column = 0; column < table->columnCount(); ++column)
            cells.push_back(table->item(Row, column)->text().toStdString());
        return cells;
    }

    using Texts = std::vector<std::string>;
};

TEST_F(StoreSummaryPanelTest, CtrlROpensItUnderTheGridAndClosesItLeavingTheWindowAsItWas) {
    // Taken before the panel opens, to compare with the grid's place once it has closed again.
    const QRect grid = form.DBGrid1->geometry();
    EXPECT_FALSE(form.SummaryPanel1->isVisible());
    ToggleSummary();
    ASSERT_TRUE(form.SummaryPanel1->isVisible());
    EXPECT_TRUE(form.SummaryAction->isChecked());
    auto* layout = static_cast<QVBoxLayout*>(form.layout());
    // The panel belongs directly between the grid and the find bar. The layout's indexes count
    // hidden widgets too, so this holds whether or not the find bar is showing.
    EXPECT_EQ(layout->indexOf(form.SummaryPanel1), layout->indexOf(form.DBGrid1) + 1);
    EXPECT_EQ(layout->indexOf(form.FindBar1), layout->indexOf(form.SummaryPanel1) + 1);
    ToggleSummary();
    EXPECT_FALSE(form.SummaryPanel1->isVisible());
    EXPECT_FALSE(form.SummaryAction->isChecked());
    // The layout gives the space back only when its request is handled, so the geometry is polled
    // and not read once.
    QTRY_COMPARE(form.DBGrid1->geometry(), grid);
}

// After the name come the products with stock above zero, the units, the products below zero, the
// products missing, and the values at cost and at sale. CENTRAL has 3 products in stock, but its
// units are 3 - 2 + 7 + 0 + 1 = 9, so a negative stock lowers the units and not the values.
TEST_F(StoreSummaryPanelTest, EachStoreInTheGridsOrderAndTheTotalsOfTheWindow) {
    ToggleSummary();
    // CENTRAL: 3 × 4 + 7 × 7 + 1 × 1 at cost, 3 × 5 + 7 × 9 + 1 × 2 at sale; AÇÚCAR's -2 adds nothing.
    EXPECT_EQ(Line(0), (Texts{"CENTRAL", "3", "9", "1", "", "62,00", "80,00"}));
    // CRATO lacks ARROZ, FEIJÃO and SAL: 5 × 3 + 1 × 7 and 5 × 4 + 1 × 9.
    EXPECT_EQ(Line(1), (Texts{"CRATO", "2", "6", "0", "3", "22,00", "29,00"}));
    EXPECT_EQ(Line(2), (Texts{"JUAZEIRO", "4", "4", "0", "0", "15,00", "20,00"}));
    EXPECT_EQ(Line(3), (Texts{"SÃO PEDRO", "4", "4", "0", "0", "15,00", "20,00"}));
    const Texts total = Line(4);
    EXPECT_EQ(total[0], "TOTAL");
    // The total is the window's own and not the sum of the lines above. At cost those give 62 + 22
    // + 15 + 15 = 114, while the window shows 108, because there AÇÚCAR's -2 at cost 3 takes 6
    // off. The tooltip is expected on this same cell.
    EXPECT_EQ(total[5], form.Label3->Caption());
    EXPECT_EQ(total[6], form.Label4->Caption());
    EXPECT_FALSE(form.SummaryPanel1->FilterLine()->isVisible());
    EXPECT_FALSE(form.SummaryPanel1->Table()->item(4, 5)->toolTip().isEmpty());
}

TEST_F(StoreSummaryPanelTest, TheChartIsDrawnWithBothSetsOfBars) {
    ToggleSummary();
    // Draws the widget into an image, so the test looks at the pixels painted and not at the
    // chart's data.
    const QImage image = form.SummaryPanel1->Chart()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 2u);
    for (const auto& bars : SummaryBars)
        EXPECT_TRUE(colours.contains(bars.Color)) << std::hex << bars.Color;
}

// The panel is already open when the filter changes, so its lines, its total and the text about
// the filter must follow without a refresh.
TEST_F(StoreSummaryPanelTest, UnderAFilterItSumsTheRowsShownAndSaysSo) {
    ToggleSummary();
    QTest::keyClick(form.DBGrid1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    form.FilterBar1->Missing()->click();
    EXPECT_TRUE(form.SummaryPanel1->FilterLine()->isVisible());
    EXPECT_EQ(form.SummaryPanel1->FilterLine()->text(), "Filtro: Faltando em filial — 3 de 5 produtos");
    // ARROZ, FEIJÃO and SAL: the filter row's totals of the rows shown.
    EXPECT_EQ(Line(0), (Texts{"CENTRAL", "2", "4", "0", "", "13,00", "17,00"}));
    // CENTRAL gives 13, JUAZEIRO and SÃO PEDRO 4 + 1 = 5 each and CRATO nothing, which makes 23.
    // No product shown is below zero, so here the lines do add up to the total.
    EXPECT_EQ(Line(4)[5], "23,00");
    EXPECT_EQ(Line(4)[6], "31,00");
}

} // namespace
