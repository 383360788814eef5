/*
 * Paints one line of text and fits the widget's geometry to the measured size of that text. A new
 * caption or font goes through AdjustBounds, which measures with the same TextFlags that
 * paintEvent draws with; different flags would let the size and the drawn text disagree.
 */
#include "platform/vcl/Label.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int TextFlags = Qt::TextSingleLine | Qt::TextExpandTabs;

} // namespace

TLabel::TLabel(QWidget* Parent) : QWidget(Parent) {}

void TLabel::SetCaption(const std::string& Value) {
    caption_ = QString::fromStdString(Value);
    AdjustBounds();
    update();
}

void TLabel::SetAlignment(TAlignment Value) {
    alignment_ = Value;
    update();
}

void TLabel::SetFontColor(TColor Value) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ColorToQColor(Value));
    setPalette(colours);
}

QSize TLabel::sizeHint() const {
    return fontMetrics().size(TextFlags, caption_);
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), TextFlags | TextAlignment(), caption_);
}

void TLabel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) AdjustBounds();
}

void TLabel::AdjustBounds() {
    const QSize size = sizeHint();
    const QRect bounds = geometry();
    // Right-justified, the left edge moves by the change in width: x 100 and width 50 with a text
    // 30 wide give x 120, so the right edge stays at 150.
    const int left = alignment_ == TAlignment::taRightJustify ? bounds.x() + bounds.width() - size.width() : bounds.x();
    setGeometry(left, bounds.y(), size.width(), size.height());
}

int TLabel::TextAlignment() const {
    return static_cast<int>(Qt::AlignTop | (alignment_ == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft));
}
