/*
 * Drives a real grid in a shown window and checks both directions of its link to a table: what the
 * model and the pixels show after the dataset moves, and where the dataset stands after keys,
 * mouse or wheel reach the grid. The base fixture joins table, data source and grid while the
 * table is still closed, so a test that needs records opens the table and adds them itself. Model
 * rows count from 0 and record numbers from 1, so the two differ by one in the expectations. Two
 * derived fixtures run a list of cases, one for key presses and one for answers to the delete
 * question.
 */
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/DBGridModel.h"
#include "platform/vcl/Graphics.h"

#include "BoxAnswerer.h"
#include "ModelTesterScope.h"
#include "StockGridData.h"
#include "common/SettingsScope.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Logical column positions, from Code at 0 to CostValue at 11. The order has to match the columns
// that StockColumns() gives the grid. The enum is unscoped so that its names pass as int to
// index() and to the header calls.
enum StockColumn { Code, Description, Unit, Cost, Price, Stock, Central, Crato, Juazeiro, SaoPedro, Sale, CostValue };

// Members are destroyed in reverse order, and the tests rely on it: the model tester goes before
// the window, the window deletes the grid and the button as its children, and the data source and
// the table go after the grid that uses them.
class DBGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(770, 420);
        window.setFont(DesignFont("Tahoma", 11));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        layout->addWidget(button);
        dataSource.SetDataSet(&data.memEstoque);
        grid->SetDataSource(&dataSource);
        grid->SetColumns(StockColumns());
        window.show();
        window.activateWindow();
        // Keyboard focus takes effect only in an active window, so hasFocus() below would fail
        // without this wait. A failed assertion here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        ASSERT_TRUE(grid->hasFocus());
    }

    const QAbstractItemModel& Model() const { return *grid->model(); }
    int Rows() const { return Model().rowCount(); }
    int CurrentRow() const { return grid->currentIndex().row(); }
    QString Text(int Row, int Column) const { return Model().index(Row, Column).data().toString(); }
    // The press and release are delivered before the call returns, so a test can check the dataset
    // on its next line.
    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QTest::keyClick(grid, static_cast<Qt::Key>(Key), Modifiers);
    }
    // Reads the codes through the model rather than the dataset, so a comparison proves what the
    // grid shows and in which order.
    std::vector<int> Codes() {
        std::vector<int> codes;
        codes.reserve(static_cast<size_t>(Rows()));
        for (int row = 0; row < Rows(); ++row)
            codes.push_back(Text(row, Code).toInt());
        return codes;
    }
    // The colour of a cell away from its text and its column line.
    QColor CellColor(const QImage& Cells, int Row, int Column) const {
        // visualRect() counts from the viewport's corner, as does an image from Cells(), so the
        // rectangle can index the image directly. The cell has to be in view, because a point
        // outside the image yields an invalid colour.
        const QRect cell = grid->visualRect(Model().index(Row, Column));
        return Cells.pixelColor(cell.left() + 1, cell.top() + 1);
    }
    QImage Cells() const { return grid->viewport()->grab().toImage(); }
    // The division drops a partly visible row at the bottom: a viewport 330 high with rows of 16
    // gives 20.
    int VisibleRows() const { return grid->viewport()->height() / grid->rowHeight(0); }
    int TopRow() const { return grid->rowAt(0); }
    // Widens the window so that the rightmost columns can be sampled from the viewport, then
    // handles pending events so that the new sizes are in place before a grab.
    void ShowAllColumns() {
        window.resize(1600, 420);
        QApplication::processEvents();
    }

    // Declared first so that it is built before the table and the grid and outlives both. Expected
    // texts such as 1.234.567,89 need its separators.
    TSettingsScope settings{Brazilian};
    TStockData data;
    TDataSource dataSource;
    QWidget window;
    // The window owns the grid and the button as their parent, so neither is deleted here.
    TDBGrid* grid = new TDBGrid(&window);
    QPushButton* button = new QPushButton("Atualizar", &window);
    TModelTesterScope tester{grid->model()};
};

