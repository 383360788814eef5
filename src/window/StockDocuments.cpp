/*
 * Turns the stock window's state into what its documents take. The look comes from a grid, either
 * the window's own or a hidden one built for the purpose, and is joined with totals, filter text
 * and the refresh's time into TStockDocumentFacts. StockXlsxSheet and StockPagesOn then convert
 * those same facts for the workbook and for the pages, so both tell the same figures.
 */
#include "window/StockDocuments.h"

#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Graphics.h"
#include "stock/PagePlan.h"
#include "stock/StockColumns.h"
#include "window/StockWindowFont.h"

#include <QFontInfo>

namespace {

// The total goes into Lines only, while Stores and Values hold just the stores: four stores give
// five lines but four groups of bars. Titles is read by the store's index, so it must have a title
// for each store, in the same order.
TPrintedSummary PrintedSummary(const TStoreSummary& Summary) {
    TPrintedSummary printed;
    const auto line = [&printed](const std::string& Title, const TStoreSummaryRow& Row) {
        QStringList cells{QString::fromStdString(Title)};
        for (const auto& cell : StoreSummaryCells(Row, FormatSettings()))
            cells << QString::fromStdString(cell);
        printed.Lines.push_back(cells);
    };
    const std::vector<std::string>& titles = Summary.Titles();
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

// The field's name tells a document which column a total belongs under. The text is taken as
// given, not formatted again from the number, so a document repeats what the panel showed.
std::vector<TTotalLook> StockTotals(const TStockTables& Tables, const TRefreshSummary& Summary,
                                    const std::string& CostText, const std::string& SaleText) {
    return {{CostTotalCaption, Summary.CostTotal, Tables.memEstoquevlEstPrecoCusuto->FieldName(), CostText},
            {SaleTotalCaption, Summary.SaleTotal, Tables.memEstoquevlEstPrecoVenda->FieldName(), SaleText}};
}

TStockLook StockGridLook(const TDBGrid& Grid, std::vector<TTotalLook> Totals) {
    TStockLook look;
    const auto& columns = Grid.Columns();
    for (size_t column = 0; column < columns.size(); ++column) {
        const int index = static_cast<int>(column);
        std::optional<uint32_t> rgb;
        // QColor's rgb() carries the alpha in its top byte; the mask drops it, so opaque
        // 0xFFFF8000 becomes 0xFF8000. A column with no colour of its own keeps rgb empty, which
        // differs from black, 0.
        if (columns[column].Color) rgb = ColorToQColor(*columns[column].Color).rgb() & 0xFFFFFF;
        look.Columns.push_back(
            {Grid.columnWidth(index), rgb, columns[column].FieldName, Grid.TitleMark(index).toStdString()});
    }
    look.Totals = std::move(Totals);
    // The grid's own letters, as the system resolved them.
    look.FontFamily = QFontInfo(Grid.font()).family().toStdString();
    return look;
}

TStockLook HiddenGridLook(TStockTables& Tables, const std::map<std::string, std::string>& Marks,
                          std::vector<TTotalLook> Totals) {
    return HiddenGridLook(Tables.memEstoque, StockColumns(Tables.Branches()), Marks, std::move(Totals));
}

TStockLook HiddenGridLook(TDataSet& Table, const std::vector<TColumn>& Columns,
                          const std::map<std::string, std::string>& Marks, std::vector<TTotalLook> Totals) {
    // Declared first, the source outlives the grid bound to it.
    TDataSource source;
    source.SetDataSet(&Table);
    TDBGrid grid;
    // This grid has no parent to inherit a font from, so it is given the window's letters
    // explicitly.
    grid.setFont(StockWindowFont());
    grid.SetColumns(Columns);
    grid.SetDataSource(&source);
    // Marks are keyed by field name, so they are set once the columns carrying those fields are in
    // place.
    for (const auto& [field, mark] : Marks)
        grid.SetTitleMark(field, mark);
    return StockGridLook(grid, std::move(Totals));
}

// The difference is narrowed to double for the number, but its text is formatted from the long
// double before that narrowing.
std::vector<TTotalLook> ComparisonTotals(const TStockTables& Tables, const TStockComparison& Comparison) {
    const auto total = [](const char* Caption, long double Value, const TField* Under) {
        return TTotalLook{ComparisonTotalCaption(Caption), static_cast<double>(Value), Under->FieldName(),
                          DifferenceText(Value, FormatSettings())};
    };
    return {total(CostTotalCaption, Comparison.CostDifference(), Tables.memEstoquevlEstPrecoCusuto),
            total(SaleTotalCaption, Comparison.SaleDifference(), Tables.memEstoquevlEstPrecoVenda)};
}

std::string ComparisonFactsText(const TStockComparison& Comparison, const std::string& Filter) {
    std::string text = "Comparação: " + Comparison.CountsText();
    if (!Filter.empty()) text += "; " + Filter;
    return text;
}

// Summary is left empty here. A caller that wants the table per store sets it on the result;
// otherwise both the workbook and the pages go without one.
TStockDocumentFacts StockDocumentFacts(TStockLook Look, const TStockView& View, std::time_t RefreshEnded) {
    TStockDocumentFacts facts;
    facts.Look = std::move(Look);
    facts.RefreshEnded = RefreshEnded;
    facts.Filter = FilterText(View.Filter(), View.CountText(FormatSettings()));
    return facts;
}

std::vector<std::string> StoreSummaryTitles(const TStockBranches& Branches) {
    return TStoreSummary::StoreTitles(Branches);
}

// The line break parts the time from the reason, so a tooltip shows two lines; whatever needs a
// single line has to join them itself.
std::string UnreadBranchMark(const TUnreadBranch& Branch, const QTime& Time) {
    return Branch.Branch + ": não foi possível ler às " +
           Time.toString(QString::fromLatin1(TimeOfDayFormat)).toStdString() + "\n" + Branch.Reason;
}

TXlsxSheet StockXlsxSheet(const TStockDocumentFacts& Facts) {
    TXlsxSheet sheet;
    sheet.Look = Facts.Look;
    sheet.RefreshEnded = Facts.RefreshEnded;
    // The filter travels inside the summary, so a sheet without a summary carries no filter line
    // either, whereas StockPagesOn passes the filter on in both cases.
    if (Facts.Summary) sheet.Summary = TSheetSummary{Facts.Summary->Titles(), *Facts.Summary, Facts.Filter};
    return sheet;
}

// The pages keep a reference to Cells, not a copy, so Cells must outlive the returned object; a
// temporary would be gone before Paint reads it. The look and the report are handed over by value.
TStockPages StockPagesOn(const TTableCells& Cells, const TStockDocumentFacts& Facts, const QPagedPaintDevice& Device) {
    TPrintedReport report;
    report.RefreshEnded = QDateTime::fromSecsSinceEpoch(Facts.RefreshEnded);
    report.Filter = QString::fromStdString(Facts.Filter);
    if (Facts.Summary) report.Summary = PrintedSummary(*Facts.Summary);
    return {Cells, Facts.Look, std::move(report), Device};
}
