// Find, copy and export in the stock grid, and the marks of what the last refresh could not read.
#include "WindowFixture.h"

#include "common/EnvironmentScope.h"
#include "common/XlsxReader.h"
#include "platform/sysutils/Exceptions.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Zero-based, as the grid and its model count: CÓDIGO is 0, ESTOQUE 5, CENTRAL 6, CRATO 7. In the
// workbook the same column is H.
constexpr int CratoColumn = 7;

class GridToolsTest : public FedWindowTest {
protected:
    void SetUp() override {
        FedWindowTest::SetUp();
        form.activateWindow();
        // The tests check which widget has the focus, and a widget has it only in the active
        // window, so no test starts before the window is active.
        QVERIFY_OR_FAIL(QTest::qWaitForWindowActive(&form));
    }

    // Product takes code, description, stock, price and cost. The codes do not follow the order of
    // the descriptions, so a row's place can't be mistaken for its code: code 60 is the third row
    // and code 50 the fourth.
    void LoadGrocery() {
        stores.Load(Store::Central, {Product(10, "ARROZ PARBOILIZADO", 1, 5, 4), Product(20, "AÇÚCAR CRISTAL", 1, 4, 3),
                                     Product(30, "CAFÉ TORRADO", 1, 9, 7), Product(40, "FEIJÃO CARIOCA", 1, 8, 6),
                                     Product(50, "CAFÉ SÃO JOÃO", 1, 12, 10), Product(60, "CAFÉ MOÍDO", 1, 11, 9)});
        Refresh();
    }

    // Rows in description order: ARROZ, AÇÚCAR, CAFÉ MOÍDO, CAFÉ SÃO JOÃO, CAFÉ TORRADO, FEIJÃO.
    std::string CurrentDescription() const { return form.memEstoquedescricao->AsString(); }

    // The shortcut goes to the grid, while Type and Key send their keys straight to the bar's box,
    // whatever has the focus.
    void OpenFind() { QTest::keyClick(form.DBGrid1, Qt::Key_F, Qt::ControlModifier); }
    // The keys go one at a time, so the bar meets each partial text on the way to the whole one.
    // The literals are UTF-8 and are decoded first, so that an accented letter is one key and not
    // two bytes.
    void Type(const char* text) { QTest::keyClicks(form.FindBar1->Edit(), QString::fromUtf8(text)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.FindBar1->Edit(), key, modifiers);
    }

    // The process number keeps test programs running at the same time out of each other's files.
    // Calling it again is harmless: create_directories leaves a folder that exists as it is.
    fs::path Folder() {
        const auto folder = fs::temp_directory_path() / ("oskavet-export-" + std::to_string(getpid()));
        fs::create_directories(folder);
        return folder;
    }

    // Answers the next save dialog as a user who types Name, relative to Folder(), and presses Enter; Proposed, when
    // given, takes the file the dialog proposed. The name is typed into the dialog's own box: selectFile leaves that
    // box as it is once it has the focus, which it may or may not have yet when the answer comes.
    void AnswerSaveDialog(const QString& Name, QString* Proposed = nullptr) {
        // A save dialog blocks its caller in an event loop of its own, so this must be armed
        // before the action is triggered. The timer ticks on until the fixture goes: a tick that
        // finds no file dialog does nothing, and one that finds it answers. Proposed is written
        // from a tick, so it must outlive the dialog.
        QObject::connect(&dialogAnswerer_, &QTimer::timeout, [this, Name, Proposed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Read before the folder and the name are changed below, or it would tell this answer
            // and not the dialog's proposal.
            if (Proposed) *Proposed = dialog->selectedFiles().value(0);
            dialog->setDirectory(QString::fromStdString(Folder().string()));
            // The name Qt gives the box in its own file dialog. A dialog drawn by the platform has
            // no such child, and the assertion then ends this tick.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(Name);
            // Called by name because QFileDialog makes accept protected; as a slot it can still be
            // reached through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        dialogAnswerer_.start(10);
    }
    // A member, so that it stops with the fixture whose pointer its handler holds.
    QTimer dialogAnswerer_;

    void TearDown() override {
        // The path is built again here because Folder() would create the folder just to remove it.
        // For a test that wrote nothing there is no folder, and remove_all takes that as nothing
        // to do.
        fs::remove_all(fs::temp_directory_path() / ("oskavet-export-" + std::to_string(getpid())));
    }

    // Binary, so that the byte order mark and the line ends reach the comparison as they were
    // written.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Gives names without their folder, subfolders included. The order of a directory_iterator is
    // unspecified, so the result is compared only with lists of one name or none; a longer list
    // would need sorting first.
    static std::vector<fs::path> Files(const fs::path& folder) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().filename());
        return files;
    }
};

