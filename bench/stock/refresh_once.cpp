// One whole stock refresh without widgets against the test stores as they are loaded, in a process of its own:
// prints its time and the process's peak memory. Compare with bench/uni/plain_fetch, which only fetches the
// same four results (refresh_compare.sh runs both).
//
//   refresh_once <stores.ini>

#include "platform/sysutils/SysUtils.h"
#include "stock/StockRefresh.h"
#include "stores/Stores.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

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
    std::string cost, sale;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <stores.ini>\n", argv[0]);
        return 2;
    }
    try {
        SetFormatSettings({",", "."});
        TStores stores(LoadStoreSettings(argv[1]));
        TStockTables tables;
        tables.memEstoque.OnCalcFields = [&](TDataSet& DataSet) { tables.memEstoqueCalcFields(DataSet); };
        TQuietHost host;
        const auto start = std::chrono::steady_clock::now();
        RefreshStock(tables, stores.Queries(), host);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("refresh      rows=%d refresh_ms=%.1f peak_rss_kb=%ld cost=%s sale=%s\n",
                    tables.memEstoque.RecordCount(), ms, usage.ru_maxrss, host.cost.c_str(), host.sale.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
