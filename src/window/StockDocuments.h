#pragma once

#include "stock/StockCells.h"
#include "stock/StockRefresh.h"
#include "stock/StockView.h"
#include "stock/StoreSummary.h"
#include "stock/XlsxExport.h"
#include "window/StockPages.h"

#include <QTime>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class TDBGrid;

// What the stock's documents (the workbook, the printed pages, the PDF file) tell beside the rows: the two grand
// totals as the panel shows them and as numbers, when the refresh that brought the rows ended, and the filter in
// force with its count of rows.
struct TStockDocumentFacts {
    std::string CostText;
    std::string SaleText;
    TSheetTotal Cost;
    TSheetTotal Sale;
    std::time_t RefreshEnded = 0;
    std::string Filter; // empty: no filter
    // Where the money is, per store, among the rows the documents take.
    std::optional<TStoreSummary> Summary;
};

// The facts of the rows View shows of Tables, from a refresh that ended at RefreshEnded with Summary's totals, which
// the panel showed as CostText and SaleText.
TStockDocumentFacts StockDocumentFacts(const TStockTables& Tables, const TStockView& View,
                                       const TRefreshSummary& Summary, std::time_t RefreshEnded,
                                       const std::string& CostText, const std::string& SaleText);

// The titles of the summary's stores as the grid's columns show them (CENTRAL, CRATO, JUAZEIRO, SÃO PEDRO), in the
// summary's order.
std::vector<std::string> StoreSummaryTitles();
// The marks on Grid's titles, by the field of their column: what a summary tells of a branch not read.
std::map<std::string, std::string> TitleMarks(const TDBGrid& Grid);

// The mark on the title of a branch's column that a refresh could not read at Time: its tooltip, and in every
// document the line that tells it.
std::string UnreadBranchMark(const TUnreadBranch& Branch, const QTime& Time);

// The workbook's look and report of the rows Grid shows: its columns' widths and colours and its titles' marks.
TXlsxSheet StockXlsxSheet(const TDBGrid& Grid, const TStockDocumentFacts& Facts);
// The pages of Cells laid out for Device, as Grid shows them, in Grid's letters.
TStockPages StockPagesOn(const TDBGrid& Grid, const TTableCells& Cells, const TStockDocumentFacts& Facts,
                         const QPagedPaintDevice& Device);
