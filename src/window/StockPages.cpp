/*
 * Lays out the stock's rows on pages and draws them. The constructor does the measuring for one
 * device: letter size, row height, column widths, and the plan of how many rows a page holds.
 * Paint then walks the pages, and PaintPage goes down each one, passing a running top from the
 * header to the opening (first page only), the column titles and the rows. The device painted on
 * must keep the page and resolution that the constructor measured, since the positions are in its
 * units.
 */
#include "window/StockPages.h"

#include "stock/StoreSummary.h"
#include "window/StoreSummaryPanel.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double BodyPoints = 7.5;
constexpr double HeaderPoints = 11;
constexpr double MarginPoints = 6;
const QColor TitleFill(0xE8, 0xE8, 0xE8);
const QColor LineColor(0xB0, 0xB0, 0xB0);

QFont Sized(QFont Font, double Points, bool Bold) {
    Font.setPointSizeF(Points);
    Font.setBold(Bold);
    // The same letters at the same place whatever the device: the PDF's text is what the page shows.
    Font.setHintingPreference(QFont::PreferNoHinting);
    return Font;
}

QColor Tint(uint32_t Color) {
    return QColor::fromRgb(LightTint(Color));
}

QFont Letters(const TStockLook& Look) {
    return QFont(QString::fromStdString(Look.FontFamily));
}

