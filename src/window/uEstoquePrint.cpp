// The window's printing: the print preview and dialog, and the same pages as a PDF file.
#include "platform/vcl/Forms.h"
#include "platform/vcl/Handlers.h"
#include "window/ExportProgressBox.h"
#include "window/PdfExport.h"
#include "window/StockDocuments.h"
#include "window/WindowAction.h"
#include "window/uEstoque.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>

namespace {

const QString NotYet = QStringLiteral("Disponível depois que uma atualização preencher a grade");

} // namespace

void TForm1::CreatePrintActions() {
    PrintAction =
        NewAction(this, QStringLiteral("Imprimir…"), QKeySequence::Print, Qt::WindowShortcut, [this] { PrintClick(); });
    ExportPdfAction =
        NewAction(this, QStringLiteral("Exportar PDF…"), {}, Qt::WindowShortcut, [this] { ExportPdfClick(); });
    EnableDocuments();
}

// Nothing is printed or exported but what a refresh that ended brought: before the first one, the grid's one empty
// row is no stock, and while a refresh runs or after one that failed, the grid holds no rows that the last ended
// refresh's time and totals speak of.
void TForm1::EnableDocuments() {
    const bool ready = CanPrint();
    for (QAction* action : {ExportAction, ExportXlsxAction, PrintAction, ExportPdfAction}) {
        action->setEnabled(ready);
        action->setToolTip(ready ? action->text().remove(QStringLiteral("…")) : NotYet);
    }
}

bool TForm1::CanPrint() const {
    return lastRefreshEnd_ != 0 && memEstoque.Active();
}

TStockPages TForm1::PagesOn(const TTableCells& Cells, const TStockDocumentFacts& Facts,
                            const QPagedPaintDevice& Device) const {
    return StockPagesOn(*DBGrid1, Cells, Facts, Device);
}

bool TForm1::ConfirmPages(int Pages) {
    if (Pages <= PagesToAsk) return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Oskavet"),
                    QString::fromStdString(PageCountQuestion(Pages, FormatSettings())),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes;
}

void TForm1::ExportPdfClick() {
    AskAndExport(QStringLiteral("Exportar PDF"), QStringLiteral("estoque.pdf"), QStringLiteral("Arquivos PDF (*.pdf)"),
                 &TForm1::ExportPdfTo);
}

bool TForm1::ExportPdfTo(const QString& Path) {
    if (refreshing_ || !CanPrint()) return false;
    const TTableCells cells = GridCells();
    const TStockDocumentFacts facts = DocumentFacts();
    const TPagesFor pagesFor = [this, &cells, &facts](const QPagedPaintDevice& Device) {
        return PagesOn(cells, facts, Device);
    };
    const int pages = PdfPageCount(pagesFor);
    if (!ConfirmPages(pages)) return false;
    messages_.Reset();
    return ExportWithProgressBox(
        this, QStringLiteral("Exportar PDF"), Path, pages, ExportProgressDelayMs,
        [this](bool UserInput) { HandleEvents(UserInput); },
        [&](const TExportProgress& Progress) {
            return ExportPdf(std::filesystem::path(Path.toStdString()), pagesFor, Progress);
        });
}

void TForm1::PrintClick() {
    if (refreshing_ || !CanPrint()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(StockPageLayout());
    printer.setDocName(QString::fromUtf8(PrintedTitle));
    const TTableCells cells = GridCells();
    const TStockDocumentFacts facts = DocumentFacts();
    if (!ConfirmPages(PagesOn(cells, facts, printer).PageCount())) return;
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Imprimir"));
    // The preview draws the pages again whenever the user changes the page, and the dialog it opens prints them.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &cells, &facts, &preview](QPrinter* Printer) {
        InvokeHandler([this, &cells, &facts, &preview, Printer] {
            PaintWithProgress(*Printer, PagesOn(cells, facts, *Printer), &preview);
        });
    });
    preview.exec();
}

bool TForm1::PrintTo(QPrinter& Printer) {
    if (refreshing_ || !CanPrint()) return false;
    const TTableCells cells = GridCells();
    const TStockPages pages = PagesOn(cells, DocumentFacts(), Printer);
    if (!ConfirmPages(pages.PageCount())) return false;
    return PaintWithProgress(Printer, pages, this);
}

// A cancel stops the drawing; on a printer it withdraws what was sent. The box stands over Owner, the preview when
// the preview draws.
bool TForm1::PaintWithProgress(QPrinter& Printer, const TStockPages& Pages, QWidget* Owner) {
    messages_.Reset();
    return RunWithProgressBox(
        Owner, QStringLiteral("Imprimir"), QStringLiteral("Preparando as páginas"), Pages.PageCount(),
        ExportProgressDelayMs, [this](bool UserInput) { HandleEvents(UserInput); },
        [&](const TExportProgress& Progress) {
            QPainter painter;
            if (!painter.begin(&Printer)) return false;
            if (Pages.Paint(Printer, painter, Progress)) return true;
            Printer.abort();
            painter.end();
            // Printed to a file, a cancel leaves no file, as an export's does.
            if (Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty())
                QFile::remove(Printer.outputFileName());
            return false;
        });
}
