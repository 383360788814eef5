/*
 * Drives the main window from its layout and first focus to refreshes, errors, deletions and its
 * close. Most tests load rows into the test stores, click the refresh button through the fixture
 * and then read the grid's model, the total labels, the gauge and the boxes that were answered.
 * The click returns only when the run has ended, so results can be read right after it, and
 * anything meant to happen during a run has to be set up as a timer beforehand. Two tests build a
 * window of their own, one to run the application's message loop and one to list five branches.
 */
#include "WindowFixture.h"
#include "common/EnvironmentScope.h"
#include "common/TempDir.h"
#include "common/TimeBound.h"
#include "uni/SilentListener.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace {

// The panel takes the top 41 pixels, the gauge the bottom 21, and the grid what lies between: 420
// - 41 - 21 = 358.
TEST_F(WindowTest, IsLaidOutAsDesigned) {
    form.resize(770, 420);
    // The layout follows a resize of the window once its request is handled.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.Gauge1->geometry() == QRect(0, 420 - 21, 770, 21); }));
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
        // Both totals end at x = 334, whatever the width of their text. QRect's right() is the
        // last pixel inside, hence the 1 added.
        EXPECT_EQ(total->geometry().right() + 1, 334);
    }
    EXPECT_EQ(form.Label3->y(), 7);
    EXPECT_EQ(form.Label4->y(), 22);
}

// Tab must leave the grid and not step through its cells, and the button's Tab must lead back, so
// the two form a closed ring.
TEST_F(WindowTest, StartsWithTheFocusInTheGridAndTabGoesToTheButton) {
    form.activateWindow();
    // Activation arrives as an event, so the focus is waited for and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.DBGrid1->hasFocus(); }));
    QTest::keyClick(form.DBGrid1, Qt::Key_Tab);
    EXPECT_TRUE(form.Button1->hasFocus());
    QTest::keyClick(form.Button1, Qt::Key_Tab);
    EXPECT_TRUE(form.DBGrid1->hasFocus());
}

// The model keeps one blank row when the table has no records, so a row count of 1 alone does not
// prove that a product is there.
TEST_F(WindowTest, BeforeAnyRefreshTheGridShowsOneEmptyRow) {
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form.DBGrid1->model()->columnCount(), 12);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(form.Gauge1->Progress(), 0);
}

// ARROZ has 2 at the centre and 4 at Juazeiro, so 6 in stock, worth 6 × 5 = 30 at sale and 6 × 4 =
// 24 at cost. FEIJÃO CARIOCA has 11, worth 93,50 and 66, which makes the totals 123,50 and 90. A
// branch without a row for the product gives an empty cell, and the rows come by description, not
// in the order loaded.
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
    // The gauge counts products, so its maximum is the number of rows and it stays full at the
    // end.
    EXPECT_EQ(form.Gauge1->MaxValue(), 2);
    EXPECT_EQ(form.Gauge1->Progress(), 2);
    // The run walks through the table, and the first record must be the current one again
    // afterwards.
    EXPECT_EQ(form.memEstoque.RecNo(), 1);
    EXPECT_TRUE(answerer.Boxes().empty());
}

// The grid formats a cell whenever it is read, so it follows the new locale at once. A total is
// text made during a refresh, so 2 × 1234.5 keeps its old separators until the next run.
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
    // Changed only in the window's copy of the settings. The row loaded at Crato is still there
    // but cannot be read.
    form.Crato.Server = "127.0.0.6";
    Refresh();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Caption, "Atenção");
    EXPECT_EQ(answerer.Boxes()[0].Text, "Não posso conectar em Crato");
    EXPECT_EQ(answerer.Boxes()[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(Cell(0, 7), "");
    // The stock is the central store's 1 alone. Crato's 5 is left out, and its cell stays empty
    // instead of showing a zero.
    EXPECT_EQ(Cell(0, 5), "1");
}

TEST_F(WindowTest, AClickDuringARefreshStartsNoSecondRun) {
    std::vector<TTestProduct> products;
    for (int i = 1; i <= 500; ++i)
        products.push_back(Product(i, "P", 1, 1, 1));
    stores.Load(Store::Central, products);
    // -1 means that the click has not come yet. The timer fires again and again, and the first
    // value stored in before stops any further click.
    int before = -1;
    int after = -1;
    // The stores are read while the window goes on, so the click comes in while the run waits for them or in one
    // of its passes. A timer that is always due would keep a pass handling messages for ever.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, &form, [&] {
        if (before >= 0 || !form.Refreshing()) return;
        before = form.memEstoque.RecordCount();
        // click() runs the button's handler before it returns, so after shows at once whether that
        // handler touched the table.
        form.Button1->click();
        after = form.memEstoque.RecordCount();
    });
    clicker.start(1);
    Refresh();
    ASSERT_GE(before, 0) << "the click came in during the run";
    // Fewer than 500 records shows that the click fell before the table was complete, which is
    // when a second run could do harm.
    EXPECT_LT(before, 500);
    EXPECT_EQ(after, before) << "a second run would have rebuilt the whole table inside the first";
    EXPECT_EQ(form.memEstoque.RecordCount(), 500);
}

