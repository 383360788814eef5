#pragma once

#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"

// The four in-memory stock tables: the consolidated table shown in the grid, one row per active product
// of the central store, and the three branch tables that serve as lookup lists while it is built.
// memEstoqueCalcFields is bound to memEstoque's OnCalcFields from the start, so that no owner can forget it.
class TStockTables {
public:
    TStockTables();
    TStockTables(const TStockTables&) = delete;
    TStockTables& operator=(const TStockTables&) = delete;

    // Works out the total stock of the four stores and its value at sale price and at cost.
    void memEstoqueCalcFields(TDataSet& DataSet);

    TFDMemTable memEstoque{"memEstoque"};
    TIntegerField* memEstoquecodprod;
    TStringField* memEstoquedescricao;
    TStringField* memEstoqueund;
    TFloatField* memEstoquecusto;
    TFloatField* memEstoquepreco;
    TFloatField* memEstoqueqt1;
    TFloatField* memEstoqueqt2;
    TFloatField* memEstoqueqt3;
    TIntegerField* memEstoqueqt4;
    TIntegerField* memEstoqueqt;
    TFloatField* memEstoquevlEstPrecoVenda;
    TFloatField* memEstoquevlEstPrecoCusuto;

    TFDMemTable memJuazeiro{"memJuazeiro"};
    TIntegerField* memJuazeirocodprod;
    TIntegerField* memJuazeiroestoque;

    TFDMemTable memCrato{"memCrato"};
    TIntegerField* memCratocodprod;
    TIntegerField* memCratoestoque;

    TFDMemTable memSaoPedro{"memSaoPedro"};
    TIntegerField* memSaoPedrocodprod;
    TIntegerField* memSaoPedroestoque;
};