TEST_F(GridToolsTest, TheFindBarIsHiddenUntilCtrlFOpensItWithTheFocusInItsBox) {
    EXPECT_FALSE(form.FindBar1->isVisible());
    OpenFind();
    ASSERT_TRUE(form.FindBar1->isVisible());
    EXPECT_TRUE(form.FindBar1->Edit()->hasFocus());
    EXPECT_GT(form.FindBar1->geometry().top(), form.DBGrid1->geometry().bottom()) << "below the grid";
    EXPECT_LT(form.FindBar1->geometry().bottom(), form.Gauge1->geometry().top()) << "above the gauge";
}

// The text typed from the first row of LoadGrocery, and the description of the row the find must
// end on.
struct FindCase {
    const char* name;
    const char* typed;
    const char* found;
};

// Tests with parameters need a fixture that also derives from WithParamInterface. Deriving it from
// GridToolsTest keeps the window, the stores and the key helpers.
class FindTest : public GridToolsTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, TypingFindsTheRow) {
    LoadGrocery();
    OpenFind();
    Type(GetParam().typed);
    EXPECT_EQ(CurrentDescription(), GetParam().found);
    EXPECT_FALSE(form.FindBar1->Marked());
    // RecNo counts from 1 and the grid's rows from 0: CAFÉ SÃO JOÃO is record 4 and row 3.
    EXPECT_EQ(form.DBGrid1->IndicatorRow(), form.memEstoque.RecNo() - 1) << "the grid follows";
    EXPECT_TRUE(form.DBGrid1->RowHighlighted(form.memEstoque.RecNo() - 1)) << "the row found is shown selected";
}

