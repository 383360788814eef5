// "Resumo por loja" over a million rows: the summary must be ready within 50 ms of the rows or of a filter change,
// with the window never more than 50 ms without handling its events, and the chart drawn within 16 ms.
#include "GroceryRows.h"
#include "stock/StockView.h"
#include "stock/StoreSummary.h"
#include "window/StockDocuments.h"
#include "window/StoreSummaryPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int MillionRows = 1'000'000;

TGroceryRows& Rows() {
    static TGroceryRows rows(MillionRows);
    return rows;
}

// The longest stretch between two calls of the breathe callback, from the start to the end: what the window would
// go without handling its events.
class TBreaths {
public:
    TBreaths() { since_.start(); }
    void operator()() {
        longest_ = std::max(longest_, since_.nsecsElapsed());
        since_.start();
    }
    double LongestMs() const { return static_cast<double>(std::max(longest_, since_.nsecsElapsed())) / 1e6; }

private:
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

void Summarize(benchmark::State& State, const TStockFilter& Filter) {
    auto& rows = Rows();
    TStockView view(rows.tables);
    view.Apply(std::nullopt, Filter);
    double longest = 0;
    for (auto _ : State) {
        TBreaths breaths;
        benchmark::DoNotOptimize(TStoreSummary::Of(rows.tables, {}, std::ref(breaths)));
        longest = std::max(longest, breaths.LongestMs());
    }
    State.counters["shown"] = view.Shown();
    State.counters["longest_gap_ms"] = longest;
}

void BM_SummaryEveryRow(benchmark::State& State) {
    Summarize(State, {});
}
BENCHMARK(BM_SummaryEveryRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The text "0" keeps the products whose serial number holds a zero: some four in ten.
void BM_SummaryFiltered(benchmark::State& State) {
    Summarize(State, {"0"});
}
BENCHMARK(BM_SummaryFiltered)->Unit(benchmark::kMillisecond)->Iterations(5);

// The chart of the million rows' summary, painted at the size it has in a maximised window.
void BM_ChartPaint(benchmark::State& State) {
    const TStoreSummary summary = TStoreSummary::Of(Rows().tables, {});
    TStoreSummaryChart chart;
    chart.resize(900, 170);
    chart.Show(summary, StoreSummaryTitles());
    QPixmap target(chart.size());
    chart.QWidget::render(&target);
    for (auto _ : State)
        chart.QWidget::render(&target);
}
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetFormatSettings({",", "."});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
