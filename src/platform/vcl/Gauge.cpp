#include "platform/vcl/Gauge.h"

#include "platform/sysutils/Exceptions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int64_t MaxInt = std::numeric_limits<int32_t>::max();

[[noreturn]] void RaiseOutOfRange(int64_t Low, int64_t High) {
    throw EInvalidOperation("Value must be between " + std::to_string(Low) + " and " + std::to_string(High));
}

} // namespace

TGauge::TGauge(QWidget* Parent) : QWidget(Parent) {
    // Every pixel is painted here, frame included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::SetMinValue(int Value) {
    if (Value == minValue_) return;
    if (Value > maxValue_) RaiseOutOfRange(-MaxInt, int64_t{maxValue_} - 1);
    minValue_ = Value;
    progress_ = std::max(progress_, Value);
    RepaintNow();
}

void TGauge::SetMaxValue(int Value) {
    if (Value == maxValue_) return;
    if (Value < minValue_) RaiseOutOfRange(int64_t{minValue_} + 1, MaxInt);
    maxValue_ = Value;
    progress_ = std::min(progress_, Value);
    RepaintNow();
}

void TGauge::SetProgress(int Value) {
    const int clamped = std::clamp(Value, minValue_, maxValue_);
    if (clamped == progress_) return;
    const int before = PercentDone();
    progress_ = clamped;
    if (PercentDone() != before) RepaintNow();
}

void TGauge::SetForeColor(TColor Value) {
    foreColor_ = Value;
    RepaintNow();
}

void TGauge::SetBackColor(TColor Value) {
    backColor_ = Value;
    RepaintNow();
}

void TGauge::SetShowText(bool Value) {
    showText_ = Value;
    RepaintNow();
}

int TGauge::PercentDone() const {
    if (maxValue_ == minValue_) return 0;
    const double done = static_cast<double>(progress_) - minValue_;
    const double range = static_cast<double>(maxValue_) - minValue_;
    return static_cast<int>(std::trunc(100.0 * done / range));
}

void TGauge::RepaintNow() {
    // repaint(), not update(): the caller may not let a paint message through for a long while.
    if (isVisible()) repaint();
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.setPen(ColorToQColor(clBlack));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(inside, ColorToQColor(backColor_));
    const int fillEnd = (width() - 1) * PercentDone() / 100;
    if (fillEnd > inside.left())
        painter.fillRect(QRect(inside.topLeft(), QPoint(fillEnd - 1, inside.bottom())), ColorToQColor(foreColor_));
    if (showText_) PaintText(painter);
}

void TGauge::PaintText(QPainter& Painter) {
    // Each text pixel inverts what lies beneath it, so the text reads over both parts of the bar.
    // Inverting a partly covered pixel has no meaning: the glyphs are drawn without smoothing.
    QFont textFont = font();
    textFont.setStyleStrategy(QFont::NoAntialias);
    Painter.setFont(textFont);
    Painter.setPen(Qt::white);
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::asprintf("%d%%", PercentDone()));
}
