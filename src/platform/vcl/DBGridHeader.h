#pragma once

#include <QHeaderView>

class TDBGrid;

// The fixed cells of a data grid: across the top the column titles, left-aligned and never elided,
// shifted a little while pressed; down the left the narrow indicator column, which shows nothing but
// an arrow on the current row. A column is resized only by dragging its title's edge; a double click does
// nothing.
class TDBGridHeader : public QHeaderView {
    Q_OBJECT

public:
    TDBGridHeader(Qt::Orientation Orientation, TDBGrid& Grid);

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void PaintTitle(QPainter& Painter, const QRect& Rect, const QString& Title, bool Pressed) const;
    void PaintIndicator(QPainter& Painter, const QRect& Rect) const;
    QRect MarkRect(const QRect& Rect, const QString& Title) const;

    TDBGrid& grid_;
};
