/*
 * Checks that a label fits itself to its caption on one line and that its alignment decides which
 * edge stays in place. Sizes are compared with the metrics of the label's own font instead of
 * fixed numbers, so the tests do not depend on how wide the installed font is.
 */
#include "platform/vcl/Label.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.resize(770, 41);
        // A total as designed: left 312, width 22, so its right edge lies at 334.
        total.setFont(DesignFont("Tahoma", 11));
        total.setGeometry(312, 7, 22, 13);
        total.SetAlignment(TAlignment::taRightJustify);
        total.SetFontColor(clNavy);
    }

    // One past the last pixel, which is 312 + 22 = 334 for the total as set up.
    int RightEdge(const QWidget& widget) const { return widget.x() + widget.width(); }
    // The text measured in the label's font on a single line.
    QSize OneLine(const QWidget& label, const QString& text) const {
        return QFontMetrics(label.font()).size(Qt::TextSingleLine, text);
    }

    QWidget panel;
    // Declared after the panel so that it is destroyed first and leaves its parent; otherwise the
    // panel would try to delete a child that is not on the heap.
    TLabel total{&panel};
};

TEST_F(LabelTest, RightJustifiedLabelGrowsToTheLeft) {
    total.SetCaption("0,00");
    EXPECT_EQ(RightEdge(total), 334);
    EXPECT_EQ(total.size(), OneLine(total, "0,00"));
    const int smallLeft = total.x();

    total.SetCaption("1.234.567,89");
    EXPECT_EQ(total.Caption(), "1.234.567,89");
    EXPECT_EQ(RightEdge(total), 334);
    EXPECT_EQ(total.size(), OneLine(total, "1.234.567,89"));
    EXPECT_LT(total.x(), smallLeft);

    // Going back to the short text must restore the first position exactly, so repeated changes do
    // not make the label drift.
    total.SetCaption("0,00");
    EXPECT_EQ(RightEdge(total), 334);
    EXPECT_EQ(total.x(), smallLeft);
}

TEST_F(LabelTest, LeftJustifiedLabelKeepsItsLeftEdge) {
    TLabel caption(&panel);
    caption.setFont(DesignFont("Tahoma", 11, true));
    caption.move(96, 7);
    caption.SetCaption("TOTAL VALOR DE CUSTO");
    EXPECT_EQ(caption.x(), 96);
    EXPECT_EQ(caption.size(), OneLine(caption, "TOTAL VALOR DE CUSTO"));
}

TEST_F(LabelTest, ResizesWhenItsFontChanges) {
    total.SetCaption("1.234.567,89");
    const int width = total.width();
    // A larger font changes the size without a new caption, and the right edge must hold here too.
    total.setFont(DesignFont("Tahoma", 22));
    EXPECT_GT(total.width(), width);
    EXPECT_EQ(RightEdge(total), 334);
}

TEST_F(LabelTest, DrawsTheWholeTextInItsColour) {
    total.SetCaption("1.234.567,89");
    const QImage image = total.grab().toImage();
    const QColor background = total.palette().color(QPalette::Window);
    // Starting values beyond both ends: a label that draws nothing keeps them and fails the checks
    // below.
    int inkLeft = image.width();
    int inkRight = -1;
    bool navy = false;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == background) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            // One pixel in the pure colour is enough, as smoothed edges blend with the background.
            navy = navy || pixel == ColorToQColor(clNavy);
        }
    }
    // The ink lies well inside the label at both ends: nothing was cut off.
    EXPECT_LE(inkLeft, 2);
    // The last column is width - 1, so at most two blank columns may follow the text.
    EXPECT_GE(inkRight, image.width() - 3);
    EXPECT_TRUE(navy);
}

} // namespace
