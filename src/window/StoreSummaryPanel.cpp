#include "window/StoreSummaryPanel.h"

#include "platform/sysutils/SysUtils.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr int PanelHeight = 190;
// What the panel's title line and margins take of its height.
constexpr int TitleRoom = 30;
// The bars of a group take this much of their category, shared among the sets, as the series draws them.
constexpr double GroupWidth = 0.5;

QString Text(const std::string& Utf8) {
    return QString::fromStdString(Utf8);
}

} // namespace

TStoreSummaryChart::TStoreSummaryChart(QWidget* Parent) : QChartView(Parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    chart()->setBackgroundRoundness(0);
}

void TStoreSummaryChart::Show(const TStoreSummary& Summary, const std::vector<std::string>& Titles) {
    QChart* chart = this->chart();
    chart->removeAllSeries();
    // The chart hands a removed axis back to its caller, where a removed series it deletes itself.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    values_.assign(std::size(SummaryBars), {});
    auto* series = new QBarSeries;
    series->setBarWidth(GroupWidth);
    double top = 0;
    for (size_t set = 0; set < std::size(SummaryBars); ++set) {
        auto* bars = new QBarSet(QString::fromUtf8(SummaryBars[set].Caption));
        bars->setColor(QColor::fromRgb(SummaryBars[set].Color));
        bars->setBorderColor(bars->color());
        for (const auto& store : Summary.Stores()) {
            const auto& total = set == 0 ? store.Cost : store.Sale;
            const auto value = static_cast<double>(total.Value());
            values_[set].push_back(value);
            *bars << value;
            top = std::max(top, value);
        }
        series->append(bars);
    }
    chart->addSeries(series);
    auto* stores = new QBarCategoryAxis;
    for (const auto& title : Titles)
        stores->append(Text(title));
    chart->addAxis(stores, Qt::AlignBottom);
    series->attachAxis(stores);
    auto* values = new QValueAxis;
    // Room above the highest bar for its value.
    values->setRange(0, top > 0 ? top * 1.15 : 1);
    // The bars carry their values in the user's format; the axis's own labels know no thousands separator.
    values->setLabelsVisible(false);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    viewport()->update();
}

void TStoreSummaryChart::drawForeground(QPainter* Painter, const QRectF& Rect) {
    QChartView::drawForeground(Painter, Rect);
    const auto series = chart()->series();
    if (series.isEmpty()) return;
    Painter->save();
    // The window's letters are sized in pixels, as designed.
    QFont small = font();
    if (small.pixelSize() > 0)
        small.setPixelSize(std::max(1, small.pixelSize() * 9 / 10));
    else
        small.setPointSizeF(small.pointSizeF() * 0.9);
    Painter->setFont(small);
    Painter->setPen(Qt::black);
    const QFontMetricsF metrics(small);
    const double share = GroupWidth / static_cast<double>(values_.size());
    for (size_t set = 0; set < values_.size(); ++set) {
        for (size_t store = 0; store < values_[set].size(); ++store) {
            const double value = values_[set][store];
            const double x = static_cast<double>(store) - GroupWidth / 2 + (static_cast<double>(set) + 0.5) * share;
            const QPointF top = chart()->mapToScene(chart()->mapToPosition(QPointF(x, value), series.constFirst()));
            const QString text = Text(FormatFloat(MoneyFormat, value, FormatSettings()));
            const double width = metrics.horizontalAdvance(text);
            // Side by side bars are narrower than their values: each value stands over its bar, the second a line
            // higher so that neighbours do not overlap.
            const double raise = metrics.descent() + 2 + static_cast<double>(set) * metrics.height();
            Painter->drawText(QPointF(top.x() - width / 2, top.y() - raise), text);
        }
    }
    Painter->restore();
}

TStoreSummaryPanel::TStoreSummaryPanel(QWidget* Parent) : QWidget(Parent) {
    setFixedHeight(PanelHeight);
    auto* title = new QLabel(QString::fromUtf8(StoreSummaryTitle), this);
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
    filter_ = new QLabel(this);
    filter_->hide();
    table_ = new QTableWidget(5, static_cast<int>(StoreSummaryColumns.size()), this);
    QStringList columns;
    for (const char* column : StoreSummaryColumns)
        columns << QString::fromUtf8(column);
    table_->setHorizontalHeaderLabels(columns);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    for (int column = static_cast<int>(StoreSummaryColumns.size()) - 2; column < table_->columnCount(); ++column)
        table_->horizontalHeaderItem(column)->setToolTip(QString::fromUtf8(StoreSummaryRounding));
    chart_ = new TStoreSummaryChart(this);

    auto* heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addWidget(filter_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(table_, 0, Qt::AlignTop);
    body->addWidget(chart_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(heading);
    layout->addLayout(body, 1);
}

void TStoreSummaryPanel::Show(const TStoreSummary& Summary, const std::vector<std::string>& Titles,
                              const std::string& Filter) {
    filter_->setText(Text(Filter));
    filter_->setVisible(!Filter.empty());
    table_->setRowCount(static_cast<int>(Summary.Stores().size()) + 1);
    for (size_t store = 0; store < Summary.Stores().size(); ++store)
        ShowLine(static_cast<int>(store), Titles[store], Summary.Stores()[store]);
    ShowLine(static_cast<int>(Summary.Stores().size()), StoreSummaryTotalTitle, Summary.Total());
    // Every line when they fit the panel; past that, many branches scroll under the titles.
    const int lines =
        table_->horizontalHeader()->height() + table_->verticalHeader()->length() + 2 * table_->frameWidth();
    const int room = PanelHeight - TitleRoom;
    const int scrollBar = lines > room ? table_->verticalScrollBar()->sizeHint().width() : 0;
    table_->setFixedWidth(table_->horizontalHeader()->length() + 2 * table_->frameWidth() + scrollBar);
    table_->setFixedHeight(std::min(lines, room));
    chart_->Show(Summary, Titles);
}

void TStoreSummaryPanel::ShowLine(int Line, const std::string& Title, const TStoreSummaryRow& Row) {
    std::vector<std::string> cells{Title};
    for (auto& cell : StoreSummaryCells(Row, FormatSettings()))
        cells.push_back(std::move(cell));
    const bool total = Line == table_->rowCount() - 1;
    for (size_t column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(Text(cells[column]));
        if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (total) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            if (column + 2 >= cells.size()) item->setToolTip(QString::fromUtf8(StoreSummaryRounding));
        }
        // A branch not read tells why on every cell of its line, as its column's title mark does.
        if (Row.Unread) item->setToolTip(Text(*Row.Unread));
        table_->setItem(Line, static_cast<int>(column), item);
    }
}
