// Sorting and filtering a million rows in the real window, without stores: prints for each step its time and the
// longest gap between two firings of a 1-ms timer in the window's thread (how long the window went without handling
// its events). Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen).
//
//   window_view [rows]

#include "../stock/GroceryRows.h"
#include "WindowStep.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

#include <QCheckBox>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::stoi(argv[1]) : 1'000'000;
    return RunApplication(argc, argv, [&] {
        SetFormatSettings({",", "."});
        TForm1 form{TStoreSettings{}};
        TGroceryRows::Fill(form, rows, TGroceryRows::TOrder::Description);
        form.show();
        Application->ProcessMessages();
        const auto& columns = form.DBGrid1->Columns();
        for (size_t column = 0; column < columns.size(); ++column) {
            const std::string name = columns[column].FieldName;
            WindowStep(("sort " + name).c_str(), [&] { form.TitleClick(static_cast<int>(column)); });
            WindowStep(("sort " + name + " reversed").c_str(), [&] { form.TitleClick(static_cast<int>(column)); });
        }
        WindowStep("store order", [&] { form.SortBy(-1, Qt::AscendingOrder); });
        form.ShowFilterBar();
        WindowStep("filter Sem estoque (first)", [&] { form.FilterBar1->NoStock()->setChecked(true); });
        WindowStep("filter Estoque negativo", [&] { form.FilterBar1->Negative()->setChecked(true); });
        WindowStep("filter off", [&] { form.FilterBar1->Negative()->setChecked(false); });
        WindowStep("filter Faltando em filial", [&] { form.FilterBar1->Missing()->setChecked(true); });
        form.FilterBar1->Missing()->setChecked(false);
        form.FilterBar1->NoStock()->setChecked(false);
        std::string typed;
        for (const char key : std::string("feijao")) {
            typed.push_back(key);
            WindowStep(("keystroke " + typed).c_str(),
                       [&] { form.FilterBar1->Edit()->setText(QString::fromStdString(typed)); });
        }
        WindowStep("sort descricao, filtered", [&] { form.SortBy(1, Qt::AscendingOrder); });
        form.CloseFilterBar();
        return 0;
    });
}