// The size of the rows' letters: the usual one, or, for a list of many stores whose titles would not fit the page's
// width in it, the one that makes them fit (in steps of a quarter point), so that no column is cut.
double BodyPointsOn(const TStockLook& Look, const std::vector<std::string>& Titles, const QPagedPaintDevice& Device) {
    // Measured in bold, as the titles are printed, and at the usual size. The three insets kept
    // aside for each title match what FitColumns adds to it.
    const QFontMetricsF bold(Sized(Letters(Look), BodyPoints, true), &Device);
    const double inset = 2 * Device.logicalDpiY() / 72.0;
    double letters = 0;
    for (const auto& title : Titles)
        letters += bold.horizontalAdvance(QString::fromStdString(title));
    const double room = Device.width() - 3 * inset * static_cast<double>(Titles.size());
    if (letters <= room) return BodyPoints;
    // Letters shrink with the size while the insets stay. With room 900 and letters 1040, 7.5 *
    // 900 / 1040 is about 6.49, which goes down to 6.25; rounding up could make the titles too
    // wide again.
    return std::floor(BodyPoints * room / letters * 4) / 4;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here: look_ has
// to be declared before bodyPoints_, which reads it, and bodyPoints_ before the fonts, and
// bodyFont_ before body_.
TStockPages::TStockPages(const TTableCells& Cells, TStockLook Look, TPrintedReport Report,
                         const QPagedPaintDevice& Device)
    : cells_(Cells), look_(std::move(Look)), report_(std::move(Report)),
      bodyPoints_(BodyPointsOn(look_, Cells.Titles(), Device)), bodyFont_(Sized(Letters(look_), bodyPoints_, false)),
      boldFont_(Sized(Letters(look_), bodyPoints_, true)), headerFont_(Sized(Letters(look_), HeaderPoints, true)),
      body_(bodyFont_, &Device) {
    // The painter draws in device units, from the top left of the page's printable area.
    point_ = Device.logicalDpiY() / 72.0;
    pageWidth_ = Device.width();
    pageHeight_ = Device.height();
    const QFontMetricsF bold(boldFont_, &Device), header(headerFont_, &Device);
    // The widths of the 256 Latin-1 letters, measured once so that Fitted can add up a cell's
    // width rather than measure each text. They belong to the regular body font and do not hold
    // for bold text.
    for (int letter = 0; letter < 256; ++letter)
        advances_[static_cast<size_t>(letter)] = body_.horizontalAdvance(QChar(letter));
    // The title row is as high as the others but bold, so the taller of the two fonts decides.
    rowHeight_ = std::ceil(std::max(body_.height(), bold.height()) * 1.3);
    lineHeight_ = rowHeight_;
    headerHeight_ = std::ceil(header.height() * 1.2 + MarginPoints * point_);
    inset_ = 2 * point_;

    // Needs pageWidth_ and inset_, set above.
    FitColumns(bold);
    for (size_t column = 0; column < look_.Columns.size(); ++column) {
        // A column without a field is aligned left. The cells' fields and titles and the look's
        // columns are read by one index, so they must have the same order, and there must be a
        // field and a title for each column of the look.
        const TField* field = cells_.Fields()[column];
        right_.push_back(field && field->Alignment() == TAlignment::taRightJustify);
    }

    // The line break in a mark becomes a dash, because each opening line is counted and drawn as
    // one line.
    for (const std::string& mark : look_.Marks())
        openingLines_ << QString::fromStdString(mark).replace(QLatin1Char('\n'), QStringLiteral(" — "));
    if (!report_.Filter.isEmpty()) openingLines_ << report_.Filter;
    // The header and the title row take their height from each page, the opening only from the
    // first. With an area of 1000, rows of 30, five opening lines and no summary, a later page
    // holds 33 rows, and the first (1000 - 5.5 * 30) / 30, cut to 27. At least one row is planned
    // for a page, however little room is left.
    const double rowsArea = pageHeight_ - headerHeight_ - rowHeight_;
    const double openingArea = (OpeningLines() + 0.5) * lineHeight_ + SummaryHeight();
    plan_.Rows = cells_.RowCount();
    plan_.PageRows = std::max(1, static_cast<int>(rowsArea / rowHeight_));
    plan_.FirstPageRows = std::max(1, static_cast<int>((rowsArea - openingArea) / rowHeight_));
}

// The columns share the page's width as they share the grid's, each at least as wide as its title: what a title
// needs beyond its share comes from the columns with room to spare, in proportion to their room.
void TStockPages::FitColumns(const QFontMetricsF& Bold) {
    const int pixels = std::accumulate(look_.Columns.begin(), look_.Columns.end(), 0,
                                       [](int Sum, const TColumnLook& Column) { return Sum + Column.Pixels; });
    std::vector<double> needs;
    // excess starts at minus the page's width, so after the loop it tells how far the columns
    // overrun the page; room is what they have beyond their titles. On a page of 100 with shares
    // 10 and 90 and needs 30 and 40, the widths start as 30 and 90: excess is 20 and room 50, all
    // of it in the second column, which shrinks to 70.
    double excess = -pageWidth_, room = 0;
    const auto& titles = cells_.Titles();
    for (size_t column = 0; column < look_.Columns.size(); ++column) {
        // When the grid's widths add up to zero, the divisor becomes 1, the shares are zero and
        // each column takes what its title needs.
        const double share = pageWidth_ * look_.Columns[column].Pixels / std::max(pixels, 1);
        const double need = Bold.horizontalAdvance(QString::fromStdString(titles[column])) + 3 * inset_;
        needs.push_back(need);
        widths_.push_back(std::max(share, need));
        excess += widths_.back();
        room += widths_.back() - need;
    }
    // With room at least as large as excess, no column gives up more than its own room, so none
    // goes under its title's need; room is also above zero for the division.
    if (excess > 0 && room >= excess) {
        for (size_t column = 0; column < widths_.size(); ++column)
            widths_[column] -= excess * (widths_[column] - needs[column]) / room;
    } else if (excess > 0) {
        // Not even the titles fit: every column in proportion to its title, the titles cut.
        const double needed = std::accumulate(needs.begin(), needs.end(), 0.0);
        // On a page of 100, needs of 80 and 120 become widths of 40 and 60.
        for (size_t column = 0; column < widths_.size(); ++column)
            widths_[column] = pageWidth_ * needs[column] / needed;
    }
    double left = 0;
    for (const double width : widths_) {
        lefts_.push_back(left);
        left += width;
    }
}

// Leaves out the summary, whose height SummaryHeight tells.
int TStockPages::OpeningLines() const {
    return static_cast<int>(look_.Totals.size() + static_cast<size_t>(openingLines_.size()));
}

// The device starts with its first page open, so a new one is asked for only between pages, and no
// blank page follows the last. Progress hears of a page after it is drawn; when it answers false,
// even on the last page, the document counts as stopped and the caller discards it.
bool TStockPages::Paint(QPagedPaintDevice& Device, QPainter& Painter,
                        const std::function<bool(int Pages)>& Progress) const {
    const int pages = PageCount();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) Device.newPage();
        PaintPage(Painter, page);
        if (!Progress(page)) return false;
    }
    return true;
}