// Together the cases ask for a match anywhere in the code or the description, without regard to
// case or accents on either side. "caf" fits three rows, and the first of them from ARROZ on is
// CAFÉ MOÍDO.
INSTANTIATE_TEST_SUITE_P(Texts, FindTest,
                         ::testing::Values(FindCase{"Code", "50", "CAFÉ SÃO JOÃO"},
                                           FindCase{"AccentsLeftOut", "acucar", "AÇÚCAR CRISTAL"},
                                           FindCase{"AccentsAndSpaces", "sao joao", "CAFÉ SÃO JOÃO"},
                                           FindCase{"AccentsTyped", "FEIJÃO", "FEIJÃO CARIOCA"},
                                           FindCase{"MixedCase", "ToRrAdO", "CAFÉ TORRADO"},
                                           FindCase{"PartOfAWord", "boiliz", "ARROZ PARBOILIZADO"},
                                           FindCase{"FirstFromTheCurrentRowOn", "caf", "CAFÉ MOÍDO"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three CAFÉ rows are records 3, 4 and 5. Going on from 5 passes FEIJÃO and wraps to 3; going
// back from 3 passes AÇÚCAR and ARROZ and wraps to 5. The note belongs to the last step alone: the
// step back from 5 to 4 does not wrap and clears it. Return and the keypad's Enter are different
// keys in Qt, so both are pressed.
TEST_F(GridToolsTest, EnterAndF3GoToTheNextMatchShiftToThePreviousWrappingWithANote) {
    LoadGrocery();
    OpenFind();
    Type("cafe");
    EXPECT_EQ(CurrentDescription(), "CAFÉ MOÍDO");
    Key(Qt::Key_Return);
    EXPECT_EQ(CurrentDescription(), "CAFÉ SÃO JOÃO");
    Key(Qt::Key_F3);
    EXPECT_EQ(CurrentDescription(), "CAFÉ TORRADO");
    EXPECT_EQ(form.FindBar1->Note(), "");
    Key(Qt::Key_Enter);
    EXPECT_EQ(CurrentDescription(), "CAFÉ MOÍDO");
    EXPECT_EQ(form.FindBar1->Note(), "Fim da lista: continuou do início");
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(CurrentDescription(), "CAFÉ TORRADO");
    EXPECT_EQ(form.FindBar1->Note(), "Início da lista: continuou do fim");
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(CurrentDescription(), "CAFÉ SÃO JOÃO");
    EXPECT_EQ(form.FindBar1->Note(), "");
}

TEST_F(GridToolsTest, NothingFoundMarksTheBoxAndLeavesTheRow) {
    LoadGrocery();
    OpenFind();
    // Only CAFÉ MOÍDO holds "cafe m", so the row is settled before the "x" makes the text match
    // nothing.
    Type("cafe m");
    ASSERT_EQ(CurrentDescription(), "CAFÉ MOÍDO");
    Type("x");
    EXPECT_EQ(form.FindBar1->Note(), "Não encontrado");
    EXPECT_TRUE(form.FindBar1->Marked());
    // Marked() tells only the bar's state; the colour shows that the user can see it too.
    EXPECT_NE(form.FindBar1->Edit()->palette().color(QPalette::Base), form.palette().color(QPalette::Base));
    EXPECT_EQ(CurrentDescription(), "CAFÉ MOÍDO");
    // The text is "cafe m" again, which fits the current row: the mark and the note must go
    // without the row moving.
    Key(Qt::Key_Backspace);
    EXPECT_FALSE(form.FindBar1->Marked());
    EXPECT_EQ(form.FindBar1->Note(), "");
}

TEST_F(GridToolsTest, BeforeAnyRefreshNothingIsFound) {
    OpenFind();
    Type("arroz");
    EXPECT_TRUE(form.FindBar1->Marked());
}

TEST_F(GridToolsTest, EscClosesTheBarAndGivesTheFocusToTheGridOnTheRowFound) {
    LoadGrocery();
    OpenFind();
    Type("feij");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form.FindBar1->isVisible());
    EXPECT_FALSE(form.DBGrid1->AlwaysShowSelection());
    EXPECT_TRUE(form.DBGrid1->hasFocus());
    EXPECT_EQ(CurrentDescription(), "FEIJÃO CARIOCA");
    // FEIJÃO is the sixth record, so row 5. The highlight is checked with AlwaysShowSelection
    // already off and the focus back in the grid.
    EXPECT_TRUE(form.DBGrid1->RowHighlighted(5));
}

TEST_F(GridToolsTest, AFindAfterCtrlDeleteSeesTheTableAsItStands) {
    LoadGrocery();
    form.DBGrid1->setFocus();
    // Set before the key, because the question about the deletion is asked while the key is being
    // handled.
    answerer.AnswerNextWith(QMessageBox::Ok);
    QTest::keyClick(form.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(form.memEstoque.RecordCount(), 5);
    OpenFind();
    Type("feij");
    EXPECT_EQ(CurrentDescription(), "FEIJÃO CARIOCA");
    // The refresh leaves the first row current, so ARROZ is deleted and FEIJÃO moves from record 6
    // to 5. A find going by places kept from before the deletion would be one row off.
    EXPECT_EQ(form.memEstoque.RecNo(), 5);
}

TEST_F(GridToolsTest, DuringARefreshTheBarDoesNothing) {
    // The one product that "ultimo" fits sorts after the 499 named "P". A find that ran during the
    // refresh would move the row far from the first, where the check after the refresh would see
    // it.
    std::vector<TTestProduct> products{Product(1, "ZZZ ULTIMO", 1, 1, 1)};
    for (int i = 2; i <= 500; ++i)
        products.push_back(Product(i, "P", 1, 1, 1));
    stores.Load(Store::Central, products);
    OpenFind();
    bool ran = false;
    QTimer::singleShot(0, &form, [&] {
        // Proves that the typing fell inside the refresh. The timer fires only once events are
        // handled, which Refresh() does while it works; had it fired outside a refresh, ran would
        // stay false and the test would fail rather than pass for nothing.
        ran = form.Refreshing();
        Type("ultimo");
        EXPECT_FALSE(form.FindBar1->Marked());
        EXPECT_EQ(form.FindBar1->Note(), "");
    });
    Refresh();
    ASSERT_TRUE(ran);
    EXPECT_EQ(form.memEstoque.RecNo(), 1) << "the refresh ends on the first row, untouched by the bar";
    // The text typed during the refresh is still in the box, so Return alone is enough to search
    // for it now.
    Key(Qt::Key_Return);
    EXPECT_EQ(CurrentDescription(), "ZZZ ULTIMO") << "after the refresh the bar finds again";
}

// The separators in force during the copy, and the unit price and the sale total as they must then
// read.
struct CopyCase {
    const char* name;
    TFormatSettings settings;
    const char* price;
    const char* sale;
};

class CopyTest : public GridToolsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, CtrlCPutsTheCurrentRowUnderTheTitlesAsTextAndAsAnHtmlTable) {
    // The second description has letters outside ASCII and the characters that HTML must escape.
    // The total stock is 1000 in the central store and 2 in Crato, so 1002, and the sale total is
    // 1002 × 1234.50 = 1236969.00.
    stores.Load(Store::Central,
                {Product(1, "ARROZ", 1, 5, 4), Product(2, "BOLACHA ÇÃO <1kg> & \"fina\"", 1000, 1234.5, 3)});
    stores.Load(Store::Crato, {Stock(2, 2)});
    Refresh();
    // Set after the refresh, so the copied text must follow the separators in force when the copy
    // is made.
    TSettingsScope numbers(GetParam().settings);
    form.DBGrid1->setFocus();
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    QTest::keyClick(form.DBGrid1, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasText());
    ASSERT_TRUE(data->hasHtml());
    // Branch stock is padded to two digits, hence "02" for Crato, and a branch with no stock for
    // the code gives an empty field. The expected text stops at the tab before the cost total, so
    // only that much of the clipboard's text is compared.
    const std::string expected = "CÓDIGO\tDESCRIÇÃO\tUND\tCUSTO\tPREÇO\tESTOQUE\tCENTRAL\tCRATO\tJUAZEIRO\tSÃO PEDRO\t"
                                 "TOT.PREÇO VENDA\tTOT.PREÇO CUSTO\n"
                                 "2\tBOLACHA ÇÃO <1kg> & \"fina\"\tUN\t3" +
                                 std::string(GetParam().settings.DecimalSeparator) + "00\t" + GetParam().price +
                                 "\t1002\t1000\t02\t\t\t" + GetParam().sale + "\t";
    EXPECT_EQ(data->text().toStdString().substr(0, expected.size()), expected);
    const std::string html = data->html().toStdString();
    EXPECT_NE(html.find("<tr><th>CÓDIGO</th><th>DESCRIÇÃO</th>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>BOLACHA ÇÃO &lt;1kg&gt; &amp; &quot;fina&quot;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find(std::string("<td>") + GetParam().price + "</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("ARROZ"), std::string::npos) << "only the current row";
}

INSTANTIATE_TEST_SUITE_P(Separators, CopyTest,
                         ::testing::Values(CopyCase{"DecimalComma", Brazilian, "1.234,50", "1.236.969,00"},
                                           CopyCase{"DecimalPoint", American, "1,234.50", "1,236,969.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridToolsTest, TheContextMenuOffersCopyExportAndFindAndCopiesEverything) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 1, 5, 4), Product(2, "FEIJÃO", 1, 8, 6)});
    Refresh();
    QStringList texts;
    // The menu holds sendEvent in its own event loop until it closes, so what is done in it must
    // be queued beforehand. If no menu is up when this runs, texts stays empty and the comparison
    // below fails.
    QTimer::singleShot(0, &form, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (auto* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        // The entry is made active and then chosen with Return, as a user would with the keyboard,
        // so its place in the menu does not matter.
        for (auto* action : menu->actions())
            if (action->text() == "Copiar tudo") menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // visualRect is in the viewport's coordinates, so the event goes to the viewport and only its
    // global position is mapped.
    const QPoint where = form.DBGrid1->visualRect(form.DBGrid1->model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, form.DBGrid1->viewport()->mapToGlobal(where));
    QApplication::sendEvent(form.DBGrid1->viewport(), &event);
    EXPECT_EQ(texts, (QStringList{"Copiar linha", "Copiar tudo", "Exportar CSV…", "Exportar planilha…", "Exportar PDF…",
                                  "Imprimir…", "Localizar…", "Filtrar…", "Ordenar por", "Resumo por loja",
                                  "Comparar com exportação…", "Fechar comparação"}));
    // The empty part after the last line's end is dropped, which leaves the titles and the two
    // products.
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("CÓDIGO\t"));
    EXPECT_TRUE(lines[1].startsWith("1\tARROZ\t"));
    EXPECT_TRUE(lines[2].startsWith("2\tFEIJÃO\t"));
}

struct ExportCase {
    const char* name;
    TFormatSettings settings;
    const char* description;
    const char* line; // the product's line, without its end
};

class ExportTest : public GridToolsTest, public ::testing::WithParamInterface<ExportCase> {};

// The stock is only in the central store, so the three branches are empty fields: "1000;1000;;;;".
// The totals are 1000 × 1234.50 = 1234500.00 and 1000 × 2.25 = 2250.00. Unlike the copied text,
// the file has no thousands separators.
TEST_P(ExportTest, WritesTheTwelveColumnsUnderTheirTitles) {
    stores.Load(Store::Central, {Product(7, GetParam().description, 1000, 1234.5, 2.25)});
    Refresh();
    TSettingsScope numbers(GetParam().settings);
    const fs::path file = Folder() / "estoque.csv";
    ASSERT_TRUE(form.Documents1->ExportCsvTo(QString::fromStdString(file.string())));
    // With a decimal comma the fields are parted by semicolons, otherwise every price would split
    // in two.
    const char separator = GetParam().settings.DecimalSeparator == "," ? ';' : ',';
    std::string titles = "CÓDIGO;DESCRIÇÃO;UND;CUSTO;PREÇO;ESTOQUE;CENTRAL;CRATO;JUAZEIRO;SÃO PEDRO;"
                         "TOT.PREÇO VENDA;TOT.PREÇO CUSTO";
    // The titles are written once with semicolons and changed for the other case, which works
    // because no title holds a semicolon itself.
    std::replace(titles.begin(), titles.end(), ';', separator);
    // The whole file is compared: the UTF-8 byte order mark, then each line ended by CR LF, the
    // last one too.
    EXPECT_EQ(Read(file), "\xEF\xBB\xBF" + titles + "\r\n" + GetParam().line + "\r\n");
    EXPECT_EQ(Files(Folder()), std::vector<fs::path>{"estoque.csv"}) << "nothing else is left";
}

// A field is quoted only when it needs it: "ARROZ; TIPO 1" is quoted where semicolons part the
// fields and left bare where commas do. A quote inside is doubled and the field quoted, so TV 32"
// LED becomes "TV 32"" LED". A line break inside a quoted field stays a lone LF, though the lines
// of the file end in CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTest,
    ::testing::Values(ExportCase{"DecimalCommaSemicolons", Brazilian, "ARROZ",
                                 "7;ARROZ;UN;2,25;1234,50;1000;1000;;;;1234500,00;2250,00"},
                      ExportCase{"DecimalPointCommas", American, "ARROZ",
                                 "7,ARROZ,UN,2.25,1234.50,1000,1000,,,,1234500.00,2250.00"},
                      ExportCase{"SemicolonQuoted", Brazilian, "ARROZ; TIPO 1",
                                 "7;\"ARROZ; TIPO 1\";UN;2,25;1234,50;1000;1000;;;;"
                                 "1234500,00;2250,00"},
                      ExportCase{"SemicolonNotQuotedUnderCommas", American, "ARROZ; TIPO 1",
                                 "7,ARROZ; TIPO 1,UN,2.25,1234.50,1000,1000,,,,1234500.00,2250.00"},
                      ExportCase{"CommaQuotedUnderCommas", American, "ARROZ, TIPO 1",
                                 "7,\"ARROZ, TIPO 1\",UN,2.25,1234.50,1000,1000,,,,1234500.00,2250.00"},
                      ExportCase{"QuoteDoubled", Brazilian, "TV 32\" LED",
                                 "7;\"TV 32\"\" LED\";UN;2,25;1234,50;1000;1000;;;;"
                                 "1234500,00;2250,00"},
                      ExportCase{"LineBreakQuoted", Brazilian, "LINHA 1\nLINHA 2",
                                 "7;\"LINHA 1\nLINHA 2\";UN;2,25;1234,50;1000;"
                                 "1000;;;;1234500,00;2250,00"},
                      ExportCase{"Windows1252Letters", Brazilian, "AÇÚCAR SÃO JOÃO ÿ € ª",
                                 "7;AÇÚCAR SÃO JOÃO ÿ € ª;UN;2,25;1234,50;1000;1000;;;;1234500,00;2250,00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridToolsTest, AnExportReplacesAnOlderFile) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    const fs::path file = Folder() / "estoque.csv";
    // The stream is a temporary: it is closed at the end of this statement, so the old text is on
    // disk before the export starts.
    std::ofstream(file) << "old";
    ASSERT_TRUE(form.Documents1->ExportCsvTo(QString::fromStdString(file.string())));
    EXPECT_NE(Read(file).find("CÓDIGO"), std::string::npos);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

struct FailureCase {
    const char* name;
    const char* target; // under the test's folder
    const char* reason;
};

class ExportFailureTest : public GridToolsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, NamesTheFileAndLeavesNothingBehind) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    // Made for both cases, though only one aims at it, so that the folder's expected contents are
    // the same for both.
    fs::create_directories(Folder() / "pasta.csv");
    const fs::path file = Folder() / GetParam().target;
    try {
        form.Documents1->ExportCsvTo(QString::fromStdString(file.string()));
        // FAIL records the failure and returns from the test; it throws nothing that the handler
        // below could take for the export's error.
        FAIL() << "the export should fail";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(),
                  "Não foi possível gravar o arquivo \"" + file.string() + "\": " + GetParam().reason + ".");
    }
    // Neither a file half written nor the missing folder "nao-existe" may appear: the export does
    // not create folders.
    EXPECT_EQ(Files(Folder()), std::vector<fs::path>{"pasta.csv"});
    EXPECT_TRUE(fs::is_empty(Folder() / "pasta.csv"));
}

INSTANTIATE_TEST_SUITE_P(Failures, ExportFailureTest,
                         ::testing::Values(FailureCase{"FolderMissing", "nao-existe/estoque.csv", "a pasta não existe"},
                                           FailureCase{"NameOfAFolder", "pasta.csv",
                                                       "já existe uma pasta com esse nome"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ExportCsvTo throws EInOutError to its caller. The action is the outermost caller, so here the
// same message must end in one box instead of leaving trigger().
TEST_F(GridToolsTest, AFailedExportFromTheMenuIsReportedInABox) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    const fs::path file = Folder() / "nao-existe" / "estoque.csv";
    AnswerSaveDialog(QStringLiteral("nao-existe/estoque.csv"));
    form.Documents1->ExportAction->trigger();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text.toStdString(),
              "Não foi possível gravar o arquivo \"" + file.string() + "\": a pasta não existe.");
    EXPECT_EQ(Files(Folder()), std::vector<fs::path>{});
}

struct CancelCase {
    const char* name;
    const char* file;
    // A pointer to the member, so that one test drives both exports; each returns false when the
    // user cancels.
    bool (TStockDocumentActions::*exportTo)(const QString&);
};

class ExportCancelTest : public GridToolsTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ExportCancelTest, ALongExportShowsItsProgressAndACancelLeavesNoFile) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    // The table as it stands is what is exported: a large one is made here rather than loaded into the store.
    form.memEstoque.DisableControls();
    // Starts at 2 because code 1 came from the store: 100,000 rows in all, enough for the
    // canceller to get its turn before the export ends.
    for (int code = 2; code <= 100'000; ++code) {
        form.memEstoque.Append();
        form.memEstoquecodprod->SetAsInteger(code);
        form.memEstoquedescricao->SetAsString("PRODUTO DE TESTE");
        form.memEstoquepreco->SetAsFloat(code);
        form.memEstoque.Post();
    }
    form.memEstoque.EnableControls();
    // The box shows at once rather than after half a second, which this machine may take or not.
    form.Documents1->ExportProgressDelayMs = 0;
    const fs::path file = Folder() / GetParam().file;
    QString cancelText;
    QTimer canceller;
    // Runs while the export handles its messages. If the box were never seen, the export would
    // finish and return true and cancelText would stay empty, so the test can't pass without a
    // cancel.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        auto* progress = form.findChild<QProgressDialog*>();
        if (!progress || !progress->isVisible()) return;
        // A QProgressDialog has one button unless it is given more, so the text kept is that of
        // its cancel.
        for (auto* button : progress->findChildren<QPushButton*>())
            cancelText = button->text();
        progress->cancel();
    });
    canceller.start(10);
    EXPECT_FALSE((form.Documents1->*GetParam().exportTo)(QString::fromStdString(file.string())));
    EXPECT_EQ(cancelText, "Cancelar");
    EXPECT_EQ(Files(Folder()), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportCancelTest,
                         ::testing::Values(CancelCase{"Csv", "estoque.csv", &TStockDocumentActions::ExportCsvTo},
                                           CancelCase{"Workbook", "estoque.xlsx",
                                                      &TStockDocumentActions::ExportXlsxTo}),
                         [](const auto& info) { return std::string(info.param.name); });

// Product 7 has 1000 in the central store and -3 in Juazeiro, so 997: a sale total of 997 ×
// 1234.50 = 1230796.50 and a cost of 997 × 2.25 = 2243.25. Product 8 adds 2 × 3 = 6 and 2 × 1 = 2,
// which gives the totals 1230802.50 and 2245.25 in rows 6 and 5.
TEST_F(GridToolsTest, TheWorkbookHoldsTheRowsTheTotalsAndTheMarkOfABranchThatWasDown) {
    stores.Load(Store::Central, {Product(7, "=1+1", 1000, 1234.5, 2.25), Product(8, "AÇÚCAR", 2, 3, 1)});
    stores.Load(Store::Juazeiro, {Stock(7, -3)});
    stores.Down(Store::Crato);
    Refresh();
    const fs::path file = Folder() / "estoque.xlsx";
    ASSERT_TRUE(form.Documents1->ExportXlsxTo(QString::fromStdString(file.string())));
    EXPECT_EQ(Files(Folder()), std::vector<fs::path>{"estoque.xlsx"});
    // Each fact is a cell under "sheet!cell", with "s:" before a text and "n:" before a number.
    // That tells a number written as such from one written as formatted text.
    const auto facts = ReadXlsx(file);
    EXPECT_EQ(facts.at("Estoque!A1"), "s:CÓDIGO");
    EXPECT_EQ(facts.at("Estoque#rows"), "7") << "titles, two rows, a blank one, two totals and a mark";
    EXPECT_EQ(facts.at("Estoque!A2"), "n:7");
    // A description that starts with an equals sign must stay text; as a formula it would show 2.
    EXPECT_EQ(facts.at("Estoque!B2"), "s:=1+1");
    EXPECT_EQ(facts.at("Estoque!I2"), "n:-3");
    // The cell is absent rather than 0, since a zero would claim that the branch was read and had
    // no stock.
    EXPECT_EQ(facts.count("Estoque!H2"), 0u) << "Crato was not read";
    EXPECT_EQ(facts.at("Estoque!B3"), "s:AÇÚCAR");
    EXPECT_EQ(facts.at("Estoque!K2"), "n:1230796.5") << Cell(0, 10);
    EXPECT_EQ(facts.at("Estoque!A5"), "s:TOTAL VALOR DE CUSTO");
    EXPECT_EQ(facts.at("Estoque!L5"), "n:2245.25") << form.Label3->Caption();
    EXPECT_EQ(facts.at("Estoque!A6"), "s:TOTAL VALOR DE VENDA");
    EXPECT_EQ(facts.at("Estoque!K6"), "n:1230802.5") << form.Label4->Caption();
    EXPECT_TRUE(QRegularExpression("^s:Crato: não foi possível ler às \\d\\d:\\d\\d:\\d\\d Cannot connect")
                    .match(QString::fromStdString(facts.at("Estoque!A7")))
                    .hasMatch())
        << facts.at("Estoque!A7");
    EXPECT_EQ(facts.at("Estoque!B#width"), std::to_string(form.DBGrid1->columnWidth(1)));
    EXPECT_EQ(facts.at("#title"), "Estoque consolidado");
}

TEST_F(GridToolsTest, TheWorkbookExportAsksForEstoqueXlsxAndReportsAFailureInABox) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    const fs::path file = Folder() / "nao-existe" / "estoque.xlsx";
    QString proposed;
    // The dialog opens and closes within trigger(), so proposed is filled by the time trigger()
    // returns.
    AnswerSaveDialog(QStringLiteral("nao-existe/estoque.xlsx"), &proposed);
    form.Documents1->ExportXlsxAction->trigger();
    EXPECT_TRUE(proposed.endsWith("/estoque.xlsx")) << proposed.toStdString();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text.toStdString(),
              "Não foi possível gravar o arquivo \"" + file.string() + "\": a pasta não existe.");
    EXPECT_EQ(Files(Folder()), std::vector<fs::path>{});
}

TEST_F(GridToolsTest, ABranchThatCouldNotBeReadIsMarkedOnItsTitleUntilAGoodRefresh) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    stores.Load(Store::Crato, {Stock(1, 5)});
    // The store keeps its stock while it is down: the refresh after Up must find the 5 loaded
    // above and show it as "05".
    stores.Down(Store::Crato);
    Refresh();
    const QString mark = form.DBGrid1->TitleMark(CratoColumn);
    // The reason ends in the system's own words for a refused connection, asked of the library
    // here because their wording is not the same on each system.
    const QString reason = QString::fromStdString(
        "Cannot connect to server on host '127.0.0.6': " + std::generic_category().message(ECONNREFUSED) + ".");
    EXPECT_TRUE(QRegularExpression("^Crato: não foi possível ler às \\d\\d:\\d\\d:\\d\\d\\n").match(mark).hasMatch())
        << mark.toStdString();
    EXPECT_TRUE(mark.endsWith("\n" + reason)) << mark.toStdString();
    const auto* model = form.DBGrid1->model();
    EXPECT_EQ(model->headerData(CratoColumn, Qt::Horizontal, Qt::ToolTipRole).toString(), mark);
    EXPECT_EQ(model->headerData(CratoColumn, Qt::Horizontal).toString(), "CRATO") << "the title stays";
    for (int column = 0; column < 12; ++column) {
        if (column == CratoColumn) continue;
        EXPECT_TRUE(form.DBGrid1->TitleMark(column).isEmpty()) << column;
    }
    // Only a refresh that reads the branch takes the mark away; Up by itself changes nothing in
    // the window.
    stores.Up(Store::Crato);
    Refresh();
    EXPECT_TRUE(form.DBGrid1->TitleMark(CratoColumn).isEmpty());
    EXPECT_FALSE(model->headerData(CratoColumn, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(Cell(0, CratoColumn), "05");
}

// The hour in the mark is the machine's: in a zone half an hour off UTC no minute of it can pass for UTC's.
TEST_F(GridToolsTest, TheMarksTimeIsTheMachinesLocalTime) {
    // Destroyed after the zone's scope: the C library reads the zone it puts back.
    const struct TZoneRead {
        ~TZoneRead() { tzset(); }
    } readAgain;
    const TEnvironmentScope zone("TZ", "Asia/Kolkata");
    // localtime_r need not look at TZ again by itself, so a change of the variable counts only
    // after tzset.
    tzset();
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    stores.Down(Store::Crato);
    const auto minute = [](bool Local) {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        if (Local)
            localtime_r(&now, &parts);
        else
            gmtime_r(&now, &parts);
        char text[8];
        std::strftime(text, sizeof text, "%H:%M", &parts);
        return QString::fromLatin1(text);
    };
    // The minute may turn while the refresh runs, so it is taken on both sides and the mark may
    // show either.
    const QString before = minute(true);
    Refresh();
    const QString after = minute(true);
    const QString utc = minute(false);
    // Five characters after the fixed words: the hour and the minute, without the seconds.
    const QString time =
        form.DBGrid1->TitleMark(CratoColumn).mid(QStringLiteral("Crato: não foi possível ler às ").size(), 5);
    EXPECT_TRUE(time == before || time == after) << time.toStdString() << " " << before.toStdString();
    EXPECT_NE(time, utc);
}

// Crato's codes 8 and 9 are not among the central products, so it counts 2. Juazeiro's 9 is not
// either, so it counts 1. São Pedro is down and must say that it was not read: a 0 would pass for
// a branch with nothing amiss.
TEST_F(GridToolsTest, ThePanelTellsTheLastRefreshAndTheBranchCodesWithoutACentralProduct) {
    EXPECT_TRUE(form.Panel1->toolTip().isEmpty());
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1), Product(2, "B", 1, 1, 1)});
    stores.Load(Store::Crato, {Stock(1, 5), Stock(8, 1), Stock(9, 1)});
    stores.Load(Store::Juazeiro, {Stock(2, 5), Stock(9, 1)});
    stores.Down(Store::SaoPedro);
    Refresh();
    const QString tip = form.Panel1->toolTip();
    // The times vary from run to run, so only their form is checked; the seconds may have one
    // decimal after a comma. The rest is exact and anchored at both ends, so an extra line would
    // fail.
    EXPECT_TRUE(QRegularExpression("^Última atualização: terminou às \\d\\d:\\d\\d:\\d\\d e levou \\d+(,\\d)? s\\n"
                                   "Produtos: 2\\n"
                                   "Códigos ativos de cada filial sem produto ativo na central:\\n"
                                   "    Juazeiro: 1\\n"
                                   "    Crato: 2\\n"
                                   "    São Pedro: não lida$")
                    .match(tip)
                    .hasMatch())
        << tip.toStdString();
}

} // namespace
