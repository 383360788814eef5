// The stock on paper and as a PDF, read back by a real reader: poppler's pdftotext and pdftoppm.
#include "WindowFixture.h"

#include "common/TempDir.h"
#include "platform/sysutils/Exceptions.h"
#include "window/PdfExport.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Eighty letters, as many as a description holds: wider than its column on the page.
constexpr const char* LongDescription =
    "BISCOITO RECHEADO SABOR CHOCOLATE COM MORANGO PACOTE FAMÍLIA EMBALAGEM ECONÔMICA";

// What a program of poppler-utils wrote on its standard output.
QString RunTool(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    // waitForFinished is false when the program cannot be started or is still running after a
    // minute. The failure is recorded without stopping the test, so the caller goes on with
    // whatever output there is, perhaps an empty string.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        ADD_FAILURE() << Program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page, as pdftotext lays it out.
QStringList PdfPages(const fs::path& File) {
    QStringList pages =
        RunTool("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(File.string()), "-"}).split('\f');
    // pdftotext ends a page with a form feed, so two pages split into three parts, the last one
    // empty. Without this step the list would be one longer than the document.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

int PdfPageCount(const fs::path& File) {
    const auto match =
        QRegularExpression("Pages:\\s+(\\d+)").match(RunTool("pdfinfo", {QString::fromStdString(File.string())}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The window over the test stores, with a folder for the files it writes. GoogleTest builds a new
// fixture object for each test, so Files() shows what that one test left behind.
class PrintTest : public FedWindowTest {
protected:
    void SetUp() override {
        FedWindowTest::SetUp();
        // Key presses and shortcuts need the form to be the active window, and the filter and
        // Ctrl+P tests send keys, so the set-up waits until it is.
        form.activateWindow();
        QVERIFY_OR_FAIL(QTest::qWaitForWindowActive(&form));
    }

    // Rows beyond what the stores hold, added to the table as it stands: what is printed is what the grid shows.
    void AddRows(int From, int To) {
        // The controls stay disabled over the whole loop and are enabled again once, so that the
        // grid does not follow thousands of appended rows one by one. Unit, cost and store stocks
        // are not set here.
        form.memEstoque.DisableControls();
        for (int code = From; code <= To; ++code) {
            form.memEstoque.Append();
            form.memEstoquecodprod->SetAsInteger(code);
            form.memEstoquedescricao->SetAsString("PRODUTO " + std::to_string(code));
            form.memEstoquepreco->SetAsFloat(code);
            form.memEstoque.Post();
        }
        form.memEstoque.EnableControls();
    }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            files.push_back(entry.path().filename());
        return files;
    }

    QString Pdf(const char* Name = "estoque.pdf") const {
        return QString::fromStdString((folder.Path() / Name).string());
    }

    TTempDir folder;
};

TEST_F(PrintTest, ThePdfTellsTheHeaderTheTotalsTheMarkAndTheRowsAsTheGridShowsThem) {
    // Product takes code, description, stock, price and cost. Product 7 has 1000 at the central
    // store and -3 at Juazeiro, so 997 in all: 997 × 1234,50 = 1.230.796,50 at the sale price and
    // 997 × 2,25 = 2.243,25 at cost, the last two cells of its row below.
    stores.Load(Store::Central, {Product(7, "ARROZ PARBOILIZADO", 1000, 1234.5, 2.25),
                                 Product(8, "AÇÚCAR CRISTAL SÃO JOÃO", 2, 3, 1), Product(9, LongDescription, 3, 4, 2)});
    stores.Load(Store::Juazeiro, {Stock(7, -3)});
    stores.Down(Store::Crato);
    Refresh();
    const fs::path file = folder.Path() / "estoque.pdf";
    ASSERT_TRUE(form.Documents1->ExportPdfTo(Pdf()));
    EXPECT_EQ(Files(), std::vector<fs::path>{"estoque.pdf"}) << "nothing else is left";
    EXPECT_EQ(PdfPageCount(file), 1);
    const QStringList pages = PdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages[0];
    EXPECT_TRUE(page.contains("Estoque consolidado")) << page.toStdString();
    EXPECT_TRUE(page.contains("Página 1 de 1"));
    EXPECT_TRUE(
        QRegularExpression("Atualizado em \\d\\d/\\d\\d/\\d{4} às \\d\\d:\\d\\d:\\d\\d").match(page).hasMatch());
    // The captions are escaped because a thousands dot would otherwise match any character in the
    // pattern. Comparing with the labels ties the page's totals to those the window shows.
    EXPECT_TRUE(QRegularExpression("TOTAL VALOR DE CUSTO +" +
                                   QRegularExpression::escape(QString::fromStdString(form.Label3->Caption())))
                    .match(page)
                    .hasMatch())
        << form.Label3->Caption();
    EXPECT_TRUE(QRegularExpression("TOTAL VALOR DE VENDA +" +
                                   QRegularExpression::escape(QString::fromStdString(form.Label4->Caption())))
                    .match(page)
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression("Crato: não foi possível ler às \\d\\d:\\d\\d:\\d\\d — Cannot connect")
                    .match(page)
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression("CÓDIGO +DESCRIÇÃO +UND +CUSTO +PREÇO +ESTOQUE +CENTRAL +CRATO +JUAZEIRO +SÃO PEDRO "
                                   "+TOT.PREÇO VENDA +TOT.PREÇO CUSTO")
                    .match(page)
                    .hasMatch());
    // The grid's formats: thousands, two decimals, whole stocks, a branch that was not read left empty.
    EXPECT_TRUE(QRegularExpression("\\n *7 +ARROZ PARBOILIZADO +UN +2,25 +1.234,50 +997 +1000 +-03 "
                                   "+1.230.796,50 +2.243,25 *\\n")
                    .match(page)
                    .hasMatch())
        << page.toStdString();
    // The stock in all is written plainly, the store columns with at least two digits: 2 and 02
    // here, -03 for product 7 at Juazeiro.
    EXPECT_TRUE(QRegularExpression("\\n *8 +AÇÚCAR CRISTAL SÃO JOÃO +UN +1,00 +3,00 +2 +02 ").match(page).hasMatch());
    // The long description is cut within its column, and the unit still follows it.
    const auto cut = QRegularExpression("\\n *9 +(BISCOITO RECHEADO[^…\\n]*)… +UN +2,00 +4,00 +3 +03 ").match(page);
    EXPECT_TRUE(cut.hasMatch()) << page.toStdString();
    // The last word of the long description: its absence shows that the cut tail was not carried
    // on to another line either.
    EXPECT_FALSE(page.contains("ECONÔMICA"));
    // Every font embedded, with the map from its letters to text: the page reads the same on a machine without the
    // font, and its text is found and copied.
    const QStringList fonts = RunTool("pdffonts", {Pdf()}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    // A line of pdffonts ends with the columns emb, sub and uni, then the object's number and
    // generation. Embedding and the Unicode map must be yes; a subset may be either.
    for (const QString& font : fonts)
        EXPECT_TRUE(QRegularExpression(" yes +(?:yes|no) +yes +\\d+ +\\d+$").match(font).hasMatch())
            << font.toStdString();
}

// Under the opening lines, the summary per store: worked out by hand, the total's values the window's own.
TEST_F(PrintTest, TheFirstPageTellsTheSummaryPerStore) {
    // Central has 10 of product 1 and -1 of product 2: one product in stock, 9 units, one
    // negative. Its values count the positive stock alone, 10 × 4 = 40 and 10 × 5 = 50. São Pedro
    // has 1 × 4 + 3 × 6 = 22 and 1 × 5 + 3 × 8 = 29. The total goes by each product's sum over the
    // stores, 13 and 2, so no negative is left: 13 × 4 + 2 × 6 = 64 and 13 × 5 + 2 × 8 = 81.
    // Adding up the stores' values would give 70 and 89.
    stores.Load(Store::Central, {Product(1, "ARROZ", 10, 5, 4), Product(2, "FEIJÃO", -1, 8, 6)});
    // Juazeiro has no entry for product 2, which is the 1 under FALTANDO in its row.
    stores.Load(Store::Juazeiro, {Stock(1, 2)});
    stores.Load(Store::SaoPedro, {Stock(1, 1), Stock(2, 3)});
    stores.Down(Store::Crato);
    Refresh();
    ASSERT_TRUE(form.Documents1->ExportPdfTo(Pdf()));
    const QString page = PdfPages(folder.Path() / "estoque.pdf").value(0);
    for (const char* line :
         {"LOJA +COM ESTOQUE +UNIDADES +ESTOQUE NEGATIVO +FALTANDO +VALOR DE CUSTO +VALOR DE VENDA",
          "CENTRAL +1 +9 +1 +40,00 +50,00", "CRATO +0 +0 +0 +não lida +0,00 +0,00", "JUAZEIRO +1 +2 +0 +1 +8,00 +10,00",
          "SÃO PEDRO +2 +4 +0 +0 +22,00 +29,00", "TOTAL +2 +15 +0 +1 +64,00 +81,00"})
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(line)).match(page).hasMatch()) << line << "\n"
                                                                                        << page.toStdString();
    EXPECT_EQ(form.Label3->Caption(), "64,00");
    EXPECT_EQ(form.Label4->Caption(), "81,00");
    // The chart's legend and values, drawn as text beside the table.
    EXPECT_TRUE(page.contains("Valor de custo")) << page.toStdString();
    // The comparison minds case, so the table's titles in capitals do not satisfy it: the match
    // has to come from the chart.
    EXPECT_TRUE(page.contains("Valor de venda"));
}

TEST_F(PrintTest, LongListsRepeatTheTitlesOnEveryPageAndSplitNoRow) {
    stores.Load(Store::Central, {Product(1, "PRIMEIRO", 1, 1, 1)});
    Refresh();
    AddRows(2, 2000);
    const fs::path file = folder.Path() / "estoque.pdf";
    ASSERT_TRUE(form.Documents1->ExportPdfTo(Pdf()));
    const int count = PdfPageCount(file);
    ASSERT_GT(count, 20);
    const QStringList pages = PdfPages(file);
    ASSERT_EQ(pages.size(), count);
    // A multiset keeps duplicates: a row printed at the foot of one page and again at the head of
    // the next is counted twice and fails the comparison, where a set would hide it.
    std::multiset<int> codes;
    // The first group is the code, the second the number inside PRODUTO n, empty for PRIMEIRO.
    // AddRows gives both the same number, so a difference means that cells of two rows were mixed
    // on one line.
    const QRegularExpression row("^ *(\\d+) +(?:PRIMEIRO|PRODUTO (\\d+)) ");
    for (int index = 0; index < count; ++index) {
        const QString& page = pages[index];
        EXPECT_TRUE(page.contains(QString("Página %1 de %2").arg(index + 1).arg(count))) << index + 1;
        EXPECT_EQ(page.count("CÓDIGO"), 1) << "page " << index + 1;
        EXPECT_EQ(page.count("TOTAL VALOR DE CUSTO"), index == 0 ? 1 : 0);
        for (const QString& line : page.split('\n')) {
            const auto match = row.match(line);
            if (!match.hasMatch()) continue;
            codes.insert(match.captured(1).toInt());
            if (!match.captured(2).isEmpty()) {
                EXPECT_EQ(match.captured(1), match.captured(2)) << "a cell of another row";
            }
        }
    }
    std::multiset<int> expected;
    for (int code = 1; code <= 2000; ++code)
        expected.insert(code);
    EXPECT_EQ(codes, expected) << "every row once, whole, on one page";
    EXPECT_TRUE(QRegularExpression("\\n *1 +PRIMEIRO ").match(pages.front()).hasMatch());
    // AddRows sets neither unit nor cost, so the price 2.000,00 follows the description with
    // nothing but spaces between.
    EXPECT_TRUE(QRegularExpression("\\n *2000 +PRODUTO 2000 +2.000,00 ").match(pages.back()).hasMatch())
        << pages.back().toStdString();
}

TEST_F(PrintTest, ThePagesFollowTheGridsOrderAndTellTheFilter) {
    stores.Load(Store::Central, {Product(10, "ARROZ", 1, 5, 4), Product(30, "CAFÉ TORRADO", 1, 9, 7),
                                 Product(50, "CAFÉ SÃO JOÃO", 1, 12, 10), Product(60, "FEIJÃO", 1, 11, 9)});
    Refresh();
    form.ShowFilterBar();
    QTest::keyClicks(form.FilterBar1->Edit(), QStringLiteral("caf"));
    // Column 1 is the description. Descending puts TORRADO, code 30, before SÃO JOÃO, code 50;
    // ascending would turn them round.
    form.SortBy(1, Qt::DescendingOrder);
    const fs::path file = folder.Path() / "estoque.pdf";
    ASSERT_TRUE(form.Documents1->ExportPdfTo(Pdf()));
    const QString page = PdfPages(file).value(0);
    EXPECT_TRUE(page.contains("Filtro: \"caf\" — 2 de 4 produtos")) << page.toStdString();
    // A dot does not match a line break here, so the row of product 50 has to stand on the line
    // right after that of product 30.
    EXPECT_TRUE(QRegularExpression("\\n *30 +CAFÉ TORRADO .*\\n *50 +CAFÉ SÃO JOÃO ").match(page).hasMatch());
    EXPECT_FALSE(page.contains("FEIJÃO"));
}

TEST_F(PrintTest, TheEstoqueColumnIsALightYellowOnThePage) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 1, 5, 4), Product(2, "FEIJÃO", 1, 8, 6)});
    Refresh();
    ASSERT_TRUE(form.Documents1->ExportPdfTo(Pdf()));
    const QString prefix = QString::fromStdString((folder.Path() / "page").string());
    // At 72 dots per inch a pixel is one point. With -singlefile the image is named page.png,
    // without a page number, which is the name read next.
    RunTool("pdftoppm", {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", Pdf(), prefix});
    const QImage image(prefix + ".png");
    ASSERT_FALSE(image.isNull());
    // Where the ESTOQUE column lies: the page's width less its margins, shared as the grid shares its width.
    int before = 0, total = 0;
    // Twelve columns, as on the page. ESTOQUE has index 5, so the first sum takes the widths of
    // the five columns to its left.
    for (int column = 0; column < 12; ++column) {
        total += form.DBGrid1->columnWidth(column);
        if (column < 5) before += form.DBGrid1->columnWidth(column);
    }
    // Margins of 10 mm on a page 297 mm wide: an image of 842 pixels has about 28 pixels of margin
    // on each side and 785 between them.
    const double margin = image.width() * 10 / 297.0;
    const double usable = image.width() - 2 * margin;
    const int middle = static_cast<int>(margin + usable * (before + form.DBGrid1->columnWidth(5) / 2.0) / total);
    // Goes down one line of pixels through the middle of ESTOQUE and counts exact matches. The
    // second colour works out to 224, 238, 224, about half-way from 192, 220, 192 to white, and
    // must not occur in this column.
    int yellow = 0, other = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor colour = image.pixelColor(middle, y);
        if (colour == QColor(255, 255, 128)) ++yellow;
        if (colour == QColor(192 / 2 + 128, 220 / 2 + 128, 192 / 2 + 128)) ++other;
    }
    EXPECT_GE(yellow, 10) << "the two rows' height at least";
    EXPECT_EQ(other, 0);
    const QColor beside = image.pixelColor(static_cast<int>(margin + usable * 0.02), image.height() / 2);
    EXPECT_EQ(beside, QColor(Qt::white));
}

// One way for the export to fail. The name is also the test's suffix and, for NoPermission,
// decides the path used when running as root, so renaming it changes the test. The reason is the
// text between the last colon and the full stop of the message.
struct PdfFailureCase {
    const char* name;
    const char* target; // under the test's folder
    const char* reason;
};

class PdfFailureTest : public PrintTest, public ::testing::WithParamInterface<PdfFailureCase> {};

TEST_P(PdfFailureTest, NamesTheFileAndLeavesNothingBehind) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    fs::create_directories(folder.Path() / "fechada");
    fs::permissions(folder.Path() / "fechada", fs::perms::owner_read | fs::perms::owner_exec);
    // Root writes in any folder of a disk, but not in the system's own.
    const bool root = std::string(GetParam().name) == "NoPermission" && geteuid() == 0;
    const fs::path file = root ? fs::path("/sys/estoque.pdf") : folder.Path() / GetParam().target;
    try {
        form.Documents1->ExportPdfTo(QString::fromStdString(file.string()));
        ADD_FAILURE() << "the export should fail";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(),
                  "Não foi possível gravar o arquivo \"" + file.string() + "\": " + GetParam().reason + ".");
    }
    fs::permissions(folder.Path() / "fechada", fs::perms::owner_all);
    // The test itself made this folder. For FolderMissing the check also shows that the export did
    // not create the missing one.
    EXPECT_EQ(Files(), std::vector<fs::path>{"fechada"});
    EXPECT_TRUE(fs::is_empty(folder.Path() / "fechada"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PdfFailureTest,
    ::testing::Values(PdfFailureCase{"FolderMissing", "nao-existe/estoque.pdf", "a pasta não existe"},
                      PdfFailureCase{"NoPermission", "fechada/estoque.pdf", "sem permissão para gravar nesta pasta"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, ACancelLeavesNoFile) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    // The many rows keep the export at work long enough for a tick of the timer to find the
    // progress dialog, which the zero delay brings up without waiting.
    AddRows(2, 20'000);
    form.Documents1->ExportProgressDelayMs = 0;
    QString cancelText;
    QTimer canceller;
    // Runs while ExportPdfTo is still on the stack, so the export has to handle events as it goes.
    // Ticks before the dialog is visible do nothing, and the next one tries again.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        auto* progress = form.findChild<QProgressDialog*>();
        if (!progress || !progress->isVisible()) return;
        for (auto* button : progress->findChildren<QPushButton*>())
            cancelText = button->text();
        progress->cancel();
    });
    canceller.start(10);
    // A cancel is told by false and not by an exception, unlike a file that cannot be written.
    EXPECT_FALSE(form.Documents1->ExportPdfTo(Pdf()));
    EXPECT_EQ(cancelText, "Cancelar");
    EXPECT_EQ(Files(), std::vector<fs::path>{});
}

TEST_F(PrintTest, ACancelledPrintToAFileLeavesNoFile) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    AddRows(2, 20'000);
    form.Documents1->ExportProgressDelayMs = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        auto* progress = form.findChild<QProgressDialog*>();
        if (progress && progress->isVisible()) progress->cancel();
    });
    canceller.start(10);
    QPrinter printer(QPrinter::HighResolution);
    // With PDF output the QPrinter writes to a file, so the print path runs on a machine without a
    // printer and a leftover can be looked for.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Pdf("impresso.pdf"));
    EXPECT_FALSE(form.Documents1->PrintTo(printer));
    EXPECT_EQ(Files(), std::vector<fs::path>{});
}

