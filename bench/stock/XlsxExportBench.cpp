// The workbook export at 10^5 and 10^6 rows beside a plain C program that writes the same cells with the same
// library and options (plain_xlsx.c), in the same run: the export must take at most 1.3 times as long. Each reports
// the file's size and the peak memory the writing itself added (the table is built before the peak is reset); the
// export also reports the longest it went without telling its caller.
#include "GroceryRows.h"
#include "ProcessMemory.h"
#include "plain_xlsx.h"
#include "stock/StockColumns.h"
#include "stock/StockTables.h"
#include "stock/XlsxExport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path BenchFile(const char* Name) {
    return std::filesystem::temp_directory_path() / ("oskavet-bench-" + std::to_string(getpid()) + Name);
}

void Report(benchmark::State& State, const std::filesystem::path& Path, long Before) {
    State.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
    State.counters["peak_MB"] = static_cast<double>(PeakKb() - Before) / 1024;
    std::filesystem::remove(Path);
}

void BM_ExportXlsx(benchmark::State& State) {
    TGroceryRows rows(static_cast<int>(State.range(0)));
    const TTableCells cells(rows.tables.memEstoque, StockTableColumns());
    TXlsxSheet sheet;
    sheet.Look.Columns.assign(12, {64, std::nullopt});
    sheet.Look.Columns[1].Pixels = 259;
    sheet.Look.Columns[5].Color = 0xFFFF00;
    const auto path = BenchFile(".xlsx");
    ResetPeak();
    const long before = ResidentKb();
    // The longest the caller went unheard: a window handles its events only when it hears.
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    for (auto _ : State)
        ExportXlsx(path, cells, sheet, [&](int) {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, now - last);
            last = now;
            return true;
        });
    State.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    Report(State, path, before);
}
BENCHMARK(BM_ExportXlsx)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainC(benchmark::State& State) {
    const auto path = BenchFile("-plain.xlsx");
    ResetPeak();
    const long before = ResidentKb();
    for (auto _ : State)
        PlainXlsxWrite(path.c_str(), static_cast<int>(State.range(0)));
    Report(State, path, before);
}
BENCHMARK(BM_PlainC)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
