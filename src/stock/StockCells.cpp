/*
 * Ties a list of columns to a table's fields once, then reads rows through them as display text
 * and renders a range of rows as plain and HTML text side by side. CopyRows sends the titles and
 * then each row through AppendLine, which writes both forms in one pass, so they hold the same
 * cells in the same order. TTableCells holds a reference to the table and pointers to its fields,
 * so it must not outlive them.
 */
#include "stock/StockCells.h"

TTableCells::TTableCells(TDataSet& DataSet, const std::vector<TTableColumn>& Columns) : dataSet_(DataSet) {
    for (const auto& column : Columns) {
        titles_.push_back(column.Title);
        // A missing field is stored as null, not skipped, so that fields_ and titles_ keep the
        // same indices; Row gives such a column an empty cell.
        fields_.push_back(DataSet.FindField(column.FieldName));
    }
}

int TTableCells::RowCount() const {
    return dataSet_.Active() ? dataSet_.RecordCount() : 0;
}

void TTableCells::Row(int RecNo, const TFormatSettings& Settings, std::vector<std::string>& Cells) const {
    // The fields read row RecNo while this scope lives, so it must span the loop below.
    const TDataSet::TDisplayScope scope(dataSet_, RecNo);
    Cells.resize(fields_.size());
    for (size_t column = 0; column < fields_.size(); ++column)
        Cells[column] = fields_[column] ? fields_[column]->DisplayText(Settings) : std::string();
}

namespace {

// A tab or a line break inside a cell would split it in a spreadsheet's paste; it becomes a space.
void AppendPlainCell(std::string& Out, std::string_view Cell) {
    if (Cell.find_first_of("\t\r\n") == std::string_view::npos) {
        Out += Cell;
        return;
    }
    for (char c : Cell)
        Out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

// Null means the character is copied as it stands.
const char* HtmlEntity(char C) {
    switch (C) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

void AppendHtmlText(std::string& Out, std::string_view Text) {
    if (Text.find_first_of("&<>\"") == std::string_view::npos) {
        Out += Text;
        return;
    }
    for (char c : Text) {
        if (const char* entity = HtmlEntity(c))
            Out += entity;
        else
            Out += c;
    }
}

void AppendHtmlCell(std::string& Out, std::string_view Cell, std::string_view Tag) {
    ((Out += '<') += Tag) += '>';
    AppendHtmlText(Out, Cell);
    ((Out += "</") += Tag) += '>';
}

void AppendLine(TClipboardTable& Table, const std::vector<std::string>& Cells, const char* Tag) {
    Table.Html += "<tr>";
    for (size_t column = 0; column < Cells.size(); ++column) {
        if (column > 0) Table.Plain += '\t';
        AppendPlainCell(Table.Plain, Cells[column]);
        AppendHtmlCell(Table.Html, Cells[column], Tag);
    }
    Table.Plain += '\n';
    Table.Html += "</tr>\n";
}

} // namespace

// Both ends are included; with FirstRecNo above LastRecNo the titles stand alone.
TClipboardTable CopyRows(const TTableCells& Cells, int FirstRecNo, int LastRecNo) {
    TClipboardTable table;
    table.Html = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    AppendLine(table, Cells.Titles(), "th");
    std::vector<std::string> row;
    for (int recNo = FirstRecNo; recNo <= LastRecNo; ++recNo) {
        Cells.Row(recNo, FormatSettings(), row);
        AppendLine(table, row, "td");
    }
    table.Html += "</table></body></html>\n";
    return table;
}
