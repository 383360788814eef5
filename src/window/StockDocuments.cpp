#include "window/StockDocuments.h"

#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Graphics.h"
#include "stock/PagePlan.h"
#include "stock/StockColumns.h"

#include <QFontInfo>

namespace {

// Each column of the grid as it shows now: its width, its own colour as 0xRRGGBB, and the mark on its title.
struct TShownColumn {
    int Pixels = 0;
    std::optional<uint32_t> Color;
    QString Mark;
};

std::vector<TShownColumn> ShownColumns(const TDBGrid& Grid) {
    std::vector<TShownColumn> shown;
    const auto& columns = Grid.Columns();
    for (size_t column = 0; column < columns.size(); ++column) {
        const int index = static_cast<int>(column);
        std::optional<uint32_t> rgb;
        if (columns[column].Color) rgb = ColorToQColor(*columns[column].Color).rgb() & 0xFFFFFF;
        shown.push_back({Grid.columnWidth(index), rgb, Grid.TitleMark(index)});
    }
    return shown;
}

TPrintedSummary PrintedSummary(const TStoreSummary& Summary) {
    TPrintedSummary printed;
    const auto line = [&printed](const std::string& Title, const TStoreSummaryRow& Row) {
        QStringList cells{QString::fromStdString(Title)};
        for (const auto& cell : StoreSummaryCells(Row, FormatSettings()))
            cells << QString::fromStdString(cell);
        printed.Lines.push_back(cells);
    };
    const std::vector<std::string> titles = StoreSummaryTitles();
    for (size_t store = 0; store < Summary.Stores().size(); ++store) {
        const TStoreSummaryRow& row = Summary.Stores()[store];
        line(titles[store], row);
        printed.Stores << QString::fromStdString(titles[store]);
        printed.Values.push_back({static_cast<double>(row.Cost.Value()), static_cast<double>(row.Sale.Value())});
    }
    line(StoreSummaryTotalTitle, Summary.Total());
    return printed;
}

} // namespace

TStockDocumentFacts StockDocumentFacts(const TStockTables& Tables, const TStockView& View,
                                       const TRefreshSummary& Summary, std::time_t RefreshEnded,
                                       const std::string& CostText, const std::string& SaleText) {
    TStockDocumentFacts facts;
    facts.CostText = CostText;
    facts.SaleText = SaleText;
    facts.Cost = {CostTotalCaption, Summary.CostTotal, Tables.memEstoquevlEstPrecoCusuto->FieldName()};
    facts.Sale = {SaleTotalCaption, Summary.SaleTotal, Tables.memEstoquevlEstPrecoVenda->FieldName()};
    facts.RefreshEnded = RefreshEnded;
    facts.Filter = FilterText(View.Filter(), View.CountText(FormatSettings()));
    return facts;
}

std::vector<std::string> StoreSummaryTitles() {
    std::vector<std::string> titles;
    for (const char* field : TStoreSummary::StoreFields())
        titles.push_back(StockColumnTitle(field));
    return titles;
}

std::map<std::string, std::string> TitleMarks(const TDBGrid& Grid) {
    std::map<std::string, std::string> marks;
    const auto& columns = Grid.Columns();
    for (size_t column = 0; column < columns.size(); ++column)
        if (const QString mark = Grid.TitleMark(static_cast<int>(column)); !mark.isEmpty())
            marks[columns[column].FieldName] = mark.toStdString();
    return marks;
}

std::string UnreadBranchMark(const TUnreadBranch& Branch, const QTime& Time) {
    return Branch.Branch + ": não foi possível ler às " + Time.toString(QStringLiteral("HH:mm:ss")).toStdString() +
           "\n" + Branch.Reason;
}

TXlsxSheet StockXlsxSheet(const TDBGrid& Grid, const TStockDocumentFacts& Facts) {
    TXlsxSheet sheet;
    for (const auto& column : ShownColumns(Grid)) {
        sheet.Columns.push_back({column.Pixels, column.Color});
        if (!column.Mark.isEmpty()) sheet.Marks.push_back(column.Mark.toStdString());
    }
    sheet.Totals = {Facts.Cost, Facts.Sale};
    sheet.RefreshEnded = Facts.RefreshEnded;
    if (Facts.Summary) sheet.Summary = TSheetSummary{StoreSummaryTitles(), *Facts.Summary, Facts.Filter};
    return sheet;
}

TStockPages StockPagesOn(const TDBGrid& Grid, const TTableCells& Cells, const TStockDocumentFacts& Facts,
                         const QPagedPaintDevice& Device) {
    std::vector<TPrintedColumn> columns;
    TPrintedReport report;
    for (const auto& column : ShownColumns(Grid)) {
        columns.push_back({column.Pixels, column.Color});
        if (!column.Mark.isEmpty()) report.Marks << column.Mark;
    }
    report.RefreshEnded = QDateTime::fromSecsSinceEpoch(Facts.RefreshEnded);
    report.Totals = {{QString::fromStdString(Facts.Cost.Caption), QString::fromStdString(Facts.CostText)},
                     {QString::fromStdString(Facts.Sale.Caption), QString::fromStdString(Facts.SaleText)}};
    report.Filter = QString::fromStdString(Facts.Filter);
    if (Facts.Summary) report.Summary = PrintedSummary(*Facts.Summary);
    // The grid's own letters, as the system resolved them.
    const QFont font(QFontInfo(Grid.font()).family());
    return {Cells, std::move(columns), std::move(report), font, Device};
}
