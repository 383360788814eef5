#pragma once

#include "stock/ExportFile.h"
#include "stock/StockCells.h"
#include "stock/StoreSummary.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A CSV file in the user's language: `;` between fields where the decimal separator is a comma, `,` otherwise.
char CsvSeparator(const TFormatSettings& Settings);
// A field as RFC 4180 writes it: in quotes, with its quotes doubled, when it holds the separator, a quote or a line
// break; as it is otherwise.
void AppendCsvField(std::string& Out, std::string_view Field, char Separator);

// Writes the titles and every row of Cells to the file Path: UTF-8 with a byte-order mark, lines ended by CR LF,
// numbers with the decimal separator of Settings and no thousands separator, so that a spreadsheet in the user's
// language reads them as numbers. The file is written aside, in the same folder, and renamed into place once
// complete, so Path holds either its old content or the whole export. Returns false when Progress stopped the
// export, and leaves no file then; raises EInOutError, naming the file, when it cannot be written.
bool ExportCsv(const std::filesystem::path& Path, const TTableCells& Cells, const TFormatSettings& Settings,
               const TExportProgress& Progress);

// Writes the summary per store to the file Path as ExportCsv writes a table: its titles, a line per store headed by
// its title in StoreTitles (in the summary's order), then the total's. Raises EInOutError, naming the file, when it
// cannot be written.
void ExportStoreSummaryCsv(const std::filesystem::path& Path, const TStoreSummary& Summary,
                           const std::vector<std::string>& StoreTitles, const TFormatSettings& Settings);
