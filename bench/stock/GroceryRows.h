#pragma once

#include "stock/StockCells.h"
#include "stock/StockTables.h"

#include <string>
#include <vector>

// A consolidated table of a grocery for the benchmarks: descriptions of four words from its vocabulary and a serial
// number, so that no description is found before a scan reaches it, and stocks and prices that vary by code.
struct TGroceryRows {
    explicit TGroceryRows(int Count) {
        static const char* const words[] = {"AÇÚCAR",       "CRISTAL", "FEIJÃO",   "CARIOCA",  "ARROZ",
                                            "PARBOILIZADO", "ÓLEO",    "SOJA",     "CAFÉ",     "TORRADO",
                                            "MOÍDO",        "LEITE",   "INTEGRAL", "MACARRÃO", "SÃO",
                                            "JOÃO",         "FARINHA", "MANDIOCA", "SABÃO",    "EM PÓ"};
        constexpr int wordCount = sizeof(words) / sizeof(words[0]);
        tables.memEstoque.Open();
        for (int code = 1; code <= Count; ++code) {
            tables.memEstoque.Append();
            tables.memEstoquecodprod->SetAsInteger(code);
            tables.memEstoquedescricao->SetAsString(std::string(words[code % wordCount]) + " " +
                                                    words[(code / 7) % wordCount] + " " +
                                                    words[(code / 49) % wordCount] + " " + std::to_string(code));
            tables.memEstoqueund->SetAsString("UN");
            tables.memEstoquecusto->SetAsFloat(code * 0.37);
            tables.memEstoquepreco->SetAsFloat(code * 0.59);
            tables.memEstoqueqt1->SetAsFloat(code % 17);
            tables.memEstoqueqt2->SetAsFloat(code % 5);
            tables.memEstoqueqt3->SetAsFloat(code % 3);
            tables.memEstoqueqt4->SetAsInteger(code % 11);
            tables.memEstoque.Post();
        }
        tables.memEstoque.First();
    }

    // The grid's twelve columns under their titles.
    static std::vector<TTableColumn> Columns() {
        return {{"codprod", "CÓDIGO"},
                {"descricao", "DESCRIÇÃO"},
                {"und", "UND"},
                {"custo", "CUSTO"},
                {"preco", "PREÇO"},
                {"qt", "ESTOQUE"},
                {"qt1", "CENTRAL"},
                {"qt2", "CRATO"},
                {"qt3", "JUAZEIRO"},
                {"qt4", "SÃO PEDRO"},
                {"vlEstPrecoVenda", "TOT.PREÇO VENDA"},
                {"vlEstPrecoCusuto", "TOT.PREÇO CUSTO"}};
    }

    TStockTables tables;
};
