#pragma once

#include "common/StockRows.h"
#include "stock/StockColumns.h"
#include "stock/StockTables.h"

#include <vector>

// The stock tables, filled by hand.
class TStockData {
public:
    void Add(const TStockRow& Product) { AppendStockRow(tables, Product); }

    // Products numbered 1..Count, each with one unit in every store.
    void AddNumbered(int Count) {
        for (int code = 1; code <= Count; ++code)
            Add({code, "PRODUTO", "UN", 1.5, 2.5, 1, 1, 1, 1});
    }

    TStockTables tables;
    TFDMemTable& memEstoque = tables.memEstoque;
};