TEST_F(PrintTest, AboveFiveHundredPagesTheUserIsAskedFirst) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    AddRows(2, 30'000);
    // The answer is set before the call, since the question comes up inside ExportPdfTo, which
    // goes on only once it is answered.
    answerer.AnswerNextWith(QMessageBox::No);
    EXPECT_FALSE(form.Documents1->ExportPdfTo(Pdf()));
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const auto& box = answerer.Boxes()[0];
    // The number of pages depends on how many rows fit on one, so the pattern leaves it open as
    // three digits.
    EXPECT_TRUE(QRegularExpression("^O documento terá \\d\\d\\d páginas\\. Continuar\\?$").match(box.Text).hasMatch())
        << box.Text.toStdString();
    EXPECT_EQ(box.Default, QMessageBox::No);
    EXPECT_EQ(Files(), std::vector<fs::path>{}) << "nothing is written when the user says no";
}

TEST_F(PrintTest, BeforeARefreshTheEntriesAreDisabledAndTellWhy) {
    EXPECT_FALSE(form.Documents1->PrintAction->isEnabled());
    EXPECT_FALSE(form.Documents1->ExportPdfAction->isEnabled());
    EXPECT_FALSE(form.Documents1->ExportAction->isEnabled());
    EXPECT_FALSE(form.Documents1->ExportXlsxAction->isEnabled());
    EXPECT_EQ(form.Documents1->PrintAction->toolTip(), "Disponível depois que uma atualização preencher a grade");
    // Disabled actions are not enough: the method itself also has to refuse, with false and no
    // file, while no refresh has filled the grid.
    EXPECT_FALSE(form.Documents1->ExportPdfTo(Pdf()));
    EXPECT_EQ(Files(), std::vector<fs::path>{});
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    EXPECT_TRUE(form.Documents1->PrintAction->isEnabled());
    EXPECT_TRUE(form.Documents1->ExportPdfAction->isEnabled());
    EXPECT_EQ(form.Documents1->PrintAction->shortcut(), QKeySequence(QKeySequence::Print));
}

