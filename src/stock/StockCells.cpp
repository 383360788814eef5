#include "stock/StockCells.h"

TTableCells::TTableCells(TDataSet& DataSet, const std::vector<TTableColumn>& Columns) : dataSet_(DataSet) {
    for (const auto& column : Columns) {
        titles_.push_back(column.Title);
        fields_.push_back(DataSet.FindField(column.FieldName));
    }
}

int TTableCells::RowCount() const {
    return dataSet_.Active() ? dataSet_.RecordCount() : 0;
}

void TTableCells::Row(int RecNo, const TFormatSettings& Settings, std::vector<std::string>& Cells) const {
    const TDataSet::TDisplayScope scope(dataSet_, RecNo);
    Cells.resize(fields_.size());
    for (size_t column = 0; column < fields_.size(); ++column)
        Cells[column] = fields_[column] ? fields_[column]->DisplayText(Settings) : std::string();
}

namespace {

// A tab or a line break inside a cell would split it in a spreadsheet's paste; it becomes a space.
void AppendPlainCell(std::string& Out, std::string_view Cell) {
    for (char c : Cell)
        Out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

void AppendHtmlCell(std::string& Out, std::string_view Cell, const char* Tag) {
    Out += '<';
    Out += Tag;
    Out += '>';
    for (char c : Cell) {
        switch (c) {
        case '&':
            Out += "&amp;";
            break;
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '"':
            Out += "&quot;";
            break;
        default:
            Out += c;
        }
    }
    Out += "</";
    Out += Tag;
    Out += '>';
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
