#pragma once

#include "stock/StockCells.h"
#include "window/StockDocuments.h"

#include <QObject>
#include <QPrinter>
#include <QString>

#include <functional>

class QAction;
class QPagedPaintDevice;
class QWidget;
class TDBGrid;
class TStockPages;

// The stock's documents as the window offers them: the rows the grid shows written to a CSV file, a workbook or a
// PDF file, or printed. Each export asks for its file name, each document is written under a progress box with a
// cancel, and the print and the PDF ask first when they would take many pages. The actions are offered only while
// the grid holds what a refresh that ended brought.
class TStockDocumentActions : public QObject {
    Q_OBJECT

public:
    // What the documents take from the window.
    class THost {
    public:
        virtual bool Refreshing() const = 0;
        // Whether the grid holds the rows of a refresh that ended: before the first one, the grid's one empty row is
        // no stock, and while a refresh runs or after one that failed, the rows are none that a document could date.
        virtual bool HoldsRefreshedRows() const = 0;
        // The rows as the grid shows them, under its titles.
        virtual TTableCells GridCells() = 0;
        virtual TStockDocumentFacts DocumentFacts() = 0;
        // A long piece of work starts: the window handles its messages at its first look, then every few
        // milliseconds, through HandleEvents.
        virtual void StartLongWork() = 0;
        virtual void HandleEvents(bool UserInput) = 0;

    protected:
        ~THost() = default;
    };

    // The exports of the workbook and the CSV file are actions of Grid, which its context menu offers; the print and
    // the PDF file are the Window's, with their shortcuts.
    TStockDocumentActions(QWidget& Window, TDBGrid& Grid, THost& Host);

    QAction* ExportAction;
    QAction* ExportXlsxAction;
    QAction* PrintAction;
    QAction* ExportPdfAction;
    // How long a document is written before its progress box shows.
    int ExportProgressDelayMs = 500;

    // Offers the actions, or tells on each why it is not offered yet.
    void EnableActions();

    // Ask for a file name and export the table there, as CSV, as a workbook or as a PDF.
    void ExportClick();
    void ExportXlsxClick();
    void ExportPdfClick();
    // The print preview over the pages, from which the print dialog prints them.
    void PrintClick();
    // Write the table to the file Path, with a progress box after ExportProgressDelayMs; false when cancelled. A file
    // that cannot be written raises, naming the file.
    bool ExportCsvTo(const QString& Path);
    bool ExportXlsxTo(const QString& Path);
    // Write the pages as a PDF to the file Path, or draw them on Printer, the same way; past PagesToAsk pages the user
    // is asked first. False when cancelled or not confirmed.
    bool ExportPdfTo(const QString& Path);
    bool PrintTo(QPrinter& Printer);

private:
    bool Ready() const;
    void AskAndExport(const QString& Title, const QString& Proposed, const QString& Filter,
                      bool (TStockDocumentActions::*Export)(const QString&));
    bool ExportWithProgress(const QString& Title, const QString& Path, int Rows,
                            const std::function<bool(const TExportProgress&)>& Export);
    TStockPages PagesOn(const TTableCells& Cells, const TStockDocumentFacts& Facts,
                        const QPagedPaintDevice& Device) const;
    bool ConfirmPages(int Pages);
    bool PaintWithProgress(QPrinter& Printer, const TStockPages& Pages, QWidget* Owner);

    QWidget& window_;
    THost& host_;
};
