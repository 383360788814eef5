#pragma once

#include "platform/vcl/Graphics.h"

#include <QWidget>

// A horizontal progress bar with its whole percentage written on it. Changes show at once, within the
// call, so a long operation that rarely lets messages through still shows its progress.
class TGauge : public QWidget {
    Q_OBJECT

public:
    explicit TGauge(QWidget* Parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }
    TColor ForeColor() const { return foreColor_; }
    TColor BackColor() const { return backColor_; }
    bool ShowText() const { return showText_; }

    // Raise EInvalidOperation when the range would become empty; the gauge is then left as it was.
    void SetMinValue(int Value);
    void SetMaxValue(int Value);
    // Clamped to MinValue..MaxValue; never fails.
    void SetProgress(int Value);
    void SetForeColor(TColor Value);
    void SetBackColor(TColor Value);
    void SetShowText(bool Value);

    // The whole percent done, truncated.
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void RepaintNow();
    void PaintText(QPainter& Painter);

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    TColor foreColor_ = clNavy;
    TColor backColor_ = clWhite;
    bool showText_ = true;
};
