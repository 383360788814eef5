#pragma once

#include "platform/db/Column.h"
#include "stock/StockBranches.h"
#include "stock/StockCells.h"

#include <optional>
#include <string>
#include <vector>

// The columns of the consolidated stock table with a column per branch of Branches (twelve with the design's three),
// in the window's order, as the window's grid shows them and every export writes them: the field each shows, its
// title, its width in pixels where the design fixes one, and its own colour where it has one.
std::vector<TColumn> StockColumns(const TStockBranches& Branches = {});
// The same columns as a copy or an export writes them: the field and its title.
std::vector<TTableColumn> StockTableColumns(const TStockBranches& Branches = {});
// The field of the column whose title is Title as the grid shows it, case and accents aside ("são pedro" is
// SÃO PEDRO's qt4); none when no column has it.
std::optional<std::string> StockColumnField(const std::string& Title, const TStockBranches& Branches = {});
// The title of the column that shows FieldName as the grid shows it; the field's name for a field no column shows.
std::string StockColumnTitle(const std::string& FieldName, const TStockBranches& Branches = {});

// The captions of the two grand totals, in the window's panel and in every document that tells them.
inline constexpr const char* CostTotalCaption = "TOTAL VALOR DE CUSTO";
inline constexpr const char* SaleTotalCaption = "TOTAL VALOR DE VENDA";
