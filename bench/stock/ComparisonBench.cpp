// Reading back an export of 10^6 products and comparing the table with it, beside a plain C program that reads the
// same file with the same library (plain_csv.c), in the same run. Each reports the file's size and the peak memory the
// reading itself added (the table and the file are made before the peak is reset); the comparison also reports the
// longest it went without telling its caller, when a window handles its events.
#include "GroceryRows.h"
#include "ProcessMemory.h"
#include "plain_csv.h"
#include "stock/CsvExport.h"
#include "stock/StockColumns.h"
#include "stock/StockComparison.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rows = 1'000'000;

const TFormatSettings Brazilian{",", "."};

// The table, and its export written once for every benchmark of the run.
struct TExported {
    TExported() : rows(Rows, TGroceryRows::TOrder::Description) {
        ExportCsv(path, TTableCells(rows.tables.memEstoque, StockTableColumns()), Brazilian, [](int) { return true; });
    }
    ~TExported() { std::filesystem::remove(path); }
    TExported(const TExported&) = delete;
    TExported& operator=(const TExported&) = delete;

    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("oskavet-bench-" + std::to_string(getpid()) + "-ontem.csv");
    TGroceryRows rows;
};

TExported& Exported() {
    static TExported exported;
    return exported;
}

// The longest time between two calls.
class TGaps {
public:
    void operator()() {
        const auto now = std::chrono::steady_clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    double LongestMs() const {
        return std::chrono::duration<double, std::milli>(std::max(longest_, std::chrono::steady_clock::now() - last_))
            .count();
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest_{};
};

void Report(benchmark::State& State, long Before) {
    const double file = static_cast<double>(std::filesystem::file_size(Exported().path)) / 1e6;
    const double peak = static_cast<double>(PeakKb() - Before) * 1024 / 1e6;
    State.counters["file_MB"] = file;
    State.counters["peak_MB"] = peak;
    State.counters["peak_per_file"] = peak / file;
}

// What the window does on "Comparar com exportação…": reads the file, sets the table beside it and applies the
// filter "Alterados" over every row.
void BM_ReadAndCompare(benchmark::State& State) {
    TExported& exported = Exported();
    TStockTables& tables = exported.rows.tables;
    SetFormatSettings(Brazilian);
    ResetPeak();
    const long before = ResidentKb();
    double longest = 0;
    for (auto _ : State) {
        TGaps gaps;
        const std::function<void()> breathe = [&gaps] { gaps(); };
        auto file = std::make_shared<const TStockExport>(ReadStockExport(exported.path, tables.Branches(), breathe));
        const TStockComparison comparison(tables, file, BranchFieldsRead(tables.Branches(), {}), breathe);
        TStockView view(tables);
        view.SetBreathe(breathe);
        view.SetComparison(&comparison);
        TStockFilter changed;
        changed.Changed = true;
        view.Apply(std::nullopt, changed);
        benchmark::DoNotOptimize(view.Shown());
        longest = gaps.LongestMs();
        State.counters["file_rows"] = static_cast<double>(file->RowCount());
        State.counters["rows_MB"] = static_cast<double>(file->MemoryUsed()) / 1e6;
    }
    State.counters["longest_gap_ms"] = longest;
    Report(State, before);
}
BENCHMARK(BM_ReadAndCompare)->Unit(benchmark::kMillisecond)->Iterations(1);

// The file read alone, with every check.
void BM_ReadExport(benchmark::State& State) {
    TExported& exported = Exported();
    ResetPeak();
    const long before = ResidentKb();
    for (auto _ : State)
        benchmark::DoNotOptimize(ReadStockExport(exported.path, exported.rows.tables.Branches()).RowCount());
    Report(State, before);
}
BENCHMARK(BM_ReadExport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainLibcsv(benchmark::State& State) {
    TExported& exported = Exported();
    ResetPeak();
    const long before = ResidentKb();
    for (auto _ : State)
        benchmark::DoNotOptimize(PlainCsvRead(exported.path.c_str(), ';'));
    Report(State, before);
}
BENCHMARK(BM_PlainLibcsv)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
