#pragma once

#include "platform/vcl/Column.h"
#include "stock/StockTables.h"

#include <vector>

// The grid's twelve columns over the consolidated stock table, as the main window lays them out.
inline std::vector<TColumn> StockColumns() {
    return {
        {"codprod", "CÓDIGO", {}, {}},
        {"descricao", "DESCRIÇÃO", 259, {}},
        {"und", "UND", {}, {}},
        {"custo", "CUSTO", {}, {}},
        {"preco", "PREÇO", {}, {}},
        {"qt", "ESTOQUE", {}, clYellow},
        {"qt1", "CENTRAL", {}, {}},
        {"qt2", "CRATO", {}, {}},
        {"qt3", "JUAZEIRO", {}, {}},
        {"qt4", "SÃO PEDRO", {}, {}},
        {"vlEstPrecoVenda", "TOT.PREÇO VENDA", {}, clMoneyGreen},
        {"vlEstPrecoCusuto", "TOT.PREÇO CUSTO", {}, 0xA6CAF0},
    };
}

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

// The stock tables with the calculated fields bound, as the window binds them.
class TStockData {
public:
    TStockData() {
        tables.memEstoque.OnCalcFields = [this](TDataSet& DataSet) { tables.memEstoqueCalcFields(DataSet); };
    }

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
