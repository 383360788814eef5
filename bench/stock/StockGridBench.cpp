// Find, copy and export over a consolidated table of a million rows: each keystroke of the find bar must answer
// within 50 ms, and an export of the whole table must take at most 2 s.
#include "GroceryRows.h"
#include "stock/CsvExport.h"
#include "stock/StockCells.h"
#include "stock/StockColumns.h"
#include "stock/StockFind.h"
#include "stock/StockView.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int MillionRows = 1'000'000;

TGroceryRows& Rows() {
    static TGroceryRows rows(MillionRows);
    return rows;
}

// Building the folded descriptions: done once when the find bar opens after a refresh.
void BM_FindPrepare(benchmark::State& State) {
    auto& rows = Rows();
    for (auto _ : State) {
        TStockFind find(rows.tables);
        find.Prepare();
    }
}
BENCHMARK(BM_FindPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke: the text matches only the last row, or nothing, so the whole table is scanned.
void BM_FindKeystroke(benchmark::State& State, const char* Text, TFindDirection Direction) {
    TStockFind find(Rows().tables);
    find.Prepare();
    for (auto _ : State)
        benchmark::DoNotOptimize(find.Find(Text, 1, Direction, true));
}
BENCHMARK_CAPTURE(BM_FindKeystroke, LastDescription, "acucar cristal 999999", TFindDirection::Forward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, NoDescription, "sao joao xyz", TFindDirection::Forward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, NoDescriptionBackward, "sao joao xyz", TFindDirection::Backward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, CommonWordBackward, "feijao", TFindDirection::Backward)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, LastCode, "1000000", TFindDirection::Forward)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& State) {
    auto& rows = Rows();
    const TTableCells cells(rows.tables.memEstoque, StockTableColumns());
    const auto path = std::filesystem::temp_directory_path() / ("oskavet-bench-" + std::to_string(getpid()) + ".csv");
    for (auto _ : State)
        ExportCsv(path, cells, {",", "."}, [](int) { return true; });
    State.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyAll(benchmark::State& State) {
    auto& rows = Rows();
    const TTableCells cells(rows.tables.memEstoque, StockTableColumns());
    for (auto _ : State)
        benchmark::DoNotOptimize(CopyRows(cells, 1, MillionRows));
}
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond)->Iterations(2);

TGroceryRows& RowsByDescription() {
    static TGroceryRows rows(MillionRows, TGroceryRows::TOrder::Description);
    return rows;
}

// The first sort by a column after a refresh: the view reads the rows and the column, then sorts.
void BM_SortFirst(benchmark::State& State, const char* Field, TGroceryRows& (*Table)()) {
    auto& rows = Table();
    for (auto _ : State) {
        TStockView view(rows.tables);
        view.Apply(TStockSort{Field, TSortDirection::Ascending}, {});
        State.PauseTiming();
        view.Apply(std::nullopt, {});
        State.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_SortFirst, Description, "descricao", Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
// As the central store sends them: nearly in the order sought, apart from the folding of case and accents.
BENCHMARK_CAPTURE(BM_SortFirst, DescriptionStoreOrder, "descricao", RowsByDescription)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SortFirst, SaleValue, "vlEstPrecoVenda", Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortFirst, Unit, "und", Rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortFirst, Code, "codprod", Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same column the other way: nothing is read again.
void BM_SortReversed(benchmark::State& State, const char* Field) {
    auto& rows = Rows();
    TStockView view(rows.tables);
    view.Apply(TStockSort{Field, TSortDirection::Ascending}, {});
    bool descending = true;
    for (auto _ : State) {
        view.Apply(TStockSort{Field, descending ? TSortDirection::Descending : TSortDirection::Ascending}, {});
        descending = !descending;
    }
    view.Apply(std::nullopt, {});
}
BENCHMARK_CAPTURE(BM_SortReversed, Description, "descricao")->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK_CAPTURE(BM_SortReversed, SaleValue, "vlEstPrecoVenda")->Unit(benchmark::kMillisecond)->Iterations(4);

// A filter turned on or off, and a keystroke in the text filter, over rows already read.
void BM_FilterChange(benchmark::State& State, TStockFilter Filter) {
    auto& rows = Rows();
    TStockView view(rows.tables);
    view.Apply(std::nullopt, {"x"});
    for (auto _ : State)
        view.Apply(std::nullopt, Filter);
    State.counters["shown"] = view.Shown();
    view.Apply(std::nullopt, {});
}
BENCHMARK_CAPTURE(BM_FilterChange, NoStock, TStockFilter{"", false, false, true})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, Keystroke, TStockFilter{"feijao carioca"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, KeystrokeNothing, TStockFilter{"sao joao xyz"})->Unit(benchmark::kMillisecond);

} // namespace
