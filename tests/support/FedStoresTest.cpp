#include "support/FedStores.h"
#include "support/TestStores.h"

#include "platform/uni/UniErrors.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Store = TTestStore;

// A query's current result as the fields give it: the columns' names, types and sizes, then each row's values.
std::vector<std::string> Described(TUniQuery& Query) {
    std::vector<std::string> lines;
    std::string columns;
    for (const auto& field : Query.Fields())
        columns += field->FieldName() + ":" + std::to_string(static_cast<int>(field->DataType())) + ":" +
                   std::to_string(field->Size()) + " ";
    lines.push_back(columns);
    for (Query.First(); !Query.Eof(); Query.Next()) {
        std::string row;
        for (const auto& field : Query.Fields())
            row += (field->IsNull() ? std::string("<null>") : field->AsString()) + "|";
        lines.push_back(row);
    }
    return lines;
}

// Rows that try what the servers do to a register: the scale's rounding half away from zero, no negative zero,
// nulls, inactive rows, descriptions that sort apart by their accents' letters, trailing spaces. Equal descriptions
// are left out: the statement leaves their order to the server.
const std::vector<TTestProduct> Register{
    {7, "feijão", "KG", 1.005, 2.675, 0.0005, "N"},
    {3, "FEIJAO PRETO", "UN", -1.005, -0.004, -0.0004, "N"},
    {9, "AÇÚCAR", std::nullopt, std::nullopt, 0.125, 2.5, "N"},
    {4, "acucar cristal ", "UN", 999999999.995, 1e-9, -1234.5675, "N"},
    {5, "ARROZ", "UN", 3.5, 2.25, 10, "S"},
    {8, "ÓLEO", "LT", 7.994999, 6, std::nullopt, "N"},
    {2, "OLEOS", "LT", 0.1, 0.7, 99.9995, "N"},
    {1, "ÉGUA", "UN", 1, 1, 1, "N"},
    {6, std::nullopt, "UN", 1, 1, 1, "N"},
    {12, "SAL", "UN", 1, 1, 2, "N"},
    {10, "Zebu", "UN", 1, 1, 4, "N"},
};

class FedStoresTest : public ::testing::TestWithParam<Store> {
protected:
    TestStores servers;
    TFedStores fed;
};

TEST_P(FedStoresTest, AFedResultIsWhatTheServerSendsForTheSameRows) {
    servers.Load(GetParam(), Register);
    fed.Load(GetParam(), Register);
    TStores shop{servers.Settings()};
    TUniQuery& read = GetParam() == Store::Central    ? shop.qryProdutos
                      : GetParam() == Store::Crato    ? shop.qryCrato
                      : GetParam() == Store::Juazeiro ? shop.qryJuazeiro
                                                      : shop.qrySaoPedro;
    read.Open();
    TUniQuery fedQuery(read.Name());
    fedQuery.Open(fed.Result(GetParam()));
    EXPECT_EQ(Described(fedQuery), Described(read));
    servers.Load(GetParam(), {});
}

INSTANTIATE_TEST_SUITE_P(Stores, FedStoresTest, ::testing::Values(Store::Central, Store::Crato),
                         [](const auto& info) { return std::string(TestStores::Name(info.param)); });

// The prices with more decimals, and as doubles, that the totals' tests give the central store, and the code as
// text that the tests of bad data give it.
TEST(FedStoresAlteredTest, AnAlteredColumnKeepsWhatTheServersColumnKeeps) {
    TestStores servers;
    const struct TRestore {
        const TestStores& servers;
        ~TRestore() {
            servers.Exec(Store::Central, "truncate table cadprod; alter table cadprod modify punit decimal(12,2), "
                                         "modify pcusto decimal(12,2), modify codprod int not null");
        }
    } restore{servers};
    servers.Exec(Store::Central, "alter table cadprod modify punit double, modify pcusto decimal(16,6), "
                                 "modify codprod varchar(10)");
    TFedStores fed;
    fed.Alter(Store::Central, "punit", TFedColumnType::Double());
    fed.Alter(Store::Central, "pcusto", TFedColumnType::Decimal(16, 6));
    fed.Alter(Store::Central, "codprod", TFedColumnType::Text(10));
    std::vector<TTestProduct> rows = Register;
    int code = 100;
    for (const double value :
         {10.125, 12.34567, 0.03125, 1234567.891, 1e15, 922337203685477.0, 0.58065, 0.5807, 1.0000005, -0.0000005})
        rows.push_back({++code, "P" + std::to_string(code), "UN", value, value < 1e9 ? value : 0, 1, "N"});
    servers.Load(Store::Central, rows);
    fed.Load(Store::Central, rows);
    TStores shop{servers.Settings()};
    shop.qryProdutos.Open();
    TUniQuery fedQuery(shop.qryProdutos.Name());
    fedQuery.Open(fed.Result(Store::Central));
    EXPECT_EQ(Described(fedQuery), Described(shop.qryProdutos));
}

TEST(FedStores, AStoreDownIsRefusedAsAServerThatDoesNotListen) {
    TFedStores fed;
    fed.Down(Store::Juazeiro);
    TStores down{fed.Settings()};
    try {
        down.qryJuazeiro.Open();
        FAIL() << "the nowhere address answered";
    } catch (const EUniError& refused) {
        try {
            (void)fed.Result(Store::Juazeiro);
            FAIL() << "a store down gave rows";
        } catch (const EUniError& fedRefused) {
            EXPECT_STREQ(fedRefused.what(), refused.what());
            EXPECT_EQ(fedRefused.ErrorCode(), refused.ErrorCode());
        }
    }
    fed.Up(Store::Juazeiro);
    EXPECT_EQ(fed.Result(Store::Juazeiro).RowCount(), 0u);
}

} // namespace
