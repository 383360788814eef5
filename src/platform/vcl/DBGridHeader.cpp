#include "platform/vcl/DBGridHeader.h"

#include "platform/vcl/DBGrid.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {

constexpr int TitleInset = 2;
constexpr int MarkSize = 12;
constexpr int MinMarkSize = 8;

} // namespace

TDBGridHeader::TDBGridHeader(Qt::Orientation Orientation, TDBGrid& Grid)
    : QHeaderView(Orientation, &Grid), grid_(Grid) {
    // Hot tracking: the title under the mouse pointer is drawn highlighted.
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
}

void TDBGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, LogicalIndex);
    option.rect = Rect;
    // The style draws the arrow; Qt's own header calls ascending "down".
    option.sortIndicator = QStyleOptionHeader::None;
    if (orientation() == Qt::Horizontal && LogicalIndex == grid_.SortMarkColumn())
        option.sortIndicator =
            grid_.SortMarkOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    const QString title = option.text;
    // The style draws the cell; the text is drawn here, since the style would elide it and centre it.
    option.text.clear();
    // The style leaves the painter clipped to the (empty) label it was given.
    Painter->save();
    style()->drawControl(QStyle::CE_Header, &option, Painter, this);
    Painter->restore();
    if (orientation() == Qt::Vertical) {
        if (LogicalIndex == grid_.IndicatorRow()) PaintIndicator(*Painter, Rect);
        return;
    }
    const bool pressed = option.state & QStyle::State_Sunken;
    if (grid_.TitleMark(LogicalIndex).isEmpty()) return PaintTitle(*Painter, Rect, title, pressed);
    const QRect mark = MarkRect(Rect, title);
    PaintTitle(*Painter, Rect.adjusted(0, 0, mark.left() - Rect.right() - 1, 0), title, pressed);
    style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).paint(Painter, mark);
}

void TDBGridHeader::mouseDoubleClickEvent(QMouseEvent* Event) {
    // The view would fit a column to its contents on a double click at its edge; the grid's columns change
    // width only by dragging.
    Event->accept();
}

void TDBGridHeader::PaintTitle(QPainter& Painter, const QRect& Rect, const QString& Title, bool Pressed) const {
    const QPoint shift = Pressed ? QPoint(1, 1) : QPoint();
    Painter.save();
    Painter.setClipRect(Rect);
    Painter.setFont(font());
    Painter.setPen(palette().color(QPalette::ButtonText));
    Painter.drawText(Rect.adjusted(TitleInset, 0, -TitleInset, 0).translated(shift),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, Title);
    Painter.restore();
}

// The warning icon sits at the right end of the title, as large as the room the left-aligned text leaves, within
// limits; where the title fills its column the icon keeps its smallest size and the end of the text gives way.
QRect TDBGridHeader::MarkRect(const QRect& Rect, const QString& Title) const {
    const int room = Rect.width() - 2 * TitleInset - fontMetrics().horizontalAdvance(Title) - 1;
    const int size = std::min(std::clamp(room, MinMarkSize, MarkSize), Rect.height() - 2);
    return {Rect.right() - TitleInset - size + 1, Rect.top() + (Rect.height() - size) / 2, size, size};
}

void TDBGridHeader::PaintIndicator(QPainter& Painter, const QRect& Rect) const {
    const QPoint centre = Rect.center();
    const QPoint arrow[] = {centre + QPoint(-2, -3), centre + QPoint(1, 0), centre + QPoint(-2, 3)};
    Painter.save();
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(palette().color(QPalette::ButtonText));
    Painter.drawPolygon(arrow, 3);
    Painter.restore();
}
