#pragma once

#include "stock/ExportFile.h"
#include "stock/PagePlan.h"
#include "stock/StockCells.h"
#include "stock/StockLook.h"
#include "stock/StoreSummary.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* XlsxSheetName = "Estoque";
// The workbook is titled as the printed pages are.
inline constexpr const char* XlsxDocumentTitle = PrintedTitle;
inline constexpr const char* XlsxSummarySheetName = "Resumo";
// The rows a sheet holds, its titles' row included.
inline constexpr int XlsxSheetRows = 1'048'576;

// The summary per store over the rows the workbook holds: the stores' titles in its order, and the filter's line
// (empty: no filter).
struct TSheetSummary {
    std::vector<std::string> Titles;
    TStoreSummary Summary;
    std::string Filter;
};

// What the workbook holds beside the rows: the grid's look (each column's width and colour, the totals and the marks
// of the branches that the last refresh could not read), and when that refresh ended.
struct TXlsxSheet {
    TStockLook Look;
    std::time_t RefreshEnded = 0;
    // When given, a sheet "Resumo" after the rows' with the summary and a chart of its values.
    std::optional<TSheetSummary> Summary;
    // Smaller only where a test makes the rows go on to another sheet without writing a million of them.
    int SheetRows = XlsxSheetRows;
};

// A display format as a spreadsheet writes it: "##,##0.00" shows the same as the usual "#,##0.00".
std::string SpreadsheetFormat(const std::string& DisplayFormat);
// The name of the Index-th sheet, from 1: "Estoque", then "Estoque (2)" and on.
std::string XlsxSheetNameOf(int Index);

// Writes a workbook to the file Path: under the titles (bold, frozen, with a filter over them), every row of Cells
// with its numbers as numbers in the grid's format and its text as text, never a formula; rows beyond what a sheet
// holds go on to a sheet of the same titles. Below the last row, past a blank one, the totals and the marks; then
// the summary's sheet, when Sheet has a summary, with a column chart of the stores' values over its cells. The
// rows are written in order and leave the memory as they go, so a million rows take no more of it than ten.
// The file is written aside and renamed into place once complete, as ExportCsv does; Progress is told of the rows
// written, and again and again while the workbook is packed. Returns false when Progress stopped the export, and
// leaves no file then; raises EInOutError, naming the file, when it cannot be written.
bool ExportXlsx(const std::filesystem::path& Path, const TTableCells& Cells, const TXlsxSheet& Sheet,
                const TExportProgress& Progress);
