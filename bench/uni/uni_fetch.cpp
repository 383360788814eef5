// The store statements through TUniQuery, as a stock refresh runs them: each connection connected
// first, then the query opened (timed) and every field of every row read the way the refresh reads it
// (timed), all the queries left open to the end. Compare with plain_fetch.
//
//   uni_fetch <stores.ini>

#include "FetchReport.h"
#include "platform/uni/MySQLUniProvider.h"
#include "platform/uni/UniConnection.h"
#include "platform/uni/UniQuery.h"

#include <cstdio>
#include <deque>

namespace {

void ReadProducts(TUniQuery& Query, TFetchReport& Report) {
    TField* text[] = {Query.FieldByName("codprod"), Query.FieldByName("descricao"), Query.FieldByName("und"),
                      Query.FieldByName("punit"), Query.FieldByName("pcusto")};
    TField* qtestoque = Query.FieldByName("qtestoque");
    for (Query.First(); !Query.Eof(); Query.Next()) {
        for (TField* field : text)
            Report.Consume(field->AsString().size());
        Report.Consume(static_cast<unsigned long long>(qtestoque->AsFloat()));
    }
}

void ReadBranch(TUniQuery& Query, TFetchReport& Report) {
    TField* codprod = Query.FieldByName("codprod");
    TField* qtestoque = Query.FieldByName("qtestoque");
    for (Query.First(); !Query.Eof(); Query.Next()) {
        Report.Consume(codprod->AsString().size());
        Report.Consume(static_cast<unsigned long long>(qtestoque->AsFloat()));
    }
}

void Run(const char* SettingsFile) {
    const auto settings = LoadStoreSettings(SettingsFile);
    TMySQLUniProvider provider;
    std::deque<TUniConnection> connections;
    std::deque<TUniQuery> queries;
    TFetchReport report;
    for (const auto& statement : StoreStatements(settings)) {
        auto& connection = connections.emplace_back(statement.Name);
        connection.Server = statement.Store.Server;
        connection.Password = statement.Store.Password;
        connection.Database = statement.Database;
        connection.Connect();
        auto& query = queries.emplace_back(statement.Name);
        query.Connection = &connection;
        query.SQL = statement.Lines;
        report.Start(statement.Name);
        query.Open();
        report.Opened(static_cast<unsigned long long>(query.RecordCount()));
        if (query.Fields().size() > 2)
            ReadProducts(query, report);
        else
            ReadBranch(query, report);
        report.Read();
    }
    report.Print();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Usage(argv[0]);
    try {
        Run(argv[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