// A refresh that fails at the central store leaves the grid without the rows the last good one brought: no
// document may then claim that refresh's time and totals.
TEST_F(PrintTest, AfterARefreshThatFailedTheExportsAndPrintWaitForOneThatEnds) {
    stores.Load(Store::Central, {Product(1, "A", 1, 1, 1)});
    Refresh();
    const std::vector<QAction*> entries{form.Documents1->ExportAction, form.Documents1->ExportXlsxAction,
                                        form.Documents1->PrintAction, form.Documents1->ExportPdfAction};
    for (QAction* entry : entries)
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    stores.Down(Store::Central);
    Refresh();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Icon, QMessageBox::Critical);
    for (QAction* entry : entries) {
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
        EXPECT_EQ(entry->toolTip(), "Disponível depois que uma atualização preencher a grade");
    }
    EXPECT_FALSE(form.Documents1->ExportPdfTo(Pdf()));
    EXPECT_EQ(Files(), std::vector<fs::path>{});
    stores.Up(Store::Central);
    Refresh();
    for (QAction* entry : entries)
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
}

TEST_F(PrintTest, CtrlPOpensThePrintPreviewOverThePages) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 1, 5, 4)});
    Refresh();
    int previewPages = -1;
    QString title;
    QTimer closer;
    // The preview is modal and keyClick does not return before it is closed, so the timer that
    // reads and closes it has to be running beforehand. If no preview comes, the page count stays
    // -1 and the title empty.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible()) return;
        title = preview->windowTitle();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) previewPages = widget->pageCount();
        preview->reject();
    });
    closer.start(10);
    QTest::keyClick(form.DBGrid1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(title, "Imprimir");
    EXPECT_EQ(previewPages, 1);
}

