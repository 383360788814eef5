#pragma once

#include "platform/db/Field.h"
#include "platform/vcl/Graphics.h"

#include <QWidget>

#include <string>

// A line of text that sizes itself to its caption. A right-justified label keeps its right edge where
// it is and grows or shrinks to the left; a left-justified one keeps its left edge. The text is never
// clipped or shortened.
class TLabel : public QWidget {
    Q_OBJECT

public:
    explicit TLabel(QWidget* Parent = nullptr);

    std::string Caption() const { return caption_.toStdString(); }
    void SetCaption(const std::string& Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    // The text colour; the font is the widget's own.
    void SetFontColor(TColor Value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void AdjustBounds();
    int TextAlignment() const;

    QString caption_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
};
