#pragma once

#include "platform/vcl/Column.h"
#include "stock/StockColumns.h"

#include <QFont>

#include <vector>

// The grid's twelve columns over the consolidated stock table, as the stock's columns describe them.
const std::vector<TColumn>& StockGridColumns();

// The window's letters, which its grid and so the widths of every document's columns follow.
QFont StockWindowFont(bool Bold = false);

// The captions of the two grand totals, in the window's panel and in every document that tells them.
inline constexpr const char* CostTotalCaption = "TOTAL VALOR DE CUSTO";
inline constexpr const char* SaleTotalCaption = "TOTAL VALOR DE VENDA";
