// "Comparar com exportação…" in the real window on stores fed in-process: the grid beside a file its own export wrote
// before the stores changed.
#include "WindowFixture.h"

#include "platform/vcl/Handlers.h"
#include "stock/StockColumns.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class ComparisonTest : public FedWindowTest {
protected:
    void SetUp() override {
        FedWindowTest::SetUp();
        fs::create_directories(Folder());
    }
    void TearDown() override { fs::remove_all(Folder()); }

    // The process id keeps test processes running side by side apart; tests within one process
    // share the path, which TearDown clears between them.
    static fs::path Folder() { return fs::temp_directory_path() / ("oskavet-compare-" + std::to_string(getpid())); }
    fs::path Earlier() const { return Folder() / "ontem.csv"; }

    // Last night: AÇÚCAR, ARROZ, CAFÉ, SAL. Since: Crato sold 3 of the sugar, SAL went and MILHO came in.
    void ExportEarlierThenChange() {
        stores.Load(Store::Central, {Product(10, "ARROZ", 3, 5, 4), Product(20, "AÇÚCAR", 2, 4, 3),
                                     Product(30, "CAFÉ", 7, 9, 7), Product(50, "SAL", 1, 2, 1)});
        // With Central's 2, the sugar totals 7 in the file and 4 after the second load.
        stores.Load(Store::Crato, {Stock(20, 5), Stock(30, 1)});
        Refresh();
        // The export needs the refreshed rows, and must be written before the next loads so that
        // the file keeps the old state.
        ASSERT_TRUE(form.Documents1->ExportCsvTo(QString::fromStdString(Earlier().string())));
        stores.Load(Store::Central, {Product(10, "ARROZ", 3, 5, 4), Product(20, "AÇÚCAR", 2, 4, 3),
                                     Product(30, "CAFÉ", 7, 9, 7), Product(60, "MILHO", 4, 3, 2)});
        stores.Load(Store::Crato, {Stock(20, 2), Stock(30, 1)});
        Refresh();
    }

    // Looked up at each call because opening and closing a comparison changes the columns; -1 when
    // no column has exactly this title.
    int ColumnOf(const std::string& Title) const {
        const auto& columns = form.DBGrid1->Columns();
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&Title](const TColumn& Column) { return Column.Title == Title; });
        return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
    }

    // The cells come in the order and selection the grid shows, so filters and sorts can be
    // checked through it.
    std::vector<std::string> Column(const std::string& Title) const {
        std::vector<std::string> cells;
        for (int row = 0; row < form.DBGrid1->model()->rowCount(); ++row)
            cells.push_back(Cell(row, ColumnOf(Title)));
        return cells;
    }

    using Texts = std::vector<std::string>;
};