TEST_F(DBGridTest, HasTheOptionsOfAReadOnlyRowGrid) {
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(grid->tabKeyNavigation());
    EXPECT_FALSE(grid->isSortingEnabled());
    EXPECT_FALSE(grid->showGrid()) << "column lines are drawn by the cells, row lines not at all";
    EXPECT_EQ(grid->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_TRUE(grid->horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(grid->horizontalHeader()->isSortIndicatorShown());
    // Section 0 exists although the table is closed, because the grid then shows one empty row.
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid->verticalHeader()->width(), 11);
}

// The blank row of a closed table is no record: the indicator stays at -1 and the row takes no
// highlight although SetUp gave the grid the focus.
TEST_F(DBGridTest, BeforeTheTableOpensShowsOneEmptyRowInTheColumnColours) {
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(grid->IndicatorRow(), -1);
    ShowAllColumns();
    const QImage cells = Cells();
    EXPECT_EQ(CellColor(cells, 0, Stock), QColor(255, 255, 0));
    EXPECT_EQ(CellColor(cells, 0, Sale), QColor(192, 220, 192));
    EXPECT_EQ(CellColor(cells, 0, CostValue), QColor(240, 202, 166));
    EXPECT_EQ(CellColor(cells, 0, Code), grid->palette().color(QPalette::Base)) << "not highlighted, though focused";
}

// Nothing here calls the grid. Adding, First and SetRecNo act on the dataset alone, and the grid
// has to follow through the data source. Adding leaves the last record current, hence row 4 of
// five, and record 3 is row 2.
TEST_F(DBGridTest, ShowsTheRowsAndFollowsTheCurrentRow) {
    data.memEstoque.Open();
    data.AddNumbered(5);
    ASSERT_EQ(Rows(), 5);
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(grid->IndicatorRow(), 4);
    data.memEstoque.First();
    EXPECT_EQ(CurrentRow(), 0);
    data.memEstoque.SetRecNo(3);
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(DBGridTest, KeepsItsLastStateWhileControlsAreDisabledAndCatchesUpOnceOnEnable) {
    data.memEstoque.Open();
    data.AddNumbered(3);
    // Created after the first three rows, so that the changes from opening and filling the table
    // are not counted.
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    data.memEstoque.DisableControls();
    data.AddNumbered(2);
    data.memEstoque.First();
    // The dataset now holds five records and stands on the first, while the grid still has the
    // three rows and the current row 2 from before.
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(resets.count(), 0);

    data.memEstoque.EnableControls();
    // One reset stands for all the changes made while disabled: two added records and the move to
    // the first.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(CurrentRow(), 0);
}

TEST_F(DBGridTest, EmptiedThenFilledWhileDisabledShowsNothingUntilEnabled) {
    data.memEstoque.Open();
    data.AddNumbered(4);
    data.memEstoque.EmptyDataSet();
    // An open table without records shows no row at all, unlike a closed one, which shows a single
    // blank row.
    EXPECT_EQ(Rows(), 0);
    data.memEstoque.DisableControls();
    data.AddNumbered(6);
    // Gives any queued update the chance to run, so the check below also covers changes that would
    // arrive late.
    QApplication::processEvents();
    EXPECT_EQ(Rows(), 0);
    data.memEstoque.First();
    data.memEstoque.EnableControls();
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(CurrentRow(), 0);
}

TEST_F(DBGridTest, ClickingATitleChangesNothing) {
    data.memEstoque.Open();
    data.AddNumbered(5);
    data.memEstoque.SetRecNo(3);
    QHeaderView* titles = grid->horizontalHeader();
    for (int column : {Code, Description, Stock}) {
        // Five pixels in from the left border keeps the click off the edge where a drag would
        // resize the column.
        const QPoint title(titles->sectionViewportPosition(column) + 5, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, title);
    }
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(data.memEstoque.RecNo(), 3);
    EXPECT_EQ(CurrentRow(), 2);
    // The titles can be moved, so the click must also leave the visual order alone: each visual
    // position still holds the logical column of the same number.
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(titles->logicalIndex(column), column);
    EXPECT_FALSE(titles->isSortIndicatorShown());
}

// Compares the text's position in the title before, during and after a press: held down, the text
// sits one pixel right and one down, and the release puts it back.
TEST_F(DBGridTest, APressedTitleShowsItsTextShifted) {
    QHeaderView* titles = grid->horizontalHeader();
    const QRect section(titles->sectionViewportPosition(Description), 0, titles->sectionSize(Description),
                        titles->height());
    // The bounding box of the title's dark text pixels.
    auto text = [&] {
        const QImage image = titles->viewport()->grab().toImage().copy(section);
        // Uniting the empty rectangle with the first dark pixel gives that pixel, and later ones
        // widen it to the bounds of the text. If no pixel is dark it stays empty, which the
        // isEmpty() check below catches.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect released = text();
    QTest::mousePress(titles->viewport(), Qt::LeftButton, Qt::NoModifier, section.center());
    // Has to be grabbed between press and release, while the title is still held down.
    const QRect pressed = text();
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, Qt::NoModifier, section.center());
    ASSERT_FALSE(released.isEmpty());
    EXPECT_LE(released.left(), 4) << "left-aligned with a small inset";
    EXPECT_EQ(pressed, released.translated(1, 1));
    EXPECT_EQ(text(), released);
}

// Adding leaves record 3 current, so Down is pressed on the last row, where a grid that appends on
// Down would add a record. Insert, F2 and typed characters likewise must neither change the state
// nor open an editor.
TEST_F(DBGridTest, EditingKeysDoNothing) {
    data.memEstoque.Open();
    data.AddNumbered(3);
    for (int key : {Qt::Key_Insert, Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Down})
        Key(key);
    QTest::keyClicks(grid, "x1");
    EXPECT_EQ(data.memEstoque.RecordCount(), 3) << "no row added";
    EXPECT_EQ(data.memEstoque.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(data.memEstoque.RecNo(), 3);
    EXPECT_EQ(Rows(), 3);
    // findChild() searches the whole tree below the grid, so an editor placed inside the viewport
    // would be found too.
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr) << "no cell editor";
    EXPECT_EQ(Text(2, Description), "PRODUTO");
}

// Item views search by typed text unless told otherwise. With twenty rows code 15 exists, so such
// a search would have a row to go to.
TEST_F(DBGridTest, TypingDoesNotSearch) {
    data.memEstoque.Open();
    data.AddNumbered(20);
    data.memEstoque.First();
    QTest::keyClicks(grid, "15");
    EXPECT_EQ(data.memEstoque.RecNo(), 1);
}

// Where a key takes the current row, from the rows in view when it is pressed.
enum class Target { Absolute, Pages, FirstInView, LastInView };

struct KeyCase {
    const char* Name;
    int Before; // the row made current first, so that the view scrolls from there
    // The record number, counted from 1, from which the key is pressed.
    int Start;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    Target Goes;
    // Read according to Goes: a record number for Absolute, a signed count of pages for Pages, and
    // unused for the two targets in view.
    int Value;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const KeyCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DBGridKeyTest : public DBGridTest, public ::testing::WithParamInterface<KeyCase> {};

// Places the view and the current row, presses the key, then checks dataset and grid separately.
// The unchanged record count shows that no key, not even Down on the last row, added a record.
TEST_P(DBGridKeyTest, MovesTheCurrentRow) {
    const auto& c = GetParam();
    data.memEstoque.Open();
    data.AddNumbered(100);
    // Two moves fix where the starting row sits in the view. If the view scrolls no further than
    // it must, going from 1 to 50 leaves row 50 at the bottom with rows above it for Ctrl+Up, and
    // going from 100 to 50 leaves it at the top with rows below it for Ctrl+Down.
    data.memEstoque.SetRecNo(c.Before);
    data.memEstoque.SetRecNo(c.Start);
    ASSERT_EQ(CurrentRow(), c.Start - 1);
    // Taken before the key press, which may scroll the view. Adding 1 turns the model row into a
    // record number.
    const int top = TopRow() + 1;
    const int visible = VisibleRows();
    // Keeps the page cases clear of both ends: with fewer than 40 rows in view, a page down from
    // 10 ends below 50 and a page up from 90 ends above 50, so neither is cut short by the first
    // or last record.
    ASSERT_LT(visible, 40);
    Key(c.Key, c.Modifiers);
    // With 20 rows in view, a page down from 10 expects 10 + 20 = 30 and a page up from 90 expects
    // 70. If record 31 is at the top, the last one in view is 31 + 20 - 1 = 50.
    const int expected = c.Goes == Target::Absolute      ? c.Value
                         : c.Goes == Target::Pages       ? c.Start + c.Value * visible
                         : c.Goes == Target::FirstInView ? top
                                                         : top + visible - 1;
    EXPECT_EQ(data.memEstoque.RecNo(), expected);
    EXPECT_EQ(CurrentRow(), expected - 1);
    EXPECT_EQ(data.memEstoque.RecordCount(), 100);
}

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
const KeyCase keyCases[] = {
    {"DownGoesToTheNextRow", 1, 10, Qt::Key_Down, Qt::NoModifier, Target::Absolute, 11},
    {"RightGoesToTheNextRow", 1, 10, Qt::Key_Right, Qt::NoModifier, Target::Absolute, 11},
    {"UpGoesToThePreviousRow", 1, 10, Qt::Key_Up, Qt::NoModifier, Target::Absolute, 9},
    {"LeftGoesToThePreviousRow", 1, 10, Qt::Key_Left, Qt::NoModifier, Target::Absolute, 9},
    {"UpOnTheFirstRowStays", 1, 1, Qt::Key_Up, Qt::NoModifier, Target::Absolute, 1},
    {"DownOnTheLastRowStays", 1, 100, Qt::Key_Down, Qt::NoModifier, Target::Absolute, 100},
    {"PageDownGoesForwardByTheRowsInView", 1, 10, Qt::Key_PageDown, Qt::NoModifier, Target::Pages, 1},
    {"PageUpGoesBackByTheRowsInView", 100, 90, Qt::Key_PageUp, Qt::NoModifier, Target::Pages, -1},
    {"PageUpNearTheTopStopsAtTheFirstRow", 1, 3, Qt::Key_PageUp, Qt::NoModifier, Target::Absolute, 1},
    {"HomeGoesToTheFirstRow", 1, 50, Qt::Key_Home, Qt::NoModifier, Target::Absolute, 1},
    {"CtrlHomeGoesToTheFirstRow", 1, 50, Qt::Key_Home, Qt::ControlModifier, Target::Absolute, 1},
    {"EndGoesToTheLastRow", 1, 50, Qt::Key_End, Qt::NoModifier, Target::Absolute, 100},
    {"CtrlEndGoesToTheLastRow", 1, 50, Qt::Key_End, Qt::ControlModifier, Target::Absolute, 100},
    {"CtrlUpGoesToTheFirstRowInView", 1, 50, Qt::Key_Up, Qt::ControlModifier, Target::FirstInView, 0},
    {"CtrlPageUpGoesToTheFirstRowInView", 1, 50, Qt::Key_PageUp, Qt::ControlModifier, Target::FirstInView, 0},
    {"CtrlDownGoesToTheLastRowInView", 100, 50, Qt::Key_Down, Qt::ControlModifier, Target::LastInView, 0},
    {"CtrlPageDownGoesToTheLastRowInView", 100, 50, Qt::Key_PageDown, Qt::ControlModifier, Target::LastInView, 0},
};

INSTANTIATE_TEST_SUITE_P(DBGrid, DBGridKeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A notch is a delta of 120, and a negative delta moves down. From record 10, -120 gives 11 and
// +240 goes back two to 9. The first -60 moves nothing but has to be remembered, since the second
// completes a notch and gives 10.
TEST_F(DBGridTest, TheWheelMovesOneRowPerNotch) {
    data.memEstoque.Open();
    data.AddNumbered(100);
    data.memEstoque.SetRecNo(10);
    auto wheel = [&](int delta) {
        const QPointF centre = grid->viewport()->rect().center();
        // The movement is given as angle delta only; the pixel delta stays empty. sendEvent()
        // delivers it at once, so the record number can be checked right after.
        QWheelEvent event(centre, grid->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(data.memEstoque.RecNo(), 11);
    wheel(240);
    EXPECT_EQ(data.memEstoque.RecNo(), 9);
    wheel(-60);
    EXPECT_EQ(data.memEstoque.RecNo(), 9) << "half a notch";
    wheel(-60);
    EXPECT_EQ(data.memEstoque.RecNo(), 10);
}

TEST_F(DBGridTest, AClickMakesTheRowCurrent) {
    data.memEstoque.Open();
    data.AddNumbered(10);
    data.memEstoque.First();
    // Model row 3 is the fourth record, hence the 4 expected below both as record number and as
    // code.
    const QRect cell = grid->visualRect(Model().index(3, Unit));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(data.memEstoque.RecNo(), 4);
    EXPECT_EQ(data.tables.memEstoquecodprod->AsInteger(), 4);
}

TEST_F(DBGridTest, DraggingTheScrollBarTakesTheCurrentRowAlong) {
    data.memEstoque.Open();
    data.AddNumbered(100);
    data.memEstoque.First();
    // Moves the view without touching the dataset. Record 1 would be left out of sight, so the
    // current row has to come along into the view.
    grid->verticalScrollBar()->setValue(50);
    // The exact row is left open; it only has to lie within the whole rows in view. The last check
    // then shows that the dataset moved too and not just the view's own index.
    EXPECT_GE(CurrentRow(), TopRow());
    EXPECT_LT(CurrentRow(), TopRow() + VisibleRows());
    EXPECT_EQ(data.memEstoque.RecNo(), CurrentRow() + 1);
}

TEST_F(DBGridTest, TabMovesTheFocusOutAndBack) {
    Key(Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus());
    // Shift+Tab arrives as the key Backtab with the Shift modifier, so both are given.
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
}

// With the focus, the highlight covers even a column that has its own colour, such as Stock, while
// other rows keep theirs. Without it, the current row looks like the others and only the indicator
// tells it apart.
TEST_F(DBGridTest, TheCurrentRowIsHighlightedOnlyWhileTheGridHasTheFocus) {
    data.memEstoque.Open();
    data.AddNumbered(3);
    data.memEstoque.SetRecNo(2);
    QImage cells = Cells();
    EXPECT_EQ(CellColor(cells, 1, Code), grid->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(CellColor(cells, 1, Stock), grid->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(CellColor(cells, 0, Stock), QColor(255, 255, 0));

    button->setFocus();
    cells = Cells();
    EXPECT_EQ(CellColor(cells, 1, Code), grid->palette().color(QPalette::Base));
    EXPECT_EQ(CellColor(cells, 1, Stock), QColor(255, 255, 0));
    EXPECT_EQ(grid->IndicatorRow(), 1) << "the indicator still marks it";
}

TEST_F(DBGridTest, TheIndicatorMarksOnlyTheCurrentRow) {
    data.memEstoque.Open();
    data.AddNumbered(3);
    data.memEstoque.SetRecNo(2);
    QHeaderView* indicator = grid->verticalHeader();
    // What is on the screen, after the updates the move asked for.
    QApplication::processEvents();
    // Taken from the screen because grab() on the widget would paint everything afresh, and a mark
    // left behind on the old row would not show up.
    const QImage image = window.screen()->grabWindow(window.winId()).toImage();
    const QColor mark = indicator->palette().color(QPalette::ButtonText);
    // The image covers the whole window, so the section's corner is mapped from the indicator's
    // viewport to window coordinates. One pixel of exactly the mark colour is enough.
    auto marked = [&](int row) {
        const QPoint section =
            indicator->viewport()->mapTo(&window, QPoint(0, indicator->sectionViewportPosition(row)));
        for (int y = section.y(); y < section.y() + indicator->sectionSize(row); ++y)
            for (int x = section.x(); x < section.x() + indicator->width(); ++x)
                if (image.pixelColor(x, y) == mark) return true;
        return false;
    };
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
}

// Three pixels are added to the font's height: a font 13 high gives rows of 16.
TEST_F(DBGridTest, RowsHaveAFixedHeightFromTheFont) {
    EXPECT_EQ(grid->rowHeight(0), grid->fontMetrics().height() + 3);
}

TEST_F(DBGridTest, ColumnsTakeTheirDefaultWidthsUntilTheUserResizesThem) {
    // The wider of content and title wins, each with 4 pixels added. With zeros 6 wide and a title
    // 42 wide, ten digits need 64 and the title 46, so the width is 64. The metrics are read at
    // each call, so the same call gives the new width after the font changes.
    auto defaultWidth = [&](int digits, const QString& title) {
        const int content = digits * grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
        return std::max(content, grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 4);
    };
    QHeaderView* titles = grid->horizontalHeader();
    EXPECT_EQ(titles->sectionSize(Code), defaultWidth(10, "CÓDIGO"));
    // A plain number, unlike its neighbours, whose widths are worked out from the font.
    EXPECT_EQ(titles->sectionSize(Description), 259);
    EXPECT_EQ(titles->sectionSize(Unit), defaultWidth(5, "UND"));
    EXPECT_EQ(titles->sectionSize(Sale), defaultWidth(10, "TOT.PREÇO VENDA"));

    // This counts as the user's resize, so the font change below, which the grid inherits from the
    // window, must leave this column alone while the others are recalculated.
    titles->resizeSection(Code, 150);
    window.setFont(DesignFont("Tahoma", 16));
    EXPECT_EQ(titles->sectionSize(Code), 150) << "the user's width stays";
    EXPECT_EQ(titles->sectionSize(Unit), defaultWidth(5, "UND"));
    EXPECT_EQ(titles->sectionSize(Sale), defaultWidth(10, "TOT.PREÇO VENDA"));
}

// The right edge of a column's title, where the mouse pointer becomes a resize cursor.
QPoint TitleEdge(QHeaderView* Titles, int Column) {
    // The last pixel that still belongs to the section: a title at 0 with width 100 gives x = 99.
    return {Titles->sectionViewportPosition(Column) + Titles->sectionSize(Column) - 1, Titles->height() / 2};
}

// A table view normally fits a column to its contents on this double click. Records are present so
// that there are contents to fit, and the width of 150 must survive.
TEST_F(DBGridTest, DoubleClickingATitlesEdgeLeavesTheWidth) {
    data.memEstoque.Open();
    data.AddNumbered(3);
    QHeaderView* titles = grid->horizontalHeader();
    for (int column : {Code, Description, Sale}) {
        titles->resizeSection(column, 150);
        QTest::mouseDClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, TitleEdge(titles, column));
        EXPECT_EQ(titles->sectionSize(column), 150) << "column " << column;
    }
}

TEST_F(DBGridTest, DraggingATitlesEdgeResizesTheColumn) {
    QHeaderView* titles = grid->horizontalHeader();
    // A known starting width, so that the drag of 20 pixels has to end at exactly 120.
    titles->resizeSection(Code, 100);
    const QPoint edge = TitleEdge(titles, Code);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(titles->viewport(), edge + QPoint(20, 0));
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(20, 0));
    EXPECT_EQ(titles->sectionSize(Code), 120);
}

TEST_F(DBGridTest, ARightAlignedNumberWiderThanItsCellLosesItsLeadingDigits) {
    data.memEstoque.Open();
    data.Add({7, "LAPIS", "CX", 10, 1234567.891, 1, 0, 0, 0});
    // Takes the focus away so that the only row is drawn in the column's own colour rather than
    // the highlight.
    button->setFocus();
    grid->horizontalHeader()->resizeSection(Sale, 40);
    ShowAllColumns();
    const QRect cell = grid->visualRect(Model().index(0, Sale));
    // Leaves out the last pixel column, where the column line is drawn.
    const QImage shown = Cells().copy(cell.adjusted(0, 0, -1, 0));

    // The same text drawn from the cell's right edge, with nothing in the way.
    QImage expected(shown.size(), shown.format());
    // Size and format come from the grabbed cell, so the two images can be compared pixel by
    // pixel.
    expected.fill(QColor(192, 220, 192));
    QPainter painter(&expected);
    painter.setFont(grid->font());
    painter.setPen(grid->palette().color(QPalette::Text));
    // Both corners are inclusive. A cell 40 wide gives an image 39 wide, so the text may use x
    // from 2 to 36 and ends two pixels before the image's right edge. Without clipping, what does
    // not fit runs out to the left, where the image itself cuts it.
    painter.drawText(QRect(QPoint(2, 0), QPoint(shown.width() - 3, shown.height() - 1)),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, "1.234.567,89");
    painter.end();
    EXPECT_EQ(shown, expected);
}

struct DeleteCase {
    const char* Name;
    QMessageBox::StandardButton Given; // NoButton: the box is closed
    std::vector<int> Left;
    // The code of the record that is current afterwards, not its record number: after deleting 2
    // from {1, 2, 3} it is 3, which is now the second record.
    int Current;
};

void PrintTo(const DeleteCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DBGridDeleteTest : public DBGridTest, public ::testing::WithParamInterface<DeleteCase> {
protected:
    BoxAnswerer answerer;
};

// Runs the whole question: Ctrl+Delete on the middle of three records, one answer, then the look
// of the box and what is left in both the table and the grid.
TEST_P(DBGridDeleteTest, CtrlDeleteAsksAndDeletesOnlyOnOk) {
    const auto& c = GetParam();
    data.memEstoque.Open();
    data.AddNumbered(3);
    data.memEstoque.SetRecNo(2);
    // Set before the key press, because the box is modal and the press does not return until it
    // has been answered.
    answerer.AnswerNextWith(c.Given);
    Key(Qt::Key_Delete, Qt::ControlModifier);

    // Has to stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const ShownBox& box = answerer.Boxes().front();
    EXPECT_EQ(box.Caption, "Confirm");
    EXPECT_EQ(box.Text, "Delete record?");
    EXPECT_EQ(box.Icon, QMessageBox::Information);
    EXPECT_EQ(box.Default, QMessageBox::Ok);
    EXPECT_TRUE(box.Buttons.testFlag(QMessageBox::Cancel));
    const QPoint screenCentre = grid->screen()->availableGeometry().center();
    // Two pixels of leeway allow for rounding when odd sizes are halved.
    EXPECT_LE((box.Centre - screenCentre).manhattanLength(), 2);

    EXPECT_EQ(Codes(), c.Left);
    EXPECT_EQ(data.memEstoque.RecordCount(), static_cast<int>(c.Left.size()));
    EXPECT_EQ(data.tables.memEstoquecodprod->AsInteger(), c.Current);
    EXPECT_EQ(Text(CurrentRow(), Code).toInt(), c.Current);
}

const DeleteCase deleteCases[] = {
    {"OkDeletesTheRowAndTheNextBecomesCurrent", QMessageBox::Ok, {1, 3}, 3},
    {"CancelKeepsTheRow", QMessageBox::Cancel, {1, 2, 3}, 2},
    {"ClosingTheBoxKeepsTheRow", QMessageBox::NoButton, {1, 2, 3}, 2},
};

INSTANTIATE_TEST_SUITE_P(DBGrid, DBGridDeleteTest, ::testing::ValuesIn(deleteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The first press meets a closed table, whose blank row is no record, and the second an open table
// without records. Neither may bring up the question.
TEST_F(DBGridDeleteTest, CtrlDeleteOnAClosedOrEmptyTableAsksNothing) {
    Key(Qt::Key_Delete, Qt::ControlModifier);
    data.memEstoque.Open();
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(answerer.Boxes().empty());
    EXPECT_EQ(data.memEstoque.RecordCount(), 0);
}

TEST_F(DBGridDeleteTest, DeleteWithoutCtrlDoesNothing) {
    data.memEstoque.Open();
    data.AddNumbered(2);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(answerer.Boxes().empty());
    EXPECT_EQ(data.memEstoque.RecordCount(), 2);
}

} // namespace
