#pragma once

#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniQuery.h"
#include "stock/StockRefresh.h"
#include "stores/StoreSettings.h"

#include <memory>
#include <vector>

// The branches of the settings: the sections Branches= lists, in its order, or the design's three, each with its
// name.
TStockBranches BranchesOf(const TStoreSettings& Settings);

// The store connections and the queries that read products and stock from them: the central store's and the
// design's three branches' by their names, and those of the branches the settings add. Nothing here connects until
// a query opens.
class TStores {
public:
    explicit TStores(const TStoreSettings& Settings);
    TStores(const TStores&) = delete;
    TStores& operator=(const TStores&) = delete;

    // The central store's query and the branches', in the order of the branches' columns.
    TStockQueries Queries() { return {qryProdutos, branchQueries_}; }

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

private:
    struct TAddedStore {
        explicit TAddedStore(const std::string& Section) : Connection(Section), Query("qry" + Section) {}
        TUniConnection Connection;
        TUniQuery Query;
    };

    TUniQuery& BranchQuery(const std::string& Section, const TStoreSettings& Settings);

    std::vector<std::unique_ptr<TAddedStore>> added_;
    std::vector<TUniQuery*> branchQueries_;
};
