/*
 * Gives the store tests their tables, connections and query bindings, plus a helper that reads a
 * whole result as text. CreateTable derives a name from the running test, creates the table and
 * notes it with its store; TearDown goes through those notes and drops the tables.
 */
#include "UniStoreTest.h"

#include <cctype>
#include <cstdio>
#include <functional>

namespace {

// The running test's name as an SQL identifier, unique among the tests and short enough for a further
// suffix within the 64 characters allowed.
std::string TestTableName(const std::string& Suffix) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    char hash[17];
    std::snprintf(hash, sizeof hash, "%08zx", std::hash<std::string>{}(test)&0xffffffffu);
    // The parts add up to at most 4 + 40 + 1 + 8 + 1 = 54 characters, so "_away" still fits. The
    // cut can make two names alike; the hash of the full name tells them apart. Suffix may have at
    // most 40 characters, as the subtraction is unsigned.
    std::string name = "uni_" + test.substr(0, 40 - Suffix.size());
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    return name + "_" + hash + "_" + Suffix;
}

} // namespace

void UniStoreTest::TearDown() {
    for (const auto& created : created_)
        stores_.Exec(created.S, "DROP TABLE IF EXISTS " + created.Table);
}

void UniStoreTest::Configure(TUniConnection& Connection, Store S) const {
    Connection.ProviderName = "MySQL";
    Connection.Server = stores_.Setting(S).Server;
    Connection.Password = stores_.Setting(S).Password;
    Connection.Database = stores_.Settings().Database;
}

std::string UniStoreTest::CreateTable(Store S, const std::string& Suffix, const std::string& Definition) {
    auto table = TestTableName(Suffix);
    stores_.Exec(S, "DROP TABLE IF EXISTS " + table + "; CREATE TABLE " + table + " " + Definition +
                        " ENGINE=InnoDB DEFAULT CHARSET latin1");
    created_.push_back({S, table});
    return table;
}

void UniStoreTest::Bind(TUniQuery& Query, TUniConnection& Connection, std::vector<std::string> Sql) {
    Query.Connection = &Connection;
    Query.SQL = std::move(Sql);
}

std::vector<std::vector<std::string>> ReadAll(TUniQuery& Query, const std::vector<std::string>& Fields) {
    std::vector<std::vector<std::string>> rows;
    // Starts with First, so the result does not depend on the current row, and leaves the query at
    // Eof.
    for (Query.First(); !Query.Eof(); Query.Next()) {
        auto& row = rows.emplace_back();
        for (const auto& name : Fields)
            row.push_back(Query.FieldByName(name)->AsString());
    }
    return rows;
}
