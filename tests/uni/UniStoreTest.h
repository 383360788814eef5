#pragma once

#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniQuery.h"
#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Store = TestStores::Store;

// Connections and queries against the test stores. Every test works on tables of its own, named after the
// test, so that tests running side by side never meet; they are dropped again when the test ends.
class UniStoreTest : public testing::Test {
protected:
    void TearDown() override;

    // Sets the connection up as the program does for that store.
    void Configure(TUniConnection& Connection, Store S) const;
    // A table of this test, created by Definition ("(codprod INT, ...)") after dropping any leftover.
    std::string CreateTable(Store S, const std::string& Suffix, const std::string& Definition);
    // A query on Connection reading Sql, one line per element.
    static void Bind(TUniQuery& Query, TUniConnection& Connection, std::vector<std::string> Sql);

    TestStores stores_;
    TMySQLUniProvider provider_;

private:
    struct TCreated {
        Store S;
        std::string Table;
    };
    std::vector<TCreated> created_;
};

// Reads every row of an open query from the first on, each as the AsString of the named fields.
std::vector<std::vector<std::string>> ReadAll(TUniQuery& Query, const std::vector<std::string>& Fields);