TEST_F(ComparisonTest, TheGridShowsTheDifferencesTheNewAndTheGoneAndTheTotalsMoved) {
    ExportEarlierThenChange();
    EXPECT_FALSE(form.CloseCompareAction->isEnabled());
    ASSERT_TRUE(form.CompareAction->isEnabled());
    form.OpenComparison(Earlier());
    EXPECT_EQ(form.DBGrid1->Columns().size(), ComparisonColumns(form.Branches()).size());
    EXPECT_EQ(Column("DESCRIÇÃO"), (Texts{"AÇÚCAR", "ARROZ", "CAFÉ", "MILHO"}));
    // Sugar is 2 - 5 and coffee 1 - 1. The cell is empty for rice and corn, which Crato has in
    // neither state.
    EXPECT_EQ(Column("DIF. CRATO"), (Texts{"-03", "", "00", ""}));
    // Over all stores sugar is 4 - 7 and coffee 8 - 8; corn, absent from the file, counts as 4 -
    // 0.
    EXPECT_EQ(Column("DIF. ESTOQUE"), (Texts{"-03", "00", "00", "04"}));
    EXPECT_EQ(Column("SITUAÇÃO"), (Texts{"alterado", "", "", "novo"}));
    // SAL is no longer in the stores: listed below the grid with the file's row.
    ASSERT_FALSE(form.GonePanel1->isHidden());
    ASSERT_EQ(form.GonePanel1->Rows().RecordCount(), 1);
    EXPECT_EQ(form.GonePanel1->Grid()->model()->index(0, 1).data().toString(), QStringLiteral("SAL"));
    // The grand totals at sale price: 3 × 4 of sugar fewer, 1 × 2 of salt gone, 4 × 3 of corn come.
    EXPECT_EQ(form.Label7->Caption(), "dif. -2,00");
    // Taking the last argument of Product instead of the sale price gives the same sum: -3 × 3 - 1
    // × 1 + 4 × 2 = -2.
    EXPECT_EQ(form.Label6->Caption(), "dif. -2,00");
    EXPECT_EQ(form.Label8->Caption(), "1 alterado, 1 novo, 1 saiu desde \"" + Earlier().string() + "\"");
    EXPECT_TRUE(form.CloseCompareAction->isEnabled());

    // "Alterados" and a sort by a difference work as the other filters and sorts do.
    QTest::keyClick(form.DBGrid1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(form.FilterBar1->ChangedCheck()->isHidden());
    form.FilterBar1->ChangedCheck()->click();
    // The filter keeps new products as well as altered ones.
    EXPECT_EQ(Column("DESCRIÇÃO"), (Texts{"AÇÚCAR", "MILHO"}));
    EXPECT_EQ(form.FilterBar1->Counts(), "2 de 4 produtos");
    form.SortBy(ColumnOf("DIF. ESTOQUE"), Qt::DescendingOrder);
    EXPECT_EQ(Column("DESCRIÇÃO"), (Texts{"MILHO", "AÇÚCAR"}));

    // The export carries the differences and the gone product as a row of its own.
    const fs::path file = Folder() / "mudou.csv";
    ASSERT_TRUE(form.Documents1->ExportCsvTo(QString::fromStdString(file.string())));
    // Binary, so that the line ends are read as written and "\r\n" can be looked for below.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    // The header, the two rows the filter left, and the gone salt.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4) << written;
    EXPECT_NE(written.find("DIF. ESTOQUE"), std::string::npos) << written;
    EXPECT_NE(written.find("50;SAL;UN"), std::string::npos) << written;
    // The situation is the last column, so the word stands right before the line end.
    EXPECT_NE(written.find(";saiu\r\n"), std::string::npos) << written;

    // Closed, the grid is as designed again, without the filter and the sort that went with the comparison.
    form.CloseComparison();
    EXPECT_EQ(form.DBGrid1->Columns().size(), StockColumns(form.Branches()).size());
    EXPECT_TRUE(form.FilterBar1->ChangedCheck()->isHidden());
    EXPECT_EQ(Column("DESCRIÇÃO"), (Texts{"AÇÚCAR", "ARROZ", "CAFÉ", "MILHO"}));
    EXPECT_EQ(form.DBGrid1->SortMarkColumn(), -1);
    EXPECT_TRUE(form.GonePanel1->isHidden());
    EXPECT_TRUE(form.Label8->isHidden());
    EXPECT_FALSE(form.CloseCompareAction->isEnabled());
}

TEST_F(ComparisonTest, ARefreshComparesTheNewRowsWithTheSameFile) {
    ExportEarlierThenChange();
    form.OpenComparison(Earlier());
    // Crato's sugar is back at the file's 5, so its difference and its mark vanish. Central is not
    // loaded again: corn stays new and salt stays gone.
    stores.Load(Store::Crato, {Stock(20, 5), Stock(30, 1)});
    Refresh();
    EXPECT_EQ(Column("DIF. CRATO"), (Texts{"00", "", "00", ""}));
    EXPECT_EQ(Column("SITUAÇÃO"), (Texts{"", "", "", "novo"}));
    EXPECT_EQ(form.Label8->Caption(), "0 alterados, 1 novo, 1 saiu desde \"" + Earlier().string() + "\"");
}

TEST_F(ComparisonTest, AFileThatCannotServeIsToldAndTheGridStaysAsItWas) {
    ExportEarlierThenChange();
    std::ofstream(Earlier(), std::ios::binary) << "CÓDIGO;DESCRIÇÃO\r\n";
    // The file dialog is modal and trigger returns only after it closes, so the answer has to come
    // from a timer started beforehand.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks that find no file dialog in front do nothing; the message box that follows is left
        // to answerer.
        if (!dialog) return;
        dialog->setDirectory(QString::fromStdString(Folder().string()));
        // This is the name edit of Qt's own dialog, which a native one would not have.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("ontem.csv"));
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answer.start(10);
    form.CompareAction->trigger();
    // Asserted before the box is indexed, and exactly one, so the failure is told once.
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].Text.toStdString(),
              "O arquivo \"" + Earlier().string() +
                  "\" é uma exportação de outras colunas ou de outras filiais (linha 1): falta a coluna 3, UND.");
    EXPECT_EQ(form.DBGrid1->Columns().size(), StockColumns(form.Branches()).size());
    EXPECT_EQ(form.Comparison(), nullptr);
    EXPECT_TRUE(form.GonePanel1->isHidden());
    EXPECT_FALSE(form.CloseCompareAction->isEnabled());
}

TEST_F(ComparisonTest, BeforeARefreshThereIsNothingToCompare) {
    // No Refresh has run in this test, so the grid has no rows yet; the tool tip gives that as the
    // reason.
    EXPECT_FALSE(form.CompareAction->isEnabled());
    EXPECT_EQ(form.CompareAction->toolTip().toStdString(), CompareNeedsRowsText);
}

} // namespace
