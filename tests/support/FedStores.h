#pragma once

#include "platform/uni/QueryResult.h"
#include "stores/StoreSettings.h"
#include "stores/Stores.h"
#include "support/TestProduct.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The type of a column of cadprod, as a store's table may have been altered to.
struct TFedColumnType {
    enum class TKind { Integer, Text, Decimal, Double };
    TKind Kind = TKind::Integer;
    int Length = 0; // a text's characters, a decimal's digits
    int Scale = 0;  // a decimal's digits after the point
    bool NotNull = false;

    static TFedColumnType Integer(bool NotNull) { return {TKind::Integer, 11, 0, NotNull}; }
    static TFedColumnType Text(int Length) { return {TKind::Text, Length, 0, false}; }
    static TFedColumnType Decimal(int Precision, int Scale) { return {TKind::Decimal, Precision, Scale, false}; }
    static TFedColumnType Double() { return {TKind::Double, 0, 0, false}; }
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

    // Replaces every row of the store's register: each value as the register's column keeps it.
    void Load(Store S, const std::vector<TTestProduct>& Rows);
    // The same with each value given as the register keeps it, in the order codprod, descricao, und, punit, pcusto,
    // qtestoque, excluido: for values no product can hold, as a code of letters in a code column altered to text.
    void LoadTexts(Store S, std::vector<TTestRow> Rows);
    // The column Name of the store's register is of Type from now on, as after an ALTER TABLE: the rows loaded
    // afterwards keep what a column of that type keeps.
    void Alter(Store S, const std::string& Name, TFedColumnType Type);
    // From now on reading the store raises what a refused connection does; Up takes it back.
    void Down(Store S);
    void Up(Store S);

    // The four queries of Shop read from here from now on. The rows are those loaded when a query reads.
    void Feed(TStores& Shop) const;

    // What the store's query reads now: the products statement's for the central store, the stock statement's for
    // a branch.
    TQueryResult Result(Store S) const;

private:
    using TColumnTypes = std::map<std::string, TFedColumnType>;

    struct TFedStore {
        std::vector<TTestRow> rows;
        TColumnTypes types{
            {"codprod", TFedColumnType::Integer(true)}, {"descricao", TFedColumnType::Text(80)},
            {"und", TFedColumnType::Text(5)},           {"punit", TFedColumnType::Decimal(12, 2)},
            {"pcusto", TFedColumnType::Decimal(12, 2)}, {"qtestoque", TFedColumnType::Decimal(12, 3)},
            {"excluido", TFedColumnType::Text(1)},
        };
        bool down = false;
    };

    TFedStore& Of(Store S) { return stores_[static_cast<size_t>(S)]; }
    const TFedStore& Of(Store S) const { return stores_[static_cast<size_t>(S)]; }

    TStoreSettings settings_ = NowhereSettings();
    std::array<TFedStore, 4> stores_;

    static TStoreSettings NowhereSettings();
};
