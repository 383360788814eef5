#pragma once

#include "platform/db/DataSet.h"
#include "platform/sysutils/SysUtils.h"

#include <string>
#include <string_view>
#include <vector>

// A column of a table as a user reads it: the field it shows under its title.
struct TTableColumn {
    std::string FieldName;
    std::string Title;
};

// The fields of a table that a list of columns shows, in the columns' order; null for a column the table lacks.
class TTableCells {
public:
    TTableCells(TDataSet& DataSet, const std::vector<TTableColumn>& Columns);

    const std::vector<std::string>& Titles() const { return titles_; }
    int RowCount() const;
    // The cells of row RecNo as the grid shows them, with the given number format settings; the current row of
    // the table does not move.
    void Row(int RecNo, const TFormatSettings& Settings, std::vector<std::string>& Cells) const;
    // For a writer that keeps each cell's type and value: the table, and the field of each column (null for a
    // column the table lacks).
    TDataSet& DataSet() const { return dataSet_; }
    const std::vector<const TField*>& Fields() const { return fields_; }

private:
    TDataSet& dataSet_;
    std::vector<std::string> titles_;
    std::vector<const TField*> fields_;
};

// What a copy puts on the clipboard: the titles and the rows as tab-separated lines, for any program that takes
// text, and as an HTML table, which a spreadsheet pastes into its cells.
struct TClipboardTable {
    std::string Plain;
    std::string Html;
};

// Rows FirstRecNo to LastRecNo, under the titles, as the grid shows them in the user's number format.
TClipboardTable CopyRows(const TTableCells& Cells, int FirstRecNo, int LastRecNo);
