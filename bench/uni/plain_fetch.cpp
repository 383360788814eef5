// The yardstick for uni_fetch and the refresh: the central store's statement and every branch's (those Branches=
// lists, or the design's three) run with Connector/C alone, each result taken with mysql_store_result and every
// field of every row read, all the results held to the end. Each store is reached at its Port=, as its User=, in its
// own Database= (else the one of [Stores]), with the compressed protocol when its Compress=on (TLS is not set up
// here). In turn (the default), prints the time of each statement and the process's peak memory; "at-once" runs
// them on a thread each. Both end with a line of the whole time, connections included ("wall").
//
//   plain_fetch <stores.ini> [in-turn|at-once]

#include "FetchReport.h"
#include "stores/StoreSettings.h"

#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

struct TCloser {
    void operator()(MYSQL* Handle) const { mysql_close(Handle); }
    void operator()(MYSQL_RES* Result) const { mysql_free_result(Result); }
};

using TClock = std::chrono::steady_clock;

std::unique_ptr<MYSQL, TCloser> Connect(const TStoreStatement& Statement) {
    const TStoreSetting& store = Statement.Store;
    std::unique_ptr<MYSQL, TCloser> handle(mysql_init(nullptr));
    mysql_optionsv(handle.get(), MYSQL_SET_CHARSET_NAME, "latin1");
    if (store.Compress) mysql_optionsv(handle.get(), MYSQL_OPT_COMPRESS, nullptr);
    if (!mysql_real_connect(handle.get(), store.Server.c_str(), store.User.c_str(), store.Password.c_str(),
                            Statement.Database.c_str(), static_cast<unsigned>(store.Port), nullptr, 0) ||
        mysql_query(handle.get(), "SET NAMES 'latin1'") != 0)
        throw std::runtime_error(mysql_error(handle.get()));
    return handle;
}

// Sends the statement and takes its whole result, every field read; the report times both.
std::unique_ptr<MYSQL_RES, TCloser> Fetch(MYSQL* Handle, const TStoreStatement& Statement, TFetchReport& Report) {
    const auto sql = JoinLines(Statement.Lines);
    Report.Start(Statement.Name);
    if (mysql_real_query(Handle, sql.data(), sql.size()) != 0) throw std::runtime_error(mysql_error(Handle));
    std::unique_ptr<MYSQL_RES, TCloser> result(mysql_store_result(Handle));
    if (!result) throw std::runtime_error(mysql_error(Handle));
    Report.Opened(mysql_num_rows(result.get()));
    const unsigned columns = mysql_num_fields(result.get());
    while (const MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        for (unsigned i = 0; i < columns; ++i)
            if (row[i]) Report.Consume(lengths[i] + static_cast<unsigned char>(row[i][0]));
    }
    Report.Read();
    return result;
}

void PrintWall(const char* Mode, TClock::time_point Start) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("wall         mode=%s wall_ms=%.1f peak_rss_kb=%ld\n", Mode,
                std::chrono::duration<double, std::milli>(TClock::now() - Start).count(), usage.ru_maxrss);
}

void InTurn(const TStoreSettings& Settings) {
    const auto start = TClock::now();
    std::vector<std::unique_ptr<MYSQL, TCloser>> connections;
    std::vector<std::unique_ptr<MYSQL_RES, TCloser>> results;
    TFetchReport report;
    for (const auto& statement : StoreStatements(Settings)) {
        auto& handle = connections.emplace_back(Connect(statement));
        results.push_back(Fetch(handle.get(), statement, report));
    }
    report.Print();
    PrintWall("in-turn", start);
}

// Each store on a thread of its own, as a refresh reads them; only the whole time is printed, since the threads'
// statements overlap.
void AtOnce(const TStoreSettings& Settings) {
    const auto start = TClock::now();
    const auto statements = StoreStatements(Settings);
    std::vector<std::unique_ptr<MYSQL, TCloser>> connections(statements.size());
    std::vector<std::unique_ptr<MYSQL_RES, TCloser>> results(statements.size());
    std::vector<TFetchReport> reports(statements.size());
    std::vector<std::string> errors(statements.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < statements.size(); ++i)
            threads.emplace_back([&, i] {
                try {
                    connections[i] = Connect(statements[i]);
                    results[i] = Fetch(connections[i].get(), statements[i], reports[i]);
                } catch (const std::exception& error) {
                    errors[i] = error.what();
                }
            });
    }
    for (const auto& error : errors)
        if (!error.empty()) throw std::runtime_error(error);
    PrintWall("at-once", start);
}

void Run(const char* SettingsFile, const char* Mode) {
    const auto settings = LoadStoreSettings(SettingsFile);
    // Before any thread uses the library.
    if (mysql_library_init(0, nullptr, nullptr) != 0) throw std::runtime_error("mysql_library_init failed");
    if (std::strcmp(Mode, "at-once") == 0) return AtOnce(settings);
    if (std::strcmp(Mode, "in-turn") != 0) throw std::invalid_argument(std::string("unknown mode ") + Mode);
    InTurn(settings);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return Usage(argv[0]);
    try {
        Run(argv[1], argc == 3 ? argv[2] : "in-turn");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
