// Sorting by a column's title and narrowing the rows with the filter row, in the real window on stores fed in-process.
#include "WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Positions in the grid, counted from 0. Column 5 is the stock of all stores together, 6 the
// central store's, and the branches start at 7.
constexpr int DescriptionColumn = 1;
constexpr int StockColumn = 5;
constexpr int CratoColumn = 7;

// Adds to the fed window a small set of products whose stocks cover a tie, a zero, a negative and
// products one branch lacks, and helpers that work the grid as a user would, through mouse and
// keyboard.
class SortFilterTest : public FedWindowTest {
protected:
    void SetUp() override {
        // The base class shows the window, which has to come before it can be activated. The tests
        // that ask for hasFocus() depend on the activation, as Qt gives keyboard focus only to
        // widgets of the active window.
        FedWindowTest::SetUp();
        form.activateWindow();
        QVERIFY_OR_FAIL(QTest::qWaitForWindowActive(&form));
    }

    // In the store's order (its collation puts Ç before R): AÇÚCAR, ARROZ, CAFÉ, FEIJÃO, SAL; Crato has AÇÚCAR and CAFÉ
    // only.
    void LoadGrocery() {
        // Product takes stock, then price, then cost, so ARROZ has 3 in stock, sells at 5 and
        // costs 4. Over the four stores AÇÚCAR comes to -2 + 5 + 1 + 1 = 5 and CAFÉ to 7 + 1 + 1 +
        // 1 = 10.
        stores.Load(Store::Central,
                    {Product(10, "ARROZ", 3, 5, 4), Product(20, "AÇÚCAR", -2, 4, 3), Product(30, "CAFÉ", 7, 9, 7),
                     Product(40, "FEIJÃO", 0, 8, 6), Product(50, "SAL", 1, 2, 1)});
        // A product left out here has no row at Crato, which is not the same as a row with stock
        // 0, such as FEIJÃO's in the other two branches. The filter for missing products and the
        // sort by a branch rely on that difference.
        stores.Load(Store::Crato, {Stock(20, 5), Stock(30, 1)});
        stores.Load(Store::Juazeiro, {Stock(10, 1), Stock(20, 1), Stock(30, 1), Stock(40, 0), Stock(50, 1)});
        stores.Load(Store::SaoPedro, {Stock(10, 1), Stock(20, 1), Stock(30, 1), Stock(40, 0), Stock(50, 1)});
        Refresh();
    }

    // Clicks the middle of a column's title, away from the section edges, where a press can start
    // a resize. The position is the one in the viewport, so it takes horizontal scrolling into
    // account, and the click goes to the viewport because that is the widget that receives the
    // header's mouse events.
    void ClickTitle(int Column) {
        auto* titles = form.DBGrid1->horizontalHeader();
        const QPoint centre(titles->sectionViewportPosition(Column) + titles->sectionSize(Column) / 2,
                            titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, centre);
    }

    // Reads the descriptions from the grid's model from top to bottom, so it gives the rows after
    // sorting and filtering, not those of the table beneath. An empty table still has one blank
    // row in the model and would give one empty string.
    std::vector<std::string> Descriptions() const {
        std::vector<std::string> texts;
        for (int row = 0; row < form.DBGrid1->model()->rowCount(); ++row)
            texts.push_back(Cell(row, DescriptionColumn));
        return texts;
    }

