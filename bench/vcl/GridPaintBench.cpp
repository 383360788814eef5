// Painting one screen of the grid over a consolidated table of a million rows, and showing such a table
// once its controls are enabled again. Run on the offscreen platform.
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Graphics.h"
#include "stock/StockView.h"

#include "vcl/StockGridData.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int MillionRows = 1'000'000;

// The table and the grid are built once: filling a million rows takes far longer than what is measured.
struct TMillionRowGrid {
    TMillionRowGrid() {
        window.setFont(DesignFont("Tahoma", 11));
        window.resize(1366, 700);
        grid->resize(window.size());
        data.memEstoque.Open();
        data.memEstoque.DisableControls();
        for (int code = 1; code <= MillionRows; ++code)
            data.Add({code, "PRODUTO DE TESTE COM UMA DESCRICAO LONGA", "UN", code * 0.37, code * 0.59,
                      double(code % 17), double(code % 5), double(code % 3), code % 11});
        data.memEstoque.First();
        dataSource.SetDataSet(&data.memEstoque);
        grid->SetDataSource(&dataSource);
        grid->SetColumns(StockColumns());
        data.memEstoque.EnableControls();
        window.show();
        grid->setFocus();
        QApplication::processEvents();
    }

    TStockData data;
    TDataSource dataSource;
    QWidget window;
    TDBGrid* grid = new TDBGrid(&window);
};

// Made on first use and destroyed before the toolkit's application, which its widgets need.
std::unique_ptr<TMillionRowGrid> millionRowGrid;

TMillionRowGrid& Grid() {
    if (!millionRowGrid) millionRowGrid = std::make_unique<TMillionRowGrid>();
    return *millionRowGrid;
}

void PaintScreen(benchmark::State& state, int RecNo) {
    auto& fixture = Grid();
    fixture.data.memEstoque.SetRecNo(RecNo);
    QImage screen(1366, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        fixture.grid->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["rows"] = fixture.grid->model()->rowCount();
}

void BM_PaintScreenAtTheTop(benchmark::State& state) {
    PaintScreen(state, 1);
}
void BM_PaintScreenAtTheEnd(benchmark::State& state) {
    PaintScreen(state, MillionRows);
}
BENCHMARK(BM_PaintScreenAtTheTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenAtTheEnd)->Unit(benchmark::kMillisecond);

// What EnableControls costs the grid at the end of a refresh: the view takes the new row count.
void BM_ShowTheWholeTable(benchmark::State& state) {
    auto& fixture = Grid();
    for (auto _ : state)
        fixture.grid->DataEvent(TDataEvent::deDataSetChange);
    state.counters["rows"] = fixture.grid->model()->rowCount();
}
BENCHMARK(BM_ShowTheWholeTable)->Unit(benchmark::kMillisecond);

// The toolkit's own way to sort and filter a grid, set beside the order the program keeps below the widgets (a list of
// row numbers over the table), over the same rows in the same run. The proxy reads every cell it compares through
// the model, as display text.
void BM_ProxySortFirst(benchmark::State& state, int Column) {
    auto& fixture = Grid();
    for (auto _ : state) {
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(fixture.grid->model());
        proxy.sort(Column, Qt::AscendingOrder);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK_CAPTURE(BM_ProxySortFirst, Description, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ProxySortFirst, Code, 0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProxyFilterFirst(benchmark::State& state) {
    auto& fixture = Grid();
    for (auto _ : state) {
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(fixture.grid->model());
        proxy.setFilterKeyColumn(1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setFilterFixedString(QStringLiteral("descricao longa 7"));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_ProxyFilterFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ViewSortFirst(benchmark::State& state, const char* FieldName) {
    auto& fixture = Grid();
    for (auto _ : state) {
        TStockView view(fixture.data.tables);
        view.Apply(TStockSort{FieldName, TSortDirection::Ascending}, {});
        state.PauseTiming();
        view.Apply(std::nullopt, {});
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_ViewSortFirst, Description, "descricao")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ViewSortFirst, Code, "codprod")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ViewFilterFirst(benchmark::State& state) {
    auto& fixture = Grid();
    for (auto _ : state) {
        TStockView view(fixture.data.tables);
        view.Apply(std::nullopt, {"descricao longa 7"});
        state.PauseTiming();
        view.Apply(std::nullopt, {});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ViewFilterFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    millionRowGrid.reset();
    return 0;
}
