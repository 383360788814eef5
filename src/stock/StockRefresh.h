#pragma once

#include "stock/StockTables.h"

#include <string>

class TUniQuery;

// What the refresh needs of the window and the application object, and nothing more.
class TStockRefreshHost {
public:
    virtual ~TStockRefreshHost() = default;
    virtual void SetGaugeVisible(bool Visible) = 0;
    virtual void SetGaugeMaxValue(int MaxValue) = 0;
    virtual void SetGaugeProgress(int Progress) = 0;
    virtual void SetCostTotal(const std::string& Text) = 0;
    virtual void SetSaleTotal(const std::string& Text) = 0;
    virtual int MessageBox(const std::string& Text, const std::string& Caption, int Flags) = 0;
    virtual void ProcessMessages() = 0;
};

// The four store queries the refresh reads.
struct TStockQueries {
    TUniQuery& qryProdutos;
    TUniQuery& qryJuazeiro;
    TUniQuery& qryCrato;
    TUniQuery& qrySaoPedro;
};

// Rebuilds the stock tables from the four stores and shows the two grand totals.
void RefreshStock(TStockTables& Tables, const TStockQueries& Queries, TStockRefreshHost& Host);