void TStockPages::PaintPage(QPainter& Painter, int Page) const {
    double top = PaintHeader(Painter, Page);
    if (Page == 1) top = PaintOpening(Painter, top);
    const double rowsTop = PaintTitles(Painter, top);
    // end is one past the page's last row, so end - first is the number of rows. The tints go down
    // first, the texts over them, and the column lines last, from the top of the titles to the
    // bottom of the rows.
    const auto [first, end] = plan_.RowsOf(Page);
    const double bottom = rowsTop + (end - first) * rowHeight_;
    for (size_t column = 0; column < look_.Columns.size(); ++column)
        if (const auto& color = look_.Columns[column].Color)
            Painter.fillRect(QRectF(lefts_[column], rowsTop, widths_[column], bottom - rowsTop), Tint(*color));
    PaintRows(Painter, rowsTop, first, end);
    PaintColumnLines(Painter, top, bottom);
}

// The title, the time and the page number share one rectangle, at its left, centre and right. The
// height returned includes the margin under the line, where the next part starts.
double TStockPages::PaintHeader(QPainter& Painter, int Page) const {
    Painter.setFont(headerFont_);
    Painter.setPen(Qt::black);
    const QRectF line(0, 0, pageWidth_, headerHeight_ - MarginPoints * point_);
    Painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(PrintedTitle));
    Painter.setFont(bodyFont_);
    // The quotes keep "às" as plain text in the format, where a bare s would stand for seconds.
    const QString ended =
        QStringLiteral("Atualizado em ") + report_.RefreshEnded.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm:ss"));
    Painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, ended);
    Painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(PageNumberText(Page, PageCount(), FormatSettings())));
    Painter.setPen(QPen(Qt::black, 0.5 * point_));
    Painter.drawLine(QPointF(0, line.bottom()), QPointF(pageWidth_, line.bottom()));
    return headerHeight_;
}

