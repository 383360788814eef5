#pragma once

#include "stock/PagePlan.h"
#include "stock/StockCells.h"
#include "stock/StockLook.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The summary per store as the first page shows it under the opening lines: its lines' cells (the title first) under
// StoreSummaryColumns, the total's last, and for the chart beside it each store's title and values at cost and at sale.
struct TPrintedSummary {
    std::vector<QStringList> Lines;
    QStringList Stores;
    std::vector<std::array<double, 2>> Values;
};

// What the pages tell beside the rows and the grid's look: when the refresh ended, on every page; on the first one
// the filter in force with its count of rows (empty: none) and the summary per store.
struct TPrintedReport {
    QDateTime RefreshEnded;
    QString Filter;
    std::optional<TPrintedSummary> Summary;
};

// The rows of a table laid out on the pages of a paged device (a printer or a PDF file): on each page a header with
// the title, the refresh's time and the page's number, the column titles and as many whole rows as fit, in the
// table's order, each cell in its column's width and alignment; a text too long for its column is cut with "…".
// The columns share the page as they share the grid, each its own colour as a light tint; the first page opens with
// the grand totals as the window shows them (caption and text) and the marks of the branches that could not be read.
class TStockPages {
public:
    // Lays the pages out for Device's page size and resolution as they stand, in Look's letters.
    TStockPages(const TTableCells& Cells, TStockLook Look, TPrintedReport Report, const QPagedPaintDevice& Device);

    int PageCount() const { return plan_.PageCount(); }

    // Draws the pages with Painter, begun on the device the pages were laid out for, a new page before each but
    // the first. Progress is told of each page drawn and answers false to stop; returns false when it stopped.
    bool Paint(QPagedPaintDevice& Device, QPainter& Painter, const std::function<bool(int Pages)>& Progress) const;

private:
    void FitColumns(const QFontMetricsF& Bold);
    void PaintPage(QPainter& Painter, int Page) const;
    double PaintHeader(QPainter& Painter, int Page) const;
    double PaintOpening(QPainter& Painter, double Top) const;
    double PaintTitles(QPainter& Painter, double Top) const;
    void PaintRows(QPainter& Painter, double Top, int First, int End) const;
    void PaintColumnLines(QPainter& Painter, double Top, double Bottom) const;
    // Text cut with "…" to Width in the body font, and its width.
    std::pair<QString, double> Fitted(const QString& Text, double Width) const;
    int OpeningLines() const;
    double SummaryHeight() const;
    double PaintSummary(QPainter& Painter, double Top) const;
    // The bars of the stores' values in Area, each with its value over it, drawn as shapes and text.
    void PaintSummaryChart(QPainter& Painter, const QRectF& Area) const;

    const TTableCells& cells_;
    TStockLook look_;
    TPrintedReport report_;
    // The opening's lines under the totals: the marks on single lines, then the filter.
    QStringList openingLines_;
    // The rows' letters: smaller than usual when every title would not fit the page's width otherwise.
    double bodyPoints_;
    QFont bodyFont_, boldFont_, headerFont_;
    QFontMetricsF body_;
    std::vector<double> lefts_, widths_;
    std::vector<bool> right_;
    // Advance of each Latin-1 letter in the body font: most cells are measured without shaping them.
    std::array<double, 256> advances_{};
    double pageWidth_ = 0, pageHeight_ = 0, point_ = 1;
    double rowHeight_ = 0, headerHeight_ = 0, lineHeight_ = 0, inset_ = 0;
    TPagePlan plan_;
};
