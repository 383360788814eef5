// "Comparar com exportação…" over a million rows in the real window, without stores: the window's own export of its
// rows is written, a tenth of the products then lose stock at Crato, and the file is set beside the grid. Prints for
// each step its time, the longest gap between two firings of a 1-ms timer in the window's thread (how long the window
// went without handling its events) and the peak memory the step added, beside a plain C program that reads the same
// file with the same CSV library (bench/stock/plain_csv.c), in the same run. Run it on the offscreen platform
// (QT_QPA_PLATFORM=offscreen).
//
//   window_compare [rows]

#include "../stock/GroceryRows.h"
#include "../stock/ProcessMemory.h"
#include "../stock/plain_csv.h"
#include "WindowStep.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "stock/CsvExport.h"
#include "stock/StockColumns.h"
#include "window/uEstoque.h"

#include <QCheckBox>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::stoi(argv[1]) : 1'000'000;
    return RunApplication(argc, argv, [&] {
        SetFormatSettings({",", "."});
        TForm1 form{TStoreSettings{}};
        TGroceryRows::Fill(form, rows, TGroceryRows::TOrder::Description);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("oskavet-bench-" + std::to_string(getpid()) + "-ontem.csv");
        ExportCsv(file, TTableCells(form.memEstoque, StockTableColumns(form.Branches())), FormatSettings(),
                  [](int) { return true; });
        for (int position = 0; position < rows; position += 10)
            form.memEstoque.SetNumber(position, *form.memEstoqueqt2, TFieldData{0, 0, {}});
        form.show();
        Application->ProcessMessages();
        std::printf("file_MB=%.1f\n", static_cast<double>(std::filesystem::file_size(file)) / 1e6);
        constexpr bool memory = true;
        WindowStep(
            "plain libcsv read", [&] { PlainCsvRead(file.c_str(), ';'); }, memory);
        WindowStep(
            "open comparison",
            [&] {
                form.OpenComparison(file);
                Application->ProcessMessages();
            },
            memory);
        form.ShowFilterBar();
        WindowStep(
            "filter Alterados", [&] { form.FilterBar1->ChangedCheck()->setChecked(true); }, memory);
        const auto& columns = form.DBGrid1->Columns();
        for (size_t column = 0; column < columns.size(); ++column)
            if (columns[column].Title == "DIF. ESTOQUE")
                WindowStep(
                    "sort DIF. ESTOQUE", [&] { form.TitleClick(static_cast<int>(column)); }, memory);
        WindowStep(
            "filter off", [&] { form.FilterBar1->ChangedCheck()->setChecked(false); }, memory);
        WindowStep(
            "close comparison", [&] { form.CloseComparison(); }, memory);
        std::filesystem::remove(file);
        return 0;
    });
}
