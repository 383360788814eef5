#pragma once

#include "stock/StoreSummary.h"

#include <QChartView>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QTableWidget;

// The bars of the stores' values at cost and at sale, each bar's value written over it in the user's number format:
// the chart's own labels know no thousands separator.
class TStoreSummaryChart : public QChartView {
    Q_OBJECT

public:
    explicit TStoreSummaryChart(QWidget* Parent = nullptr);
    // One group of bars per store, named by Titles.
    void Show(const TStoreSummary& Summary, const std::vector<std::string>& Titles);

protected:
    void drawForeground(QPainter* Painter, const QRectF& Rect) override;

private:
    std::vector<std::vector<double>> values_; // per bar set, per store
};

// "Resumo por loja": a line per store and the total, beside the chart of their values; while a filter is on, the
// line that tells it. It shows what the window hands it, and works nothing out.
class TStoreSummaryPanel : public QWidget {
    Q_OBJECT

public:
    explicit TStoreSummaryPanel(QWidget* Parent = nullptr);
    // Titles names the stores' lines, in the summary's order; Filter is the filter's line (empty: none).
    void Show(const TStoreSummary& Summary, const std::vector<std::string>& Titles, const std::string& Filter);

    QTableWidget* Table() const { return table_; }
    TStoreSummaryChart* Chart() const { return chart_; }
    QLabel* FilterLine() const { return filter_; }

private:
    void ShowLine(int Line, const std::string& Title, const TStoreSummaryRow& Row);

    QLabel* filter_;
    QTableWidget* table_;
    TStoreSummaryChart* chart_;
};

// The bar sets of the chart, in every place that draws it: the caption and colour (0xRRGGBB) of each.
struct TSummaryBars {
    const char* Caption;
    uint32_t Color;
};
inline constexpr TSummaryBars SummaryBars[] = {{"Valor de custo", 0xE07B39}, {"Valor de venda", 0x3C8D5A}};
