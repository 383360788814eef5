#pragma once

#include "common/StockRows.h"
#include "stock/StockCells.h"
#include "stock/StockTables.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

// A consolidated table of a grocery for the benchmarks: descriptions of four words from its vocabulary and a serial
// number, so that no description is found before a scan reaches it, and stocks and prices that vary by code. In code
// order, or in the order the central store sends its rows: by description.
struct TGroceryRows {
    enum class TOrder { Code, Description };

    explicit TGroceryRows(int Count, TOrder Order = TOrder::Code) { Fill(tables, Count, Order); }

    static void Fill(TStockTables& Tables, int Count, TOrder Order) {
        std::vector<int> codes(static_cast<size_t>(Count));
        std::iota(codes.begin(), codes.end(), 1);
        if (Order == TOrder::Description)
            std::sort(codes.begin(), codes.end(), [](int A, int B) { return Description(A) < Description(B); });
        Tables.memEstoque.Open();
        // A grid bound to the table would follow every row appended.
        Tables.memEstoque.DisableControls();
        for (const int code : codes) {
            AppendStockRow(Tables, {code, Description(code), "UN", code * 0.37, code * 0.59, code % 17, code % 5,
                                    code % 3, code % 11});
        }
        Tables.memEstoque.EnableControls();
        Tables.memEstoque.First();
    }

    static std::string Description(int Code) {
        static const char* const words[] = {"AÇÚCAR",       "CRISTAL", "FEIJÃO",   "CARIOCA",  "ARROZ",
                                            "PARBOILIZADO", "ÓLEO",    "SOJA",     "CAFÉ",     "TORRADO",
                                            "MOÍDO",        "LEITE",   "INTEGRAL", "MACARRÃO", "SÃO",
                                            "JOÃO",         "FARINHA", "MANDIOCA", "SABÃO",    "EM PÓ"};
        constexpr int wordCount = sizeof(words) / sizeof(words[0]);
        return std::string(words[Code % wordCount]) + " " + words[(Code / 7) % wordCount] + " " +
               words[(Code / 49) % wordCount] + " " + std::to_string(Code);
    }

    TStockTables tables;
};
