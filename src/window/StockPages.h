#pragma once

#include "stock/PagePlan.h"
#include "stock/StockCells.h"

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

// A column of the grid as the pages show it: its width on the screen, which the pages keep in proportion, and its
// own colour as 0xRRGGBB, which they print as a light tint.
struct TPrintedColumn {
    int Pixels = 0;
    std::optional<uint32_t> Color;
};

// The summary per store as the first page shows it under the opening lines: its lines' cells (the title first) under
// StoreSummaryColumns, the total's last, and for the chart beside it each store's title and values at cost and at sale.
struct TPrintedSummary {
    std::vector<QStringList> Lines;
    QStringList Stores;
    std::vector<std::array<double, 2>> Values;
};

// What the pages tell beside the rows: when the refresh ended, on every page; on the first one the grand totals
// as the window shows them (caption and value), the marks of the branches that could not be read and the filter
// in force with its count of rows (empty: none).
struct TPrintedReport {
    QDateTime RefreshEnded;
    std::vector<std::pair<QString, QString>> Totals;
    QStringList Marks;
    QString Filter;
    std::optional<TPrintedSummary> Summary;
};

// The rows of a table laid out on the pages of a paged device (a printer or a PDF file): on each page a header with
// the title, the refresh's time and the page's number, the column titles and as many whole rows as fit, in the
// table's order, each cell in its column's width and alignment; a text too long for its column is cut with "…".
class TStockPages {
public:
    // Lays the pages out for Device's page size and resolution as they stand.
    TStockPages(const TTableCells& Cells, std::vector<TPrintedColumn> Columns, TPrintedReport Report, const QFont& Font,
                const QPagedPaintDevice& Device);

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
    std::vector<TPrintedColumn> columns_;
    TPrintedReport report_;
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
