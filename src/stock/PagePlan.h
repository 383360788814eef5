#pragma once

#include "platform/sysutils/SysUtils.h"
#include "stock/StockView.h"

#include <cstdint>
#include <string>
#include <utility>

// Past this many pages a print or a PDF asks before it goes on.
inline constexpr int PagesToAsk = 500;
inline constexpr const char* PrintedTitle = "Estoque consolidado";

// Which rows go on which page of a printed list. Every page holds its titles over as many whole rows as fit, the
// first page fewer, under the report's opening lines; a list without rows still has its one page.
struct TPagePlan {
    int Rows = 0;
    int FirstPageRows = 1;
    int PageRows = 1;

    int PageCount() const;
    // The rows of page Page (from 1): the first one (from 1) and one past the last.
    std::pair<int, int> RowsOf(int Page) const;
};

// "Página 3 de 2.174".
std::string PageNumberText(int Page, int Pages, const TFormatSettings& Settings);
// "O documento terá 2.174 páginas. Continuar?"
std::string PageCountQuestion(int Pages, const TFormatSettings& Settings);
// The filters in force, as the filter row offers them, and how many rows they leave:
// "Filtro: "café"; Estoque negativo — 3 de 1.200 produtos". Empty when no filter is set.
std::string FilterText(const TStockFilter& Filter, const std::string& Counts);
// A column's colour at half strength, for a cell's background on paper: a strong colour over a whole printed column
// would hide its numbers. Both colours as 0xRRGGBB.
uint32_t LightTint(uint32_t Color);