// After the refresh the first record is the current one, so the key removes product 1. The total
// at sale stays at 2 × 10 = 20, because totals are worked out by a refresh and not by a deletion.
TEST_F(WindowTest, CtrlDeleteRemovesARowButLeavesTheTotals) {
    stores.Load(Store::Central, {Product(1, "A", 1, 10, 5), Product(2, "B", 1, 10, 5)});
    Refresh();
    form.DBGrid1->setFocus();
    answerer.AnswerNextWith(QMessageBox::Ok);
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Caption, "Confirm");
    EXPECT_EQ(answerer.Boxes()[0].Text, "Delete record?");
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "B");
    EXPECT_EQ(form.Label4->Caption(), "20,00");
}

// Without the central store there is no list of products, so its failure ends the run with an
// error box, while a branch's failure gives a warning and lets the run go on.
TEST_F(WindowTest, AnErrorEscapingTheRefreshIsReportedAndTheButtonStillWorks) {
    form.Central.Server = "127.0.0.6";
    Refresh();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.Boxes()[0].Caption.toStdString(), Application->Title());
    // rfind with position 0 tests for a prefix, as the rest of the message is the reason given for
    // the failure and is not fixed here.
    EXPECT_EQ(answerer.Boxes()[0].Text.toStdString().rfind("Cannot connect to server on host '127.0.0.6':", 0), 0u);
    EXPECT_FALSE(form.Refreshing());
    // The window reads its connection settings anew for a run, so putting the server back is
    // enough for the same button to work again.
    form.Central.Server = stores.Setting(Store::Central).Server;
    stores.Load(Store::Central, {Product(1, "A", 1, 10, 5)});
    Refresh();
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form.Label4->Caption(), "10,00");
}

// The design's table of the grid's columns, written out here and nowhere else in the tests: the window's own list
// must match it.
struct DesignColumn {
    // Also the key by which the test looks up the field in the table, so it must match the field's
    // name letter for letter.
    const char* Field;
    const char* Title;
    // Empty where the design sets no width. The window's own list must then leave it unset too,
    // not hold some default.
    std::optional<int> Width;
    // Empty for a column without a colour of its own.
    std::optional<TColor> Colour;
    // Horizontal part only, as the test masks off the vertical part of what the model returns.
    Qt::Alignment Alignment;
    // Compared with the field's format and not the column's. An empty text means that the field
    // has none.
    const char* DisplayFormat;
};

// The order counts: entry i is compared with column i of the grid. The three branch columns stand
// between the central store's and the two totals.
const DesignColumn DesignColumns[] = {
    {"codprod", "CÓDIGO", {}, {}, Qt::AlignRight, ""},
    {"descricao", "DESCRIÇÃO", 259, {}, Qt::AlignLeft, ""},
    {"und", "UND", {}, {}, Qt::AlignLeft, ""},
    {"custo", "CUSTO", {}, {}, Qt::AlignRight, "##,##0.00"},
    {"preco", "PREÇO", {}, {}, Qt::AlignRight, "##,##0.00"},
    {"qt", "ESTOQUE", {}, 0x00FFFF, Qt::AlignRight, ""},
    {"qt1", "CENTRAL", {}, {}, Qt::AlignRight, "00"},
    {"qt2", "CRATO", {}, {}, Qt::AlignRight, "00"},
    {"qt3", "JUAZEIRO", {}, {}, Qt::AlignRight, "00"},
    {"qt4", "SÃO PEDRO", {}, {}, Qt::AlignRight, "00"},
    {"vlEstPrecoVenda", "TOT.PREÇO VENDA", {}, 0xC0DCC0, Qt::AlignRight, "##,##0.00"},
    {"vlEstPrecoCusuto", "TOT.PREÇO CUSTO", {}, 0xA6CAF0, Qt::AlignRight, "##,##0.00"},
};

