#pragma once

#include "platform/vcl/Column.h"
#include "stock/StockCells.h"

#include <QFont>

#include <optional>
#include <string>
#include <vector>

// The grid's twelve columns over the consolidated stock table, in the window's order: the field each shows,
// its title, its width where the design fixes one, and its colour where it has its own.
const std::vector<TColumn>& StockGridColumns();
// The same columns as a copy or an export writes them: the field and its title.
std::vector<TTableColumn> StockTableColumns();
// The field of the column whose title is Title as the grid shows it, case and accents aside ("são pedro" is
// SÃO PEDRO's qt4); none when no column has it.
std::optional<std::string> StockColumnField(const std::string& Title);

// The title of the column of the field FieldName, as the grid shows it.
std::string StockColumnTitle(const std::string& FieldName);

// The window's letters, which its grid and so the widths of every document's columns follow.
QFont StockWindowFont(bool Bold = false);

// The captions of the two grand totals, in the window's panel and in every document that tells them.
inline constexpr const char* CostTotalCaption = "TOTAL VALOR DE CUSTO";
inline constexpr const char* SaleTotalCaption = "TOTAL VALOR DE VENDA";
