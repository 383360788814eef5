/*
 * Writes a table or a store summary as CSV through a side file that takes the target's place only
 * on Commit. Both exports build their lines in a string that starts with the byte-order mark. The
 * table export empties that string into the file as it grows and reports progress between rows,
 * while the summary is built whole before its file is opened.
 */
#include "stock/CsvExport.h"

#include "stock/ExportFile.h"

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t FlushBytes = 1 << 20;
constexpr int CsvProgressRows = 1024;

void AppendLine(std::string& Out, const std::vector<std::string>& Fields, char Separator) {
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0) Out += Separator;
        AppendCsvField(Out, Fields[i], Separator);
    }
    Out += "\r\n";
}

} // namespace

char CsvSeparator(const TFormatSettings& Settings) {
    // With a comma for both uses, every number with decimals would need quotes.
    return Settings.DecimalSeparator == "," ? ';' : ',';
}

void AppendCsvField(std::string& Out, std::string_view Field, char Separator) {
    const bool quoted = std::any_of(Field.begin(), Field.end(), [Separator](char C) {
        return C == Separator || C == '"' || C == '\r' || C == '\n';
    });
    if (!quoted) {
        Out += Field;
        return;
    }
    Out += '"';
    for (char c : Field) {
        // A quote is written twice: a"b comes out as "a""b".
        if (c == '"') Out += '"';
        Out += c;
    }
    Out += '"';
}

bool ExportCsv(const std::filesystem::path& Path, const TTableCells& Cells, const TFormatSettings& Settings,
               const TExportProgress& Progress) {
    const TFormatSettings numbers{Settings.DecimalSeparator, ""};
    const char separator = CsvSeparator(Settings);
    TSideFile file(Path);
    std::string buffer(ByteOrderMark);
    AppendLine(buffer, Cells.Titles(), separator);
    std::vector<std::string> row;
    const int rows = Cells.RowCount();
    for (int recNo = 1; recNo <= rows; ++recNo) {
        Cells.Row(recNo, numbers, row);
        AppendLine(buffer, row, separator);
        // Tested after whole lines, so the buffer may pass FlushBytes by part of a line, but it
        // does not grow with the number of rows.
        if (buffer.size() >= FlushBytes) {
            file.Write(buffer);
            buffer.clear();
        }
        // Progress is asked after rows 1024, 2048 and so on. Returning here destroys file without
        // a Commit, which removes the side file and leaves the target as it was.
        if (recNo % CsvProgressRows == 0 && !Progress(recNo)) return false;
    }
    file.Write(buffer);
    file.Commit();
    // The file is complete: a stop asked for now comes too late to matter.
    Progress(rows);
    return true;
}

void ExportStoreSummaryCsv(const std::filesystem::path& Path, const TStoreSummary& Summary,
                           const std::vector<std::string>& StoreTitles, const TFormatSettings& Settings) {
    const TFormatSettings numbers{Settings.DecimalSeparator, ""};
    const char separator = CsvSeparator(Settings);
    std::string buffer(ByteOrderMark);
    AppendLine(buffer, {StoreSummaryColumns.begin(), StoreSummaryColumns.end()}, separator);
    const auto line = [&](const std::string& Title, const TStoreSummaryRow& Row) {
        std::vector<std::string> fields{Title};
        for (auto& cell : StoreSummaryCells(Row, numbers))
            fields.push_back(std::move(cell));
        AppendLine(buffer, fields, separator);
    };
    // StoreTitles is indexed unchecked, so it needs a title for each of the summary's stores.
    for (size_t store = 0; store < Summary.Stores().size(); ++store)
        line(StoreTitles[store], Summary.Stores()[store]);
    line(StoreSummaryTotalTitle, Summary.Total());
    TSideFile file(Path);
    file.Write(buffer);
    file.Commit();
}