TEST_F(WindowTest, TheGridShowsTheDesignsTwelveColumns) {
    const auto& columns = form.DBGrid1->Columns();
    const auto* model = form.DBGrid1->model();
    // Both counts are asserted before the loop, since it indexes the design's table and the
    // window's list by the model's column number.
    ASSERT_EQ(columns.size(), std::size(DesignColumns));
    ASSERT_EQ(model->columnCount(), static_cast<int>(std::size(DesignColumns)));
    for (int i = 0; i < model->columnCount(); ++i) {
        const auto& design = DesignColumns[i];
        const auto& column = columns[static_cast<size_t>(i)];
        SCOPED_TRACE(design.Field);
        EXPECT_EQ(column.FieldName, design.Field);
        EXPECT_EQ(column.Title, design.Title);
        EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString().toStdString(), design.Title);
        EXPECT_EQ(column.Width, design.Width);
        EXPECT_EQ(column.Color, design.Colour);
        // Row 0 can be asked without any refresh, because the model shows one blank row over an
        // empty table.
        const auto alignment = Qt::Alignment(model->index(0, i).data(Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, design.Alignment);
        const TField* field = form.memEstoque.FindField(design.Field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->DisplayFormat(), design.DisplayFormat);
    }
    // Checks that the width in the list has reached the grid itself, as the loop looks only at the
    // list.
    EXPECT_EQ(form.DBGrid1->columnWidth(1), 259);
}

// A settings folder of the test's own, with the test stores' stores.ini, as XDG_CONFIG_HOME for one test.
class TConfigHome {
public:
    // Both members exist by the time this body runs, so the file is put into a folder that the
    // variable already names. A test must create this object before the program reads its
    // settings.
    explicit TConfigHome(const std::filesystem::path& StoresIni) {
        const auto file = folder_.Path() / "oskavet" / "stores.ini";
        std::filesystem::create_directory(file.parent_path());
        std::filesystem::copy_file(StoresIni, file);
        // Replaces all permissions of the copy, which leaves it readable by its owner and by no
        // one else.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    }

private:
    TTempDir folder_;
    // Declared after folder_ because it is built from that folder's path. It is also destroyed
    // first, while the folder still exists.
    TEnvironmentScope configHome_{"XDG_CONFIG_HOME", folder_.Path()};
};

// The program's own life, as its start-up runs it: the application object creates the window from the settings
// file and runs the message loop; the user closes the window while the run waits for a central store that took
// the connection and never answers.
TEST(WindowProgramTest, ClosingWhileTheRunWaitsForAStoreEndsTheProgramAtOnce) {
    const TSettingsScope settings{Brazilian};
    const TestStores stores;
    for (auto store : TestStores::All)
        stores.Load(store, {});
    // Must come before CreateForm, which makes the window from the settings file found through
    // this folder.
    const TConfigHome home(stores.SettingsFile());
    TSilentListener silent(8);
    BoxAnswerer answerer;
    Application->CreateForm(Form1);
    // The window has already taken its settings from the file, so the central store is pointed at
    // the silent listener afterwards, in the window itself.
    Form1->Central.Server = "127.0.0.1";
    Form1->Central.Port = silent.Port();
    std::chrono::steady_clock::time_point closed;
    // A timer of 0 ms fires once Run() has its message loop going, so the click starts the refresh
    // from inside the loop, as a user's click would.
    QTimer::singleShot(0, [&] {
        // Taken while the run waits for the central store.
        QTimer::singleShot(200, [&] {
            closed = std::chrono::steady_clock::now();
            Form1->windowHandle()->close();
        });
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    });
    EXPECT_EQ(Application->Run(), 0);
    // 2 ms on the quiet machine.
    EXPECT_LT(std::chrono::steady_clock::now() - closed, UpperBound(std::chrono::seconds(1)))
        << "the program ends within a second of the close";
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Refreshing());
    // A run cut short by the close ends quietly: giving up the wait is not reported as a
    // connection error.
    EXPECT_TRUE(answerer.Boxes().empty());
}

} // namespace