    void OpenFilter() { QTest::keyClick(form.DBGrid1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }

    using Texts = std::vector<std::string>;
};

TEST_F(SortFilterTest, ATitleSortsAscendingThenDescendingThenBackToTheStoresOrderWithItsArrow) {
    LoadGrocery();
    ClickTitle(StockColumn);
    // Totals: AÇÚCAR 5, ARROZ 5, CAFÉ 10, FEIJÃO 0, SAL 3: ties stay in the store's order.
    EXPECT_EQ(Descriptions(), (Texts{"FEIJÃO", "SAL", "AÇÚCAR", "ARROZ", "CAFÉ"}));
    EXPECT_EQ(form.DBGrid1->SortMarkColumn(), StockColumn);
    EXPECT_EQ(form.DBGrid1->SortMarkOrder(), Qt::AscendingOrder);
    ClickTitle(StockColumn);
    // Descending is not the ascending list reversed: AÇÚCAR and ARROZ, both at 5, keep the store's
    // order in either direction.
    EXPECT_EQ(Descriptions(), (Texts{"CAFÉ", "AÇÚCAR", "ARROZ", "SAL", "FEIJÃO"}));
    EXPECT_EQ(form.DBGrid1->SortMarkOrder(), Qt::DescendingOrder);
    ClickTitle(StockColumn);
    EXPECT_EQ(Descriptions(), (Texts{"AÇÚCAR", "ARROZ", "CAFÉ", "FEIJÃO", "SAL"}));
    // With no sort the marked column is -1, so the order of the mark means nothing and is not
    // checked.
    EXPECT_EQ(form.DBGrid1->SortMarkColumn(), -1);
}

// Crato has 1 of CAFÉ and 5 of AÇÚCAR, and those two swap when the direction turns. The three
// products without a row there stay below them both times, in the store's order, so an empty cell
// is not compared as a zero.
TEST_F(SortFilterTest, AMissingBranchCellComesLastEitherWay) {
    LoadGrocery();
    ClickTitle(CratoColumn);
    EXPECT_EQ(Descriptions(), (Texts{"CAFÉ", "AÇÚCAR", "ARROZ", "FEIJÃO", "SAL"}));
    ClickTitle(CratoColumn);
    EXPECT_EQ(Descriptions(), (Texts{"AÇÚCAR", "CAFÉ", "ARROZ", "FEIJÃO", "SAL"}));
}

TEST_F(SortFilterTest, TheFilterRowOpensWithCtrlShiftFNarrowsCountsTotalsAndClosesWithEsc) {
    LoadGrocery();
    EXPECT_FALSE(form.FilterBar1->isVisible());
    OpenFilter();
    ASSERT_TRUE(form.FilterBar1->isVisible());
    EXPECT_TRUE(form.FilterBar1->Edit()->hasFocus());
    EXPECT_EQ(form.FilterBar1->Counts(), "5 de 5 produtos");
    // The lower-case a also finds the Ã of FEIJÃO, so the match ignores both case and accents.
    QTest::keyClicks(form.FilterBar1->Edit(), QStringLiteral("a"));
    EXPECT_EQ(Descriptions(), (Texts{"AÇÚCAR", "ARROZ", "CAFÉ", "FEIJÃO", "SAL"})) << "every description holds an a";
    // This condition joins the typed text and does not replace it. Crato lacks ARROZ, FEIJÃO and
    // SAL, so those three stay.
    form.FilterBar1->Missing()->click();
    EXPECT_EQ(Descriptions(), (Texts{"ARROZ", "FEIJÃO", "SAL"}));
    EXPECT_EQ(form.FilterBar1->Counts(), "3 de 5 produtos");
    // Cost values of the rows shown: ARROZ 5 × 4 = 20, FEIJÃO 0, SAL 3 × 1 = 3; the grand totals stay.
    EXPECT_EQ(form.FilterBar1->Totals(), "Totais dos mostrados: custo 23,00, venda 31,00");
    // The grand total at cost covers all five products: 15 + 20 + 70 + 0 + 3 = 108. At sale the
    // rows shown give 5 × 5 + 0 + 3 × 2 = 31.
    EXPECT_EQ(form.Label3->Caption(), "108,00");
    // A third condition on top of the other two. Of the three rows left, FEIJÃO alone has a total
    // of 0.
    form.FilterBar1->NoStock()->click();
    EXPECT_EQ(Descriptions(), (Texts{"FEIJÃO"}));
    // Esc does more than hide the row: it drops the text and both conditions, so all five products
    // come back, and it hands the focus to the grid.
    QTest::keyClick(form.FilterBar1->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(form.FilterBar1->isVisible());
    EXPECT_EQ(Descriptions(), (Texts{"AÇÚCAR", "ARROZ", "CAFÉ", "FEIJÃO", "SAL"}));
    EXPECT_TRUE(form.DBGrid1->hasFocus());
}

TEST_F(SortFilterTest, CopyAndExportTakeTheRowsShownInTheirOrder) {
    LoadGrocery();
    OpenFilter();
    QTest::keyClicks(form.FilterBar1->Edit(), QStringLiteral("caf"));
    ClickTitle(DescriptionColumn);
    form.CopyAllRows();
    // One product passes the filter, so two lines are expected, with CAFÉ's after the first. Empty
    // parts are skipped so that a line break at the end would not count as a third.
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("30\tCAFÉ"))) << lines[1].toStdString();
    // The process id in the name keeps test programs running at the same time from writing over
    // each other's file.
    const fs::path file = fs::temp_directory_path() / ("oskavet-view-" + std::to_string(getpid()) + ".csv");
    ASSERT_TRUE(form.Documents1->ExportCsvTo(QString::fromStdString(file.string())));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(file);
    const std::string written = text.str();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
    EXPECT_NE(written.find("30;CAFÉ"), std::string::npos) << written;
}

