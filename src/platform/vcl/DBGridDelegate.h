#pragma once

#include <QStyledItemDelegate>

class TDBGrid;

// Paints a data cell the way the grid shows it: the column colour (or the selection while the grid has
// the focus), the text on one line with a small inset, clipped at the cell's edges rather than elided, so
// a right-aligned number loses its leading digits, and a vertical line at the cell's right edge.
class TDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TDBGridDelegate(TDBGrid& Grid);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    QColor LineColor(const QStyleOptionViewItem& Option) const;

    TDBGrid& grid_;
};
