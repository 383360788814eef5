/*
 * Runs the stock's exports and its printing from four actions. A click checks that the host is at
 * rest with refreshed rows, asks for a path where one is needed, takes the cells and facts from
 * the host, and hands the writing to a progress box that calls the host back to handle its events.
 * The PDF and the print first lay out their pages to count them, and may ask the user to confirm.
 * EnableActions has to be called again whenever the host's answer about its rows changes, since
 * nothing here watches it.
 */
#include "window/StockDocumentActions.h"

#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Handlers.h"
#include "stock/CsvExport.h"
#include "stock/PagePlan.h"
#include "window/DocumentTitles.h"
#include "window/ExportProgressBox.h"
#include "window/PdfExport.h"
#include "window/ProgramName.h"
#include "window/StockPages.h"
#include "window/WindowAction.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

const QString NotYet = QStringLiteral("Disponível depois que uma atualização preencher a grade");
const QString CsvTitle = QString::fromUtf8(ExportCsvTitle);
const QString XlsxTitle = QString::fromUtf8(ExportXlsxTitle);
const QString PdfTitle = QString::fromUtf8(ExportPdfTitle);
const QString PrintBoxTitle = QString::fromUtf8(PrintTitle);
// An action's text ends with it when the action opens a box; its tooltip is the text without it.
const QString Ellipsis = QStringLiteral("…");

} // namespace

// Window becomes the QObject parent and so deletes this object. Host is kept by reference and must
// live as long; it is already asked for its rows here, through EnableActions, so it must be able
// to answer by then.
TStockDocumentActions::TStockDocumentActions(QWidget& Window, TDBGrid& Grid, THost& Host)
    : QObject(&Window), window_(Window), host_(Host) {
    ExportAction = NewAction(&Grid, CsvTitle + Ellipsis, {}, Qt::WidgetShortcut, [this] { ExportClick(); });
    ExportXlsxAction = NewAction(&Grid, XlsxTitle + Ellipsis, {}, Qt::WidgetShortcut, [this] { ExportXlsxClick(); });
    PrintAction = NewAction(&window_, PrintBoxTitle + Ellipsis, QKeySequence::Print, Qt::WindowShortcut,
                            [this] { PrintClick(); });
    ExportPdfAction = NewAction(&window_, PdfTitle + Ellipsis, {}, Qt::WindowShortcut, [this] { ExportPdfClick(); });
    EnableActions();
}

// Nothing is printed or exported but what a refresh that ended brought.
void TStockDocumentActions::EnableActions() {
    const bool ready = host_.HoldsRefreshedRows();
    for (QAction* action : {ExportAction, ExportXlsxAction, PrintAction, ExportPdfAction}) {
        action->setEnabled(ready);
        // text() returns a copy, so removing the ellipsis leaves the action's own text as it was:
        // "Imprimir…" gives the tooltip "Imprimir".
        action->setToolTip(ready ? action->text().remove(Ellipsis) : NotYet);
    }
}

bool TStockDocumentActions::Ready() const {
    return !host_.Refreshing() && host_.HoldsRefreshedRows();
}

void TStockDocumentActions::AskAndExport(const QString& Title, const QString& Proposed, const QString& Filter,
                                         bool (TStockDocumentActions::*Export)(const QString&)) {
    if (!Ready()) return;
    const QString path = QFileDialog::getSaveFileName(&window_, Title, Proposed, Filter);
    // An empty path is how the dialog tells that the user cancelled.
    if (!path.isEmpty()) (this->*Export)(path);
}

void TStockDocumentActions::ExportClick() {
    AskAndExport(CsvTitle, QStringLiteral("estoque.csv"), QStringLiteral("Arquivos CSV (*.csv)"),
                 &TStockDocumentActions::ExportCsvTo);
}

void TStockDocumentActions::ExportXlsxClick() {
    AskAndExport(XlsxTitle, QStringLiteral("estoque.xlsx"), QStringLiteral("Planilhas do Excel (*.xlsx)"),
                 &TStockDocumentActions::ExportXlsxTo);
}

void TStockDocumentActions::ExportPdfClick() {
    AskAndExport(PdfTitle, QStringLiteral("estoque.pdf"), QStringLiteral("Arquivos PDF (*.pdf)"),
                 &TStockDocumentActions::ExportPdfTo);
}

// Rows is the count that the box measures progress against: table rows for the CSV file and the
// workbook, pages for the PDF. The callers' lambdas hold references to their locals, so Export has
// to finish before this returns.
bool TStockDocumentActions::ExportWithProgress(const QString& Title, const QString& Path, int Rows,
                                               const std::function<bool(const TExportProgress&)>& Export) {
    host_.StartLongWork();
    return ExportWithProgressBox(
        &window_, Title, Path, Rows, ExportProgressDelayMs, [this](bool UserInput) { host_.HandleEvents(UserInput); },
        Export);
}