TEST_F(SortFilterTest, ARefreshKeepsTheSortAndTheFilterAndTheCurrentProductWhileItIsThere) {
    LoadGrocery();
    ClickTitle(StockColumn);
    OpenFilter();
    QTest::keyClicks(form.FilterBar1->Edit(), QStringLiteral("a"));
    // Record numbers start at 1 and follow the view. Sorted by stock, the rows are FEIJÃO, SAL,
    // AÇÚCAR, ARROZ and CAFÉ, which makes ARROZ the fourth.
    form.memEstoque.SetRecNo(4); // ARROZ
    ASSERT_EQ(form.memEstoquedescricao->AsString(), "ARROZ");
    // The branches keep their stocks, so the new totals are MACARRÃO 1, CAFÉ 7 + 3 = 10 and ARROZ
    // 9 + 2 = 11. ARROZ moves from the fourth place to the third, so the current product has to be
    // found again by what it is and not by its position.
    stores.Load(Store::Central, {Product(10, "ARROZ", 9, 5, 4), Product(30, "CAFÉ", 7, 9, 7),
                                 Product(60, "MACARRÃO", 1, 3, 2), Product(70, "OVO", 2, 1, 1)});
    Refresh();
    EXPECT_EQ(Descriptions(), (Texts{"MACARRÃO", "CAFÉ", "ARROZ"})) << "OVO holds no a";
    EXPECT_EQ(form.DBGrid1->SortMarkColumn(), StockColumn);
    EXPECT_EQ(form.memEstoquedescricao->AsString(), "ARROZ");
    form.memEstoque.SetRecNo(2); // CAFÉ
    stores.Load(Store::Central, {Product(10, "ARROZ", 9, 5, 4)});
    Refresh();
    EXPECT_EQ(Descriptions(), (Texts{"ARROZ"}));
    EXPECT_EQ(form.memEstoque.RecNo(), 1) << "a product gone leaves no stale current row";
    EXPECT_EQ(form.FilterBar1->Counts(), "1 de 1 produtos");
}

TEST_F(SortFilterTest, CtrlDeleteRemovesTheCurrentRowOfTheView) {
    LoadGrocery();
    ClickTitle(StockColumn);
    ClickTitle(StockColumn);
    form.memEstoque.SetRecNo(1); // CAFÉ
    form.DBGrid1->setFocus();
    // The answer is set before the key is sent, because the confirmation box is modal and holds up
    // the key click until it is closed.
    answerer.AnswerNextWith(QMessageBox::Ok);
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Descriptions(), (Texts{"AÇÚCAR", "ARROZ", "SAL", "FEIJÃO"}));
    // The third click on the title ends the sort. CAFÉ would show up again here if the delete had
    // only taken it out of the sorted view.
    ClickTitle(StockColumn);
    EXPECT_EQ(Descriptions(), (Texts{"AÇÚCAR", "ARROZ", "FEIJÃO", "SAL"})) << "gone from the table itself";
}

TEST_F(SortFilterTest, ARunWhoseTotalsGoBeyondRangeIsReportedWithAFilterOnToo) {
    LoadGrocery();
    OpenFilter();
    QTest::keyClicks(form.FilterBar1->Edit(), QStringLiteral("a"));
    // The total would be about 10^19, far above the largest one that can be shown, so the run ends
    // in an error. The box must come once, and the window must not be left in the refreshing
    // state.
    stores.Load(Store::Central, {Product(1, "A", 999'999'999, 9'999'999'999.0, 9'999'999'999.0)});
    Refresh();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text.toStdString(), "Invalid floating point operation.");
    EXPECT_FALSE(form.Refreshing());
}

// The totals sit flush right at x = 334 while they fit. A long one has to start beyond the end of
// its caption, and the next short one must bring the label back.
TEST_F(SortFilterTest, ALargeTotalStaysClearOfItsCaptionAndASmallOneComesBackToItsPlace) {
    // Near the largest a total can show, 922.337.203.685.477,58.
    stores.Load(Store::Central, {Product(1, "A", 999'999'999, 900'000, 900'000)});
    Refresh();
    EXPECT_EQ(form.Label3->Caption(), "899.999.999.100.000,00");
    EXPECT_GT(form.Label3->geometry().left(), form.Label1->geometry().right());
    EXPECT_GT(form.Label4->geometry().left(), form.Label2->geometry().right());
    stores.Load(Store::Central, {Product(1, "A", 1, 2, 2)});
    Refresh();
    // QRect's right() is left + width - 1, so 1 is added to get the edge itself.
    EXPECT_EQ(form.Label3->geometry().right() + 1, 334);
    EXPECT_EQ(form.Label4->geometry().right() + 1, 334);
}

} // namespace
