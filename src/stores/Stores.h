#pragma once

#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniQuery.h"
#include "stock/StockRefresh.h"
#include "stores/StoreSettings.h"

// The four store connections and the four queries that read products and stock from them. Nothing here
// connects until a query opens.
class TStores {
public:
    explicit TStores(const TStoreSettings& Settings);
    TStores(const TStores&) = delete;
    TStores& operator=(const TStores&) = delete;

    TStockQueries Queries() { return {qryProdutos, qryJuazeiro, qryCrato, qrySaoPedro}; }

    // Declared first so that the provider is known before, and still known after, every connection.
    TMySQLUniProvider MySQL;
    TUniConnection Central{"Central"};
    TUniConnection Juazeiro{"Juazeiro"};
    TUniConnection Crato{"Crato"};
    TUniConnection SaoPedro{"SaoPedro"};
    TUniQuery qryProdutos{"qryProdutos"};
    TUniQuery qryJuazeiro{"qryJuazeiro"};
    TUniQuery qryCrato{"qryCrato"};
    TUniQuery qrySaoPedro{"qrySaoPedro"};
};
