#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A column as the grid shows it now: the field it shows, its width in pixels, its own colour as 0xRRGGBB, and the
// mark on its title that tells a branch the last refresh could not read (empty: none).
struct TColumnLook {
    int Pixels = 0;
    std::optional<uint32_t> Color;
    std::string FieldName;
    std::string Mark;
};

// A grand total as the window's panel shows it: its caption, its value under the column of the field FieldName, and
// its text.
struct TTotalLook {
    std::string Caption;
    double Value = 0;
    std::string FieldName;
    std::string Text;
};

// The grid's look, as the window shows it and every document of the stock takes it, so that the workbook and the
// printed pages look like the window: its columns in order, the grand totals, and the letters the grid's are (empty
// for a document that keeps its own).
struct TStockLook {
    std::vector<TColumnLook> Columns;
    std::vector<TTotalLook> Totals;
    std::string FontFamily;

    // The marks on the columns' titles, in the columns' order, and by the fields of their columns.
    std::vector<std::string> Marks() const;
    std::map<std::string, std::string> MarksByField() const;
};
