#pragma once

#include "stock/StockTables.h"
#include "window/StockGridColumns.h"

#include <vector>

struct TProduct {
    int Code;
    const char* Description;
    const char* Unit;
    double Cost;
    double Price;
    double Central;
    double Crato;
    double Juazeiro;
    int SaoPedro;
};

// The stock tables, filled by hand.
class TStockData {
public:
    void Add(const TProduct& Product) {
        tables.memEstoque.Append();
        tables.memEstoquecodprod->SetAsInteger(Product.Code);
        tables.memEstoquedescricao->SetAsString(Product.Description);
        tables.memEstoqueund->SetAsString(Product.Unit);
        tables.memEstoquecusto->SetAsFloat(Product.Cost);
        tables.memEstoquepreco->SetAsFloat(Product.Price);
        tables.memEstoqueqt1->SetAsFloat(Product.Central);
        tables.memEstoqueqt2->SetAsFloat(Product.Crato);
        tables.memEstoqueqt3->SetAsFloat(Product.Juazeiro);
        tables.memEstoqueqt4->SetAsInteger(Product.SaoPedro);
        tables.memEstoque.Post();
    }

    // Products numbered 1..Count, each with one unit in every store.
    void AddNumbered(int Count) {
        for (int code = 1; code <= Count; ++code)
            Add({code, "PRODUTO", "UN", 1.5, 2.5, 1, 1, 1, 1});
    }

    TStockTables tables;
    TFDMemTable& memEstoque = tables.memEstoque;
};
