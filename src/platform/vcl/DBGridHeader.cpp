#include "platform/vcl/DBGridHeader.h"

#include "platform/vcl/DBGrid.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {

constexpr int TitleInset = 2;
constexpr int MarkSize = 12;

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
    const QString title = option.text;
    // The style draws the cell; the text is drawn here, since the style would elide it and centre it.
    option.text.clear();
    // The style leaves the painter clipped to the (empty) label it was given.
    Painter->save();
    style()->drawControl(QStyle::CE_Header, &option, Painter, this);
    Painter->restore();
    if (orientation() == Qt::Horizontal) {
        PaintTitle(*Painter, Rect, title, option.state & QStyle::State_Sunken);
        if (!grid_.TitleMark(LogicalIndex).isEmpty()) PaintMark(*Painter, Rect);
    }
    else if (LogicalIndex == grid_.IndicatorRow())
        PaintIndicator(*Painter, Rect);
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

// The warning icon sits at the right end of the title, where the left-aligned title text leaves room.
void TDBGridHeader::PaintMark(QPainter& Painter, const QRect& Rect) const {
    const int size = std::min(Rect.height() - 2, MarkSize);
    const QRect icon(Rect.right() - TitleInset - size + 1, Rect.top() + (Rect.height() - size) / 2, size, size);
    style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).paint(&Painter, icon);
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
