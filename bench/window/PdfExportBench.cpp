// The PDF export at 10^4, 10^5 and 10^6 rows beside plain_pdf.cpp, a plain program that draws the same pages with the
// same PDF writer, in the same run: the export must take at most 1.5 times as long. Each reports its pages, the
// file's size and the peak memory the writing itself added (the table is built before the peak is reset); the export
// also reports the longest it went without telling its caller, which is how long a window would go unhandled, and
// how long the file took to close after its last page.
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen).
#include "GroceryRows.h"
#include "ProcessMemory.h"
#include "plain_pdf.h"
#include "stock/StockColumns.h"
#include "window/PdfExport.h"
#include "window/StockPages.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path BenchFile(const char* Name) {
    return std::filesystem::temp_directory_path() / ("oskavet-bench-" + std::to_string(getpid()) + Name);
}

void Report(benchmark::State& State, const std::filesystem::path& Path, long Before, int Pages) {
    State.counters["pages"] = Pages;
    State.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(Path)) / 1e6;
    State.counters["peak_MB"] = static_cast<double>(PeakKb() - Before) / 1024;
    std::filesystem::remove(Path);
}

// The grid's widths and colours, as the window shows them at 96 dots an inch, its totals and its letters.
TStockLook GridLook() {
    TStockLook look;
    auto& columns = look.Columns;
    columns.assign(12, {64, std::nullopt});
    columns[1].Pixels = 259;
    columns[2].Pixels = 39;
    columns[10].Pixels = columns[11].Pixels = 100;
    columns[5].Color = 0xFFFF00;
    columns[10].Color = 0xC0DCC0;
    columns[11].Color = 0xF0CAA6;
    look.Totals = {{"TOTAL VALOR DE CUSTO", 0, "", "1.234.567,89"}, {"TOTAL VALOR DE VENDA", 0, "", "2.345.678,90"}};
    look.FontFamily = QFontInfo(QFont(QStringLiteral("Tahoma"))).family().toStdString();
    return look;
}

void BM_ExportPdf(benchmark::State& State) {
    TGroceryRows rows(static_cast<int>(State.range(0)));
    const TTableCells cells(rows.tables.memEstoque, StockTableColumns());
    TPrintedReport report;
    report.RefreshEnded = QDateTime::currentDateTime();
    const TStockLook look = GridLook();
    const TPagesFor pagesFor = [&](const QPagedPaintDevice& Device) {
        return TStockPages(cells, look, report, Device);
    };
    const auto path = BenchFile(".pdf");
    ResetPeak();
    const long before = ResidentKb();
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{}, closing{};
    int pages = 0;
    for (auto _ : State)
        ExportPdf(path, pagesFor, [&](int Pages) {
            const auto now = std::chrono::steady_clock::now();
            // Told the last page twice: once drawn, and again once the file is closed.
            if (Pages == pages) closing = now - last;
            longest = std::max(longest, now - last);
            last = now;
            pages = Pages;
            return true;
        });
    State.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    State.counters["closing_ms"] = std::chrono::duration<double, std::milli>(closing).count();
    Report(State, path, before, pages);
}
BENCHMARK(BM_ExportPdf)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainPdf(benchmark::State& State) {
    const auto path = BenchFile("-plain.pdf");
    ResetPeak();
    const long before = ResidentKb();
    int pages = 0;
    for (auto _ : State)
        pages = PlainPdfWrite(path.c_str(), static_cast<int>(State.range(0)));
    Report(State, path, before, pages);
}
BENCHMARK(BM_PlainPdf)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    SetFormatSettings({",", "."});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
