#pragma once

#include "stock/ExportFile.h"

#include <QPageLayout>

#include <filesystem>
#include <functional>

class QPagedPaintDevice;
class TStockPages;

// The page the printed stock takes unless the user chooses another: A4 landscape, 10 mm margins.
QPageLayout StockPageLayout();

// Lays out the pages for a device, once it has its page size and resolution.
using TPagesFor = std::function<TStockPages(const QPagedPaintDevice& Device)>;

// How many pages ExportPdf writes, without writing them.
int PdfPageCount(const TPagesFor& PagesFor);
// Writes the pages to the PDF file Path, fonts embedded and text searchable, on StockPageLayout. The file is written
// aside and renamed into place once complete, as ExportCsv does; Progress is told of the pages drawn. Returns false
// when Progress stopped it, and leaves no file then; raises EInOutError, naming the file, when it cannot be written.
bool ExportPdf(const std::filesystem::path& Path, const TPagesFor& PagesFor, const TExportProgress& Progress);
