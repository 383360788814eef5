// The yardstick for uni_fetch: the four store statements run with Connector/C alone, each result taken
// with mysql_store_result and every field of every row read, all four results held to the end. Prints the
// time of each statement and the process's peak memory.
//
//   plain_fetch <stores.ini>

#include "FetchReport.h"
#include "stores/StoreSettings.h"

#include <mysql.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct TCloser {
    void operator()(MYSQL* Handle) const { mysql_close(Handle); }
    void operator()(MYSQL_RES* Result) const { mysql_free_result(Result); }
};

std::unique_ptr<MYSQL, TCloser> Connect(const TStoreSettings& Settings, const TStoreSetting& Store) {
    std::unique_ptr<MYSQL, TCloser> handle(mysql_init(nullptr));
    mysql_optionsv(handle.get(), MYSQL_SET_CHARSET_NAME, "latin1");
    if (!mysql_real_connect(handle.get(), Store.Server.c_str(), "root", Store.Password.c_str(),
                            Settings.Database.c_str(), 3306, nullptr, 0) ||
        mysql_query(handle.get(), "SET NAMES 'latin1'") != 0)
        throw std::runtime_error(mysql_error(handle.get()));
    return handle;
}

void Run(const char* SettingsFile) {
    const auto settings = LoadStoreSettings(SettingsFile);
    std::vector<std::unique_ptr<MYSQL, TCloser>> connections;
    std::vector<std::unique_ptr<MYSQL_RES, TCloser>> results;
    TFetchReport report;
    for (const auto& statement : StoreStatements(settings)) {
        auto& handle = connections.emplace_back(Connect(settings, statement.Store));
        const auto sql = JoinLines(statement.Lines);
        report.Start(statement.Name);
        if (mysql_real_query(handle.get(), sql.data(), sql.size()) != 0)
            throw std::runtime_error(mysql_error(handle.get()));
        auto& result = results.emplace_back(mysql_store_result(handle.get()));
        if (!result) throw std::runtime_error(mysql_error(handle.get()));
        report.Opened(mysql_num_rows(result.get()));
        const unsigned columns = mysql_num_fields(result.get());
        while (const MYSQL_ROW row = mysql_fetch_row(result.get())) {
            const unsigned long* lengths = mysql_fetch_lengths(result.get());
            for (unsigned i = 0; i < columns; ++i)
                if (row[i]) report.Consume(lengths[i] + static_cast<unsigned char>(row[i][0]));
        }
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
