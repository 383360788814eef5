#pragma once

#include "platform/uni/QueryResult.h"
#include "stores/StoreSettings.h"
#include "stores/Stores.h"
#include "support/TestProduct.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The type of a number column of cadprod, as a store's table may have been altered to: a DECIMAL of its scale, or a
// DOUBLE (Scale -1).
struct TFedNumberType {
    int Precision = 12;
    int Scale = 2;
    static TFedNumberType Double() { return {0, -1}; }
};

// The four stores fed in-process, for the tests whose subject is what the program does with the rows: each query
// of a TStores takes its result from here, on its reading thread, instead of from its server. The result is the
// one the store's statement gives over the rows loaded, as a test store's server sends it (the columns' types,
// the numbers at their column's scale, the texts in the stores' 8-bit character set, the central store's active
// products by description, a branch's active ones in the order loaded): FedStoresTest holds it to the servers'.
// A store may also refuse the connection, as one whose server is down.
class TFedStores {
public:
    using Store = TTestStore;
    static constexpr const auto& All = AllTestStores;

    // Settings where no store listens, so that a query that reached for its server would fail at once.
    const TStoreSettings& Settings() const { return settings_; }

    // Replaces every row of the store's register.
    void Load(Store S, std::vector<TTestProduct> Rows);
    // The number column Name (punit, pcusto or qtestoque) of the store's register is of Type from now on, as after
    // an ALTER TABLE: its values keep what a column of that type keeps.
    void Alter(Store S, const std::string& Name, TFedNumberType Type);
    // From now on reading the store raises what a refused connection does; Up takes it back.
    void Down(Store S);
    void Up(Store S);

    // The four queries of Shop read from here from now on. The rows are those loaded when a query reads.
    void Feed(TStores& Shop) const;

    // What the store's query reads now: the products statement's for the central store, the stock statement's for
    // a branch.
    TQueryResult Result(Store S) const;

private:
    struct TFedStore {
        std::vector<TTestProduct> rows;
        std::map<std::string, TFedNumberType> types{{"punit", {}}, {"pcusto", {}}, {"qtestoque", {12, 3}}};
        bool down = false;
    };

    TFedStore& Of(Store S) { return stores_[static_cast<size_t>(S)]; }
    const TFedStore& Of(Store S) const { return stores_[static_cast<size_t>(S)]; }

    TStoreSettings settings_ = NowhereSettings();
    std::array<TFedStore, 4> stores_;

    static TStoreSettings NowhereSettings();
};
