#pragma once

#include "platform/vcl/Column.h"

#include <vector>

// The grid's twelve columns over the consolidated stock table, in the window's order: the field each shows,
// its title, its width where the design fixes one, and its colour where it has its own.
const std::vector<TColumn>& StockGridColumns();
