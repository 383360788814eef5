// Whole stock refreshes without widgets against the test stores as they are loaded, in a process of its own:
// prints each one's time, the memory the process holds after it and its peak so far. Compare with
// bench/uni/plain_fetch, which only fetches the same four results (refresh_compare.sh runs both); several runs
// in one process show whether memory stays steady.
//
//   refresh_once <stores.ini> [runs, 1 by default]

#include "platform/sysutils/SysUtils.h"
#include "stock/StockRefresh.h"
#include "stores/Stores.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

// The window's part, doing nothing: what is measured is the refresh itself.
class TQuietHost : public TStockRefreshHost {
public:
    void SetGaugeVisible(bool) override {}
    void SetGaugeMaxValue(int) override {}
    void SetGaugeProgress(int) override {}
    void SetCostTotal(const std::string& Text) override { cost = Text; }
    void SetSaleTotal(const std::string& Text) override { sale = Text; }
    int MessageBox(const std::string& Text, const std::string&, int) override {
        std::fprintf(stderr, "box: %s\n", Text.c_str());
        return 1;
    }
    void ProcessMessages() override {}
    void BranchUnread(const TUnreadBranch&) override {}
    void RefreshEnded(const TRefreshSummary&) override {}
    std::string cost, sale;
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <stores.ini> [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc == 3 ? std::stoi(argv[2]) : 1;
    try {
        SetFormatSettings({",", "."});
        TStores stores(LoadStoreSettings(argv[1]));
        TStockTables tables;
        tables.memEstoque.OnCalcFields = [&](TDataSet& DataSet) { tables.memEstoqueCalcFields(DataSet); };
        TQuietHost host;
        for (int run = 1; run <= runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            RefreshStock(tables, stores.Queries(), host);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("refresh      run=%d rows=%d refresh_ms=%.1f rss_kb=%ld peak_rss_kb=%ld cost=%s sale=%s\n", run,
                        tables.memEstoque.RecordCount(), std::chrono::duration<double, std::milli>(elapsed).count(),
                        ResidentKb(), usage.ru_maxrss, host.cost.c_str(), host.sale.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
