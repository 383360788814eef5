/*
 * Paints each cell of the grid entirely by itself, without the base class: first the background,
 * then the column line, then the text, with the grid deciding whether the row is highlighted.
 */
#include "platform/vcl/DBGridDelegate.h"

#include "platform/vcl/DBGrid.h"

#include <QPainter>

namespace {

// DefaultWidth in the grid allows for this inset on both sides.
constexpr int TextInset = 2;

} // namespace

TDBGridDelegate::TDBGridDelegate(TDBGrid& Grid) : QStyledItemDelegate(&Grid), grid_(Grid) {}

void TDBGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    const bool highlighted = grid_.RowHighlighted(Index.row());
    const QVariant background = Index.data(Qt::BackgroundRole);
    // The rightmost pixel of each cell is the column line.
    const QRect cell = Option.rect.adjusted(0, 0, -1, 0);
    Painter->save();
    if (highlighted)
        Painter->fillRect(cell, Option.palette.color(QPalette::Highlight));
    else
        Painter->fillRect(cell,
                          background.isValid() ? background.value<QColor>() : Option.palette.color(QPalette::Base));
    Painter->setPen(LineColor(Option));
    Painter->drawLine(Option.rect.topRight(), Option.rect.bottomRight());
    // Set only after the line is drawn, as it shuts out the line's pixel: a cell over x 0 to 99
    // has its line at 99 and its text within 0 to 98.
    Painter->setClipRect(cell);
    Painter->setFont(Option.font);
    Painter->setPen(Option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    const int alignment = Index.data(Qt::TextAlignmentRole).toInt();
    // TextDontClip lets long text run through the inset up to the clip set above.
    Painter->drawText(cell.adjusted(TextInset, 0, -TextInset, 0), alignment | Qt::TextSingleLine | Qt::TextDontClip,
                      Index.data(Qt::DisplayRole).toString());
    Painter->restore();
}

QColor TDBGridDelegate::LineColor(const QStyleOptionViewItem& Option) const {
    return QColor::fromRgba(
        static_cast<QRgb>(grid_.style()->styleHint(QStyle::SH_Table_GridLineColor, &Option, &grid_)));
}