bool TStockDocumentActions::ExportCsvTo(const QString& Path) {
    const TTableCells cells = host_.GridCells();
    return ExportWithProgress(CsvTitle, Path, cells.RowCount(), [&](const TExportProgress& Progress) {
        return ExportCsv(std::filesystem::path(Path.toStdString()), cells, FormatSettings(), Progress);
    });
}

bool TStockDocumentActions::ExportXlsxTo(const QString& Path) {
    const TTableCells cells = host_.GridCells();
    const TXlsxSheet sheet = StockXlsxSheet(host_.DocumentFacts());
    return ExportWithProgress(XlsxTitle, Path, cells.RowCount(), [&](const TExportProgress& Progress) {
        return ExportXlsx(std::filesystem::path(Path.toStdString()), cells, sheet, Progress);
    });
}

bool TStockDocumentActions::ExportPdfTo(const QString& Path) {
    // Asked again although the click asked: the file dialog runs its own event loop, in which a
    // refresh may have started.
    if (!Ready()) return false;
    const TTableCells cells = host_.GridCells();
    const TStockDocumentFacts facts = host_.DocumentFacts();
    const TPagesFor pagesFor = [this, &cells, &facts](const QPagedPaintDevice& Device) {
        return PagesOn(cells, facts, Device);
    };
    // The pages are laid out twice: here on a writer whose output goes to memory, then in
    // ExportPdf on the real one. Both writers get the same page layout, so for the same rows the
    // count confirmed by the user, which is also the box's total, is the count written.
    const int pages = PdfPageCount(pagesFor);
    if (!ConfirmPages(pages)) return false;
    return ExportWithProgress(PdfTitle, Path, pages, [&](const TExportProgress& Progress) {
        return ExportPdf(std::filesystem::path(Path.toStdString()), pagesFor, Progress);
    });
}

void TStockDocumentActions::PrintClick() {
    if (!Ready()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(StockPageLayout());
    printer.setDocName(QString::fromUtf8(PrintedTitle));
    const TTableCells cells = host_.GridCells();
    const TStockDocumentFacts facts = host_.DocumentFacts();
    // The question is asked for the page set above. If the user picks another page in the preview,
    // the pages are laid out again without asking again.
    if (!ConfirmPages(PagesOn(cells, facts, printer).PageCount())) return;
    QPrintPreviewDialog preview(&printer, &window_);
    preview.setWindowTitle(PrintBoxTitle);
    // The preview draws the pages again whenever the user changes the page, and the dialog it opens prints them.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &cells, &facts, &preview](QPrinter* Printer) {
        InvokeHandler([this, &cells, &facts, &preview, Printer] {
            // A TStockPages holds measures of one device, so it is made anew from the printer as
            // it stands at each request; the box then stands over the preview.
            PaintWithProgress(*Printer, PagesOn(cells, facts, *Printer), &preview);
        });
    });
    // exec returns only once the preview is closed, which keeps the cells, facts and preview that
    // the handler refers to alive while it can be called.
    preview.exec();
}

// Draws without a preview. The column widths and the page count follow the printer's page, so the
// caller sets its layout first.
bool TStockDocumentActions::PrintTo(QPrinter& Printer) {
    if (!Ready()) return false;
    const TTableCells cells = host_.GridCells();
    const TStockPages pages = PagesOn(cells, host_.DocumentFacts(), Printer);
    if (!ConfirmPages(pages.PageCount())) return false;
    return PaintWithProgress(Printer, pages, &window_);
}

TStockPages TStockDocumentActions::PagesOn(const TTableCells& Cells, const TStockDocumentFacts& Facts,
                                           const QPagedPaintDevice& Device) const {
    return StockPagesOn(Cells, Facts, Device);
}

// A count equal to PagesToAsk passes unasked. No is the default button, so Enter alone does not
// start a long document.
bool TStockDocumentActions::ConfirmPages(int Pages) {
    if (Pages <= PagesToAsk) return true;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramName),
                    QString::fromStdString(PageCountQuestion(Pages, FormatSettings())),
                    QMessageBox::Yes | QMessageBox::No, &window_);
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes;
}

// A cancel stops the drawing; on a printer it withdraws what was sent. The box stands over Owner, the preview when
// the preview draws.
bool TStockDocumentActions::PaintWithProgress(QPrinter& Printer, const TStockPages& Pages, QWidget* Owner) {
    host_.StartLongWork();
    return RunWithProgressBox(
        Owner, PrintBoxTitle, QStringLiteral("Preparando as páginas"), Pages.PageCount(), ExportProgressDelayMs,
        [this](bool UserInput) { host_.HandleEvents(UserInput); },
        [&](const TExportProgress& Progress) {
            QPainter painter;
            if (!painter.begin(&Printer)) return false;
            // On success the painter's destructor ends the drawing as the lambda returns.
            if (Pages.Paint(Printer, painter, Progress)) return true;
            Printer.abort();
            // Ended by hand, ahead of the destructor, so that the printer is done with its file
            // before that file is removed.
            painter.end();
            // Printed to a file, a cancel leaves no file, as an export's does.
            if (Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty())
                QFile::remove(Printer.outputFileName());
            return false;
        });
}
