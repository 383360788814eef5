#pragma once

#include "platform/vcl/Column.h"
#include "stock/StockCells.h"

#include <vector>

// The grid's twelve columns over the consolidated stock table, in the window's order: the field each shows,
// its title, its width where the design fixes one, and its colour where it has its own.
const std::vector<TColumn>& StockGridColumns();
// The same columns as a copy or an export writes them: the field and its title.
std::vector<TTableColumn> StockTableColumns();
