#pragma once

#include "platform/sysutils/Colors.h"
#include "stock/StockCells.h"

#include <optional>
#include <string>
#include <vector>

// A column of the consolidated stock table as the window's grid shows it and every export writes it: the field it
// shows, its title, its width in pixels where the design fixes one, and its own colour where it has one.
struct TStockColumn {
    std::string FieldName;
    std::string Title;
    std::optional<int> Width;
    std::optional<TColor> Color;
};

// The twelve columns, in the window's order.
const std::vector<TStockColumn>& StockColumns();
// The same columns as a copy or an export writes them: the field and its title.
std::vector<TTableColumn> StockTableColumns();
// The field of the column whose title is Title as the grid shows it, case and accents aside ("são pedro" is
// SÃO PEDRO's qt4); none when no column has it.
std::optional<std::string> StockColumnField(const std::string& Title);
// The title of the column that shows FieldName as the grid shows it; the field's name for a field no column shows.
std::string StockColumnTitle(const std::string& FieldName);