// A file of five branches: the window's columns, its box, its mark, its sort and its panel's tooltip follow the list.
TEST_F(WindowTest, FiveListedBranchesHaveTheirColumnsBoxMarkAndTooltipInTheListsOrder) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 10, 2, 1), Product(2, "FEIJAO", 1, 2, 1)});
    stores.Load(Store::Crato, {Stock(1, 1)});
    // Product 7 is not in the central store's list, so this branch has two rows but only one that
    // matches a product.
    stores.Load(Store::Juazeiro, {Stock(1, 2), Stock(7, 1)});
    // Barbalha is a second database on Juazeiro's server, with a table of the same shape. Creating
    // only what is absent and then emptying the table lets the test run again on the same server.
    stores.Exec(Store::Juazeiro, "CREATE DATABASE IF NOT EXISTS oskavet_barbalha; CREATE TABLE IF NOT EXISTS "
                                 "oskavet_barbalha.cadprod LIKE oskavet.cadprod; TRUNCATE oskavet_barbalha.cadprod; "
                                 "INSERT INTO oskavet_barbalha.cadprod VALUES (1, 'X', 'UN', 1, 1, 4, 'N'), "
                                 "(2, 'X', 'UN', 1, 1, 3, 'N')");
    TStoreSettings settings = stores.Settings();
    // The order of this list sets the order of the columns. The names also serve as the keys under
    // which Added holds the settings of the branches beyond the usual three.
    settings.Branches = {"Crato", "Juazeiro", "SaoPedro", "Barbalha", "Iguatu"};
    settings.Added["Barbalha"] = settings.Juazeiro;
    settings.Added["Barbalha"].Database = "oskavet_barbalha";
    // Starts from São Pedro's settings and then changes the server to one that cannot be reached,
    // so the last branch in the list is the one that fails. Name is what the box, the title and
    // the tooltip show in place of the key.
    settings.Added["Iguatu"] = settings.SaoPedro;
    settings.Added["Iguatu"].Server = "127.0.0.6";
    settings.Added["Iguatu"].Name = "Iguatu Centro";
    // A window of its own, because the fixture's was built from the settings with three branches.
    TForm1 listed(settings);
    listed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&listed));
    QTest::mouseClick(listed.Button1, Qt::LeftButton);

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text, "Não posso conectar em Iguatu Centro");
    const auto cell = [&listed](int Row, int Column) {
        return listed.DBGrid1->model()->index(Row, Column).data().toString().toStdString();
    };
    const auto title = [&listed](int Column) {
        return listed.DBGrid1->model()->headerData(Column, Qt::Horizontal).toString().toStdString();
    };
    const std::vector<std::string> branches{"CRATO", "JUAZEIRO", "SÃO PEDRO", "BARBALHA", "IGUATU CENTRO"};
    // Five branches fill columns 7 to 11, which pushes the two totals from 10 and 11 to 12 and 13.
    for (size_t branch = 0; branch < branches.size(); ++branch)
        EXPECT_EQ(title(7 + static_cast<int>(branch)), branches[branch]);
    EXPECT_EQ(title(12), "TOT.PREÇO VENDA");
    // ARROZ: 10 at the centre, 1 at Crato, 2 at Juazeiro, 4 at Barbalha.
    EXPECT_EQ(cell(0, 5), "17");
    EXPECT_EQ(cell(0, 10), "04");
    EXPECT_EQ(cell(0, 11), "");
    // 17 × 2 = 34. FEIJAO has 1 at the centre and 3 at Barbalha, so 4 × 2 = 8 more makes the 42,00
    // of the label below.
    EXPECT_EQ(cell(0, 12), "34,00");
    // Only the start is compared, because the time of the failed read follows it. A branch that
    // was read, such as Barbalha in column 10, has no mark.
    EXPECT_TRUE(listed.DBGrid1->TitleMark(11).startsWith(QStringLiteral("Iguatu Centro: não foi possível ler às ")));
    EXPECT_TRUE(listed.DBGrid1->TitleMark(10).isEmpty());
    EXPECT_EQ(listed.Label4->Caption(), "42,00");

    // Column 10 is now Barbalha and no longer a total. FEIJAO has 3 there against ARROZ's 4, so it
    // moves to the top.
    listed.SortBy(10, Qt::AscendingOrder);
    EXPECT_EQ(cell(0, 1), "FEIJAO");
    const std::string tip = listed.Panel1->toolTip().toStdString();
    // The line break, the indent and the colon tie the name to the head of its own line, so a
    // mention elsewhere in the tooltip does not count.
    const auto at = [&tip](const char* Branch) { return tip.find(std::string("\n    ") + Branch + ": "); };
    EXPECT_LT(at("Crato"), at("Juazeiro"));
    EXPECT_LT(at("Juazeiro"), at("São Pedro"));
    EXPECT_LT(at("São Pedro"), at("Barbalha"));
    EXPECT_LT(at("Barbalha"), at("Iguatu Centro"));
    // The figure is 1 although the branch holds two rows, one of them for a product the central
    // store does not list.
    EXPECT_NE(tip.find("\n    Juazeiro: 1"), std::string::npos) << tip;
}