TEST_F(PrintTest, APrinterGetsTheSamePages) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 1, 5, 4)});
    Refresh();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Pdf("impresso.pdf"));
    printer.setPageLayout(StockPageLayout());
    ASSERT_TRUE(form.Documents1->PrintTo(printer));
    const QString page = PdfPages(folder.Path() / "impresso.pdf").value(0);
    EXPECT_TRUE(page.contains("Estoque consolidado"));
    EXPECT_TRUE(page.contains("Página 1 de 1"));
    EXPECT_TRUE(QRegularExpression("\\n *1 +ARROZ +UN +4,00 +5,00 +1 +01 ").match(page).hasMatch())
        << page.toStdString();
}

TEST_F(PrintTest, TheContextMenuOffersPdfAndPrint) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 1, 5, 4)});
    Refresh();
    QStringList texts;
    // Queued before the menu exists: it fires in the menu's own event loop, while sendEvent below
    // is still waiting, and closes the menu so that sendEvent can return.
    QTimer::singleShot(0, &form, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (auto* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        menu->close();
    });
    const QPoint where = form.DBGrid1->visualRect(form.DBGrid1->model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, form.DBGrid1->viewport()->mapToGlobal(where));
    QApplication::sendEvent(form.DBGrid1->viewport(), &event);
    EXPECT_TRUE(texts.contains("Exportar PDF…"));
    // Separators were left out of the list, so this says that the PDF entry is the next one after
    // the spreadsheet's.
    EXPECT_EQ(texts.indexOf("Exportar PDF…"), texts.indexOf("Exportar planilha…") + 1);
    EXPECT_TRUE(texts.contains("Imprimir…"));
}

} // namespace
