// A result store taking the rows of the refresh's two statements as the client library hands them over, and giving
// every value back, without a server: the per-row work of a fetch on its own. BM_PlainRowBytes reads the same texts
// byte for byte, as plain_fetch reads its results, for comparison.

#include "platform/uni/ResultStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

// The server's texts of a result, a row after another, as the client library hands them over: back to back, each
// ended by a zero byte, and a row's values and lengths in arrays of their own, made anew for every row.
struct TServerRows {
    std::vector<TColumnFormat> Formats;
    std::vector<std::string> Texts; // row after row, a text per column
    std::string Bytes;
    std::vector<uint32_t> Offsets;

    size_t Columns() const { return Formats.size(); }
    size_t Rows() const { return Offsets.size() / Columns(); }
    void Seal() {
        for (const auto& text : Texts) {
            Offsets.push_back(static_cast<uint32_t>(Bytes.size()));
            Bytes += text;
            Bytes += '\0';
        }
        Offsets.push_back(static_cast<uint32_t>(Bytes.size()));
        Texts.clear();
    }
    // Hands every row to Take as a row's values and lengths.
    template <class TTake> void ForEachRow(TTake Take) const {
        std::vector<const char*> values(Columns());
        std::vector<unsigned long> lengths(Columns());
        for (size_t at = 0; at + 1 < Offsets.size(); at += Columns()) {
            for (size_t column = 0; column < Columns(); ++column) {
                values[column] = Bytes.data() + Offsets[at + column];
                lengths[column] = Offsets[at + column + 1] - Offsets[at + column] - 1;
            }
            Take(values.data(), lengths.data());
        }
    }
};

// A DECIMAL column's text of Units hundredths (Places 2) or thousandths (Places 3), as the server writes it.
std::string Decimal(long Units, int Places) {
    char text[32];
    const long unit = Places == 2 ? 100 : 1000;
    std::snprintf(text, sizeof text, "%ld.%0*ld", Units / unit, Places, Units % unit);
    return text;
}

// codprod, descricao, und, punit, pcusto, qtestoque of a grocery's central store.
TServerRows ProductRows(int Count) {
    static const char* const words[] = {"FEIJÃO",   "TIPO 1", "SÃO JOÃO", "1KG",      "AÇÚCAR",
                                        "MACARRÃO", "ÓLEO",   "SOJA",     "INTEGRAL", "CARIRI"};
    TServerRows rows{{TColumnFormat::Integer, TColumnFormat::Text, TColumnFormat::Text, TColumnFormat::Float,
                      TColumnFormat::Float, TColumnFormat::Float}};
    for (int code = 1; code <= Count; ++code) {
        rows.Texts.push_back(std::to_string(code));
        rows.Texts.push_back(std::string(words[code % 10]) + " " + words[(code / 10) % 10] + " " +
                             words[(code / 100) % 10] + " " + words[(code / 7) % 10]);
        rows.Texts.emplace_back(code % 2 ? "UN" : "KG");
        rows.Texts.push_back(Decimal(99 + code * 7919L % 49900, 2));
        rows.Texts.push_back(Decimal(55 + code * 4231L % 27000, 2));
        rows.Texts.push_back(Decimal(code % 400 * 125L, 3));
    }
    rows.Seal();
    return rows;
}

// codprod, qtestoque of a branch.
TServerRows BranchRows(int Count) {
    TServerRows rows{{TColumnFormat::Integer, TColumnFormat::Float}};
    for (int code = 1; code <= Count; ++code) {
        rows.Texts.push_back(std::to_string(code));
        rows.Texts.push_back(Decimal(code % 400 * 125L, 3));
    }
    rows.Seal();
    return rows;
}

void Fill(TResultStore& Store, const TServerRows& Rows) {
    Store.Define(Rows.Formats);
    Rows.ForEachRow(
        [&Store](const char* const* Values, const unsigned long* Lengths) { Store.AppendRow(Values, Lengths); });
}

// The store's memory taken again from one fill to the next: the per-row work alone.
void BM_AppendRows(benchmark::State& State, TServerRows (*Make)(int)) {
    const auto rows = Make(static_cast<int>(State.range(0)));
    TResultStore store;
    for (auto _ : State) {
        Fill(store, rows);
        benchmark::DoNotOptimize(store.RowCount());
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * rows.Rows()));
}
BENCHMARK_CAPTURE(BM_AppendRows, products, ProductRows)->Arg(100'000);
BENCHMARK_CAPTURE(BM_AppendRows, branch, BranchRows)->Arg(100'000);

// Every fill on memory new to the process, as a refresh in a process of its own fills its results: the per-row work
// with the system's first touch of every page.
void BM_AppendRowsFresh(benchmark::State& State, TServerRows (*Make)(int)) {
    const auto rows = Make(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TResultStore store;
        Fill(store, rows);
        benchmark::DoNotOptimize(store.RowCount());
        State.PauseTiming();
        store.Clear();
        malloc_trim(0);
        State.ResumeTiming();
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * rows.Rows()));
}
BENCHMARK_CAPTURE(BM_AppendRowsFresh, products, ProductRows)->Arg(100'000);
BENCHMARK_CAPTURE(BM_AppendRowsFresh, branch, BranchRows)->Arg(100'000);

void BM_GetValues(benchmark::State& State, TServerRows (*Make)(int)) {
    const auto rows = Make(static_cast<int>(State.range(0)));
    TResultStore store;
    Fill(store, rows);
    for (auto _ : State) {
        TFieldData data;
        for (uint32_t row = 0; row < store.RowCount(); ++row)
            for (size_t column = 0; column < rows.Columns(); ++column) {
                benchmark::DoNotOptimize(store.Get(row, column, data));
                benchmark::DoNotOptimize(data);
            }
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * rows.Rows()));
}
BENCHMARK_CAPTURE(BM_GetValues, products, ProductRows)->Arg(100'000);
BENCHMARK_CAPTURE(BM_GetValues, branch, BranchRows)->Arg(100'000);

// What plain_fetch does with each row: every field's length and first byte.
void BM_PlainRowBytes(benchmark::State& State, TServerRows (*Make)(int)) {
    const auto rows = Make(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        unsigned long long check = 0;
        rows.ForEachRow([&check, columns = rows.Columns()](const char* const* Values, const unsigned long* Lengths) {
            for (size_t column = 0; column < columns; ++column)
                check += Lengths[column] + static_cast<unsigned char>(Values[column][0]);
        });
        benchmark::DoNotOptimize(check);
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * rows.Rows()));
}
BENCHMARK_CAPTURE(BM_PlainRowBytes, products, ProductRows)->Arg(100'000);
BENCHMARK_CAPTURE(BM_PlainRowBytes, branch, BranchRows)->Arg(100'000);

} // namespace