double TStockPages::PaintOpening(QPainter& Painter, double Top) const {
    Painter.setPen(Qt::black);
    // Under the third column's right edge, as on the window's panel, unless the columns are narrow (many stores):
    // then past the longest caption.
    const QFontMetricsF bold(boldFont_, Painter.device());
    // With fewer than three columns, a third of the page's width stands in. The loop below then
    // widens this for the longest caption and value together, with two insets between them, so
    // that no value runs into its caption.
    double valueRight = lefts_.size() > 2 ? lefts_[2] + widths_[2] : pageWidth_ / 3;
    for (const auto& total : look_.Totals)
        valueRight = std::max(valueRight, bold.horizontalAdvance(QString::fromStdString(total.Caption)) + 2 * inset_ +
                                              body_.horizontalAdvance(QString::fromStdString(total.Text)));
    for (const auto& total : look_.Totals) {
        const QRectF line(0, Top, pageWidth_, lineHeight_);
        Painter.setFont(boldFont_);
        Painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(total.Caption));
        Painter.setFont(bodyFont_);
        Painter.drawText(QRectF(0, Top, valueRight, lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(total.Text));
        Top += lineHeight_;
    }
    Painter.setFont(bodyFont_);
    for (const QString& text : openingLines_) {
        Painter.drawText(QRectF(0, Top, pageWidth_, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                         Fitted(text, pageWidth_).first);
        Top += lineHeight_;
    }
    // The heights here must agree with openingArea in the constructor: the opening lines, half a
    // line, the summary without its gap, and half a line below. If this grew alone, the first
    // page's last rows would run off the page.
    Top = PaintSummary(Painter, Top + (report_.Summary ? lineHeight_ / 2 : 0));
    return Top + (OpeningLines() > 0 ? lineHeight_ / 2 : 0);
}

// The summary's table (its titles and a line per store and the total) and the chart beside it, as tall as ten
// lines, under half a line's gap.
double TStockPages::SummaryHeight() const {
    if (!report_.Summary) return 0;
    // Four stores and the total make five lines, six with the titles, so the ten lines of the
    // chart decide and the height is 10.5 lines. Twelve stores make fourteen, and 14.5.
    return std::max(static_cast<double>(report_.Summary->Lines.size() + 1), 10.0) * lineHeight_ + lineHeight_ / 2;
}

double TStockPages::PaintSummary(QPainter& Painter, double Top) const {
    if (!report_.Summary) return Top;
    const TPrintedSummary& summary = *report_.Summary;
    const QFontMetricsF bold(boldFont_, Painter.device());
    std::vector<double> widths;
    widths.reserve(StoreSummaryColumns.size());
    for (const char* title : StoreSummaryColumns)
        widths.push_back(bold.horizontalAdvance(QString::fromUtf8(title)) + 3 * inset_);
    // Each column is as wide as its widest cell in bold, the face of the titles and the total.
    // Cells past the last title are neither measured nor drawn.
    for (const QStringList& line : summary.Lines)
        for (qsizetype column = 0; column < line.size() && column < static_cast<qsizetype>(widths.size()); ++column)
            widths[static_cast<size_t>(column)] =
                std::max(widths[static_cast<size_t>(column)], bold.horizontalAdvance(line[column]) + 3 * inset_);
    const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
    Painter.fillRect(QRectF(0, Top, tableWidth, lineHeight_), TitleFill);
    const auto paintLine = [&](const QStringList& Cells, double LineTop, bool Bold) {
        Painter.setFont(Bold ? boldFont_ : bodyFont_);
        double left = 0;
        for (qsizetype column = 0; column < Cells.size() && column < static_cast<qsizetype>(widths.size()); ++column) {
            const double width = widths[static_cast<size_t>(column)];
            const Qt::Alignment side = (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            Painter.drawText(QRectF(left + inset_, LineTop, width - 2 * inset_, lineHeight_),
                             static_cast<int>(side.toInt()), Cells[column]);
            left += width;
        }
    };
    Painter.setPen(Qt::black);
    QStringList titles;
    for (const char* title : StoreSummaryColumns)
        titles << QString::fromUtf8(title);
    paintLine(titles, Top, true);
    double lineTop = Top + lineHeight_;
    // The last line is the total, which PrintedSummary puts there, and is printed in bold.
    for (size_t line = 0; line < summary.Lines.size(); ++line, lineTop += lineHeight_)
        paintLine(summary.Lines[line], lineTop, line + 1 == summary.Lines.size());
    Painter.setPen(QPen(LineColor, 0.3 * point_));
    Painter.drawLine(QPointF(0, Top + lineHeight_), QPointF(tableWidth, Top + lineHeight_));
    // lineTop now stands below the last line, so one line up is the rule over the total.
    Painter.drawLine(QPointF(0, lineTop - lineHeight_), QPointF(tableWidth, lineTop - lineHeight_));
    // The gap is taken off, because PaintOpening has already moved down by it.
    const double height = SummaryHeight() - lineHeight_ / 2;
    const double chartLeft = tableWidth + 6 * point_;
    // The chart takes what is left beside the table, up to 400 points.
    PaintSummaryChart(Painter, QRectF(chartLeft, Top, std::min(pageWidth_ - chartLeft, 100 * point_ * 4), height));
    return Top + height;
}

void TStockPages::PaintSummaryChart(QPainter& Painter, const QRectF& Area) const {
    const TPrintedSummary& summary = *report_.Summary;
    double top = 0;
    for (const auto& values : summary.Values)
        top = std::max({top, values[0], values[1]});
    // With no value above zero, 1 keeps the division below valid and the bars have no height.
    if (!(top > 0)) top = 1;
    // A line at the top for the legend, one at the bottom for the stores' titles, two over the bars for their values.
    const double legendBottom = Area.top() + lineHeight_;
    const double base = Area.bottom() - lineHeight_;
    const double barsTop = legendBottom + 2 * lineHeight_;
    const double group = Area.width() / static_cast<double>(std::max<qsizetype>(summary.Stores.size(), 1));
    // Two bars of 0.35 leave 0.15 of the group on each side: in a group 100 wide they stand from
    // 15 to 50 and from 50 to 85.
    const double bar = group * 0.35;
    Painter.setFont(bodyFont_);
    double legendLeft = Area.left();
    for (const auto& [caption, color] : SummaryBars) {
        const QString text = QString::fromUtf8(caption);
        Painter.fillRect(QRectF(legendLeft, Area.top() + lineHeight_ / 4, lineHeight_ / 2, lineHeight_ / 2),
                         QColor::fromRgb(color));
        Painter.setPen(Qt::black);
        Painter.drawText(QRectF(legendLeft + lineHeight_, Area.top(), Area.width(), lineHeight_),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        // One line height covers the colour square and its gap, the other parts this caption from
        // the next square.
        legendLeft += lineHeight_ * 2 + body_.horizontalAdvance(text);
    }
    // Every bar first, then the texts: a bar painted after its neighbour's value would cover part of it.
    const auto shapeOf = [&](qsizetype Store, size_t Set) {
        const double groupLeft = Area.left() + group * static_cast<double>(Store);
        const double value = summary.Values[static_cast<size_t>(Store)][Set];
        // Heights are in proportion to the largest value: with a top of 200, a value of 50 fills a
        // quarter of the space. A negative value gets no bar, though its text is still drawn.
        const double height = std::max(0.0, value) / top * (base - barsTop);
        return QRectF(groupLeft + group * 0.15 + bar * static_cast<double>(Set), base - height, bar, height);
    };
    for (qsizetype store = 0; store < summary.Stores.size(); ++store) {
        for (size_t set = 0; set < 2; ++set) {
            QPainterPath path;
            path.addRect(shapeOf(store, set));
            Painter.fillPath(path, QColor::fromRgb(SummaryBars[set].Color));
        }
    }
    Painter.setPen(Qt::black);
    for (qsizetype store = 0; store < summary.Stores.size(); ++store) {
        for (size_t set = 0; set < 2; ++set) {
            // The values stand over their bars, the second a line higher, so that neighbours never overlap. They are
            // the table's own texts of the two values, its last two columns.
            const QRectF shape = shapeOf(store, set);
            const QStringList& line = summary.Lines[static_cast<size_t>(store)];
            // In a line of five cells, set 0 takes cell 3 and set 1 cell 4. The line must
            // therefore end with the cost and then the sale, the order of Values.
            const QString text = line[line.size() - 2 + static_cast<qsizetype>(set)];
            // The tallest bar reaches barsTop, and its second text then starts two lines higher,
            // just at legendBottom, so the texts stay clear of the legend.
            const double textTop = shape.top() - lineHeight_ * static_cast<double>(set + 1);
            Painter.drawText(QRectF(shape.center().x() - group / 2, textTop, group, lineHeight_),
                             Qt::AlignHCenter | Qt::AlignBottom, text);
        }
        // A title wider than its group (many stores) is cut with "…" rather than run into its neighbours'.
        const double groupLeft = Area.left() + group * static_cast<double>(store);
        Painter.drawText(QRectF(groupLeft, base, group, lineHeight_), Qt::AlignHCenter | Qt::AlignVCenter,
                         Fitted(summary.Stores[store], group - inset_).first);
    }
    Painter.setPen(QPen(Qt::black, 0.5 * point_));
    Painter.drawLine(QPointF(Area.left(), base), QPointF(Area.right(), base));
}

double TStockPages::PaintTitles(QPainter& Painter, double Top) const {
    // The fill ends at the last column's right edge, which may fall short of the page's; without
    // columns it has no width.
    Painter.fillRect(QRectF(0, Top, lefts_.empty() ? 0 : lefts_.back() + widths_.back(), rowHeight_), TitleFill);
    Painter.setFont(boldFont_);
    Painter.setPen(Qt::black);
    const QFontMetricsF bold(boldFont_, Painter.device());
    const auto& titles = cells_.Titles();
    for (size_t column = 0; column < look_.Columns.size(); ++column) {
        const double width = widths_[column] - 2 * inset_;
        // Cut with the bold font's own measures: Fitted knows only the regular letters and would
        // let a title that is too wide pass.
        const QString title = bold.elidedText(QString::fromStdString(titles[column]), Qt::ElideRight, width);
        Painter.drawText(QRectF(lefts_[column] + inset_, Top, width, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                         title);
    }
    return Top + rowHeight_;
}

void TStockPages::PaintRows(QPainter& Painter, double Top, int First, int End) const {
    Painter.setFont(bodyFont_);
    Painter.setPen(Qt::black);
    // Text drawn at a point has its baseline there, so this centres the letters' height in the
    // row: with a row of 30, a height of 22 and an ascent of 17, the baseline is 4 + 17 = 21 below
    // the row's top.
    const double baseline = (rowHeight_ - body_.height()) / 2 + body_.ascent();
    // One vector serves all the rows, so its storage can be used again from one to the next.
    std::vector<std::string> cells;
    // A row deleted from the grid while the pages are drawn ends the list sooner rather than read past its end.
    End = std::min(End, cells_.RowCount() + 1);
    // Row numbers count from 1 and End is left out: with 10 rows, End is at most 11 and row 10 the
    // last drawn.
    for (int recNo = First; recNo < End; ++recNo, Top += rowHeight_) {
        cells_.Row(recNo, FormatSettings(), cells);
        for (size_t column = 0; column < look_.Columns.size(); ++column) {
            if (cells[column].empty()) continue;
            const double width = widths_[column] - 2 * inset_;
            // Text drawn at a point is not clipped to its column, so it is cut first; the width
            // that comes back places a right-aligned text without measuring it again.
            const auto [text, textWidth] = Fitted(QString::fromStdString(cells[column]), width);
            double x = lefts_[column] + inset_;
            if (right_[column]) x += width - textWidth;
            Painter.drawText(QPointF(x, Top + baseline), text);
        }
    }
}

void TStockPages::PaintColumnLines(QPainter& Painter, double Top, double Bottom) const {
    Painter.setPen(QPen(LineColor, 0.3 * point_));
    // Starts at the second column, so lines stand only between columns and not at the left edge.
    for (size_t column = 1; column < look_.Columns.size(); ++column)
        Painter.drawLine(QPointF(lefts_[column], Top), QPointF(lefts_[column], Bottom));
    Painter.drawLine(QPointF(0, Top + rowHeight_), QPointF(pageWidth_, Top + rowHeight_));
}

// Returns the text, cut with "…" when wider than Width, and the width it takes in the body font.
// Most of the work is saved by adding up the letters' known widths; the font measures the text
// only when that sum is not clearly small enough.
std::pair<QString, double> TStockPages::Fitted(const QString& Text, double Width) const {
    double advance = 0;
    for (const QChar letter : Text) {
        if (letter.unicode() > 0xFF) {
            // A letter outside Latin-1, such as the dash in a mark, has no entry in the table; a
            // sum past Width sends the text to the full measure.
            advance = Width + 1;
            break;
        }
        advance += advances_[letter.unicode()];
    }
    // Kerning may make a text a little wider than its letters: only a clear fit skips the measure.
    if (advance <= Width - point_) return {Text, advance};
    QString fitted = body_.elidedText(Text, Qt::ElideRight, Width);
    // Measured after the cut, since the text may now be shorter, and before fitted is moved away.
    const double width = body_.horizontalAdvance(fitted);
    return {std::move(fitted), width};
}
