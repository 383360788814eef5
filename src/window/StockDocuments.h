#pragma once

#include "stock/StockCells.h"
#include "stock/StockComparison.h"
#include "stock/StockLook.h"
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

// What the stock's documents (the workbook, the printed pages, the PDF file) take beside the rows: the grid's look
// with the two grand totals, when the refresh that brought the rows ended, and the filter in force with its count of
// rows.
struct TStockDocumentFacts {
    TStockLook Look;
    std::time_t RefreshEnded = 0;
    std::string Filter; // empty: no filter
    // Where the money is, per store, among the rows the documents take.
    std::optional<TStoreSummary> Summary;
};

// The grand totals of a refresh that ended with Summary's, which the panel showed as CostText and SaleText, each
// under the column of Tables that it sums.
std::vector<TTotalLook> StockTotals(const TStockTables& Tables, const TRefreshSummary& Summary,
                                    const std::string& CostText, const std::string& SaleText);
// Grid's look as it shows now, with Totals: the one place the documents read the grid.
TStockLook StockGridLook(const TDBGrid& Grid, std::vector<TTotalLook> Totals);
// The look of the grid the window would show over the rows of Tables, with Marks on the titles of the columns of
// their fields: a run without a window has its documents look as the window's would.
TStockLook HiddenGridLook(TStockTables& Tables, const std::map<std::string, std::string>& Marks,
                          std::vector<TTotalLook> Totals);
// The same for the grid of Columns over Table: a comparison's documents, whose table has columns of its own.
TStockLook HiddenGridLook(TDataSet& Table, const std::vector<TColumn>& Columns,
                          const std::map<std::string, std::string>& Marks, std::vector<TTotalLook> Totals);
// The two grand totals' differences from the export compared with, under the columns of the totals.
std::vector<TTotalLook> ComparisonTotals(const TStockTables& Tables, const TStockComparison& Comparison);
// The facts' line of a comparison: its counts, then the filter's line when one is on.
std::string ComparisonFactsText(const TStockComparison& Comparison, const std::string& Filter);
// The facts of the rows View shows, in Look, from a refresh that ended at RefreshEnded.
TStockDocumentFacts StockDocumentFacts(TStockLook Look, const TStockView& View, std::time_t RefreshEnded);

// The titles of the summary's stores as the grid's columns show them (CENTRAL, CRATO, JUAZEIRO, SÃO PEDRO with the
// design's branches), in the summary's order.
std::vector<std::string> StoreSummaryTitles(const TStockBranches& Branches = {});

// The time of day as the window's panel and the marks tell it.
inline constexpr const char* TimeOfDayFormat = "HH:mm:ss";

// The mark on the title of a branch's column that a refresh could not read at Time: its tooltip, and in every
// document the line that tells it.
std::string UnreadBranchMark(const TUnreadBranch& Branch, const QTime& Time);

// The workbook's look and report.
TXlsxSheet StockXlsxSheet(const TStockDocumentFacts& Facts);
// The pages of Cells laid out for Device.
TStockPages StockPagesOn(const TTableCells& Cells, const TStockDocumentFacts& Facts, const QPagedPaintDevice& Device);
