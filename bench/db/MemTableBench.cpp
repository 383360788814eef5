// Locate on branch tables of growing size, and filling the consolidated table as the refresh does.
#include "platform/sysutils/SysUtils.h"
#include "stock/StockTables.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

void FillBranch(TFDMemTable& Table, TIntegerField& Codprod, TIntegerField& Estoque, int Rows) {
    Table.Open();
    Table.EmptyDataSet();
    for (int i = 0; i < Rows; ++i) {
        Table.Append();
        Codprod.SetAsString(std::to_string(2 * i + 1));
        Estoque.SetAsInteger(i % 100);
        Table.Post();
    }
}

// Odd codes are present and even codes are missing, so hits and misses probe the same table.
void BM_Locate(benchmark::State& state, bool hit) {
    TStockTables tables;
    const int rows = static_cast<int>(state.range(0));
    FillBranch(tables.memCrato, *tables.memCratocodprod, *tables.memCratoestoque, rows);
    std::mt19937 random(42);
    std::vector<std::string> keys(4096);
    for (auto& key : keys)
        key = std::to_string(2 * static_cast<int>(random() % rows) + (hit ? 1 : 0));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tables.memCrato.Locate("codprod", keys[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Locate, hit, true)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);
BENCHMARK_CAPTURE(BM_Locate, miss, false)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

// A typical consolidated row: all nine stored fields set as text, as the product pass sets them.
void AppendProduct(TStockTables& Tables, int Code) {
    Tables.memEstoque.Append();
    Tables.memEstoquecodprod->SetAsString(std::to_string(Code));
    Tables.memEstoquedescricao->SetAsString("BISCOITO RECHEADO CHOCOLATE 140G");
    Tables.memEstoqueund->SetAsString("UN");
    Tables.memEstoquecusto->SetAsString("2,35");
    Tables.memEstoquepreco->SetAsString("3,49");
    Tables.memEstoqueqt1->SetAsInteger(Code % 50);
    Tables.memEstoqueqt2->SetAsString("12");
    Tables.memEstoqueqt3->SetAsString("7");
    Tables.memEstoqueqt4->SetAsString("3");
    Tables.memEstoque.Post();
}

void BM_AppendProducts(benchmark::State& state) {
    SetFormatSettings({",", "."});
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TStockTables tables;
        tables.memEstoque.Open();
        for (int i = 0; i < rows; ++i)
            AppendProduct(tables, i);
        state.counters["bytes_per_row"] = static_cast<double>(tables.memEstoque.MemoryUsed()) / rows;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AppendProducts)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
