/*
 * Checks the gauge in three ways: its numbers and limits, the moment at which it repaints, and the
 * pixels it draws. Progress is kept between minimum and maximum whenever one of them is set, and
 * the percentage is cut to a whole number. The pixel tests draw a 200 by 21 gauge at 50% into an
 * image, which does not follow later changes, so a test that alters the gauge grabs it again.
 */
#include "platform/vcl/Gauge.h"
#include "platform/sysutils/Exceptions.h"

#include <QEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Progress is expected separately from the percentage because a value outside the range is clamped
// when it is set.
struct PercentCase {
    const char* Name;
    int MaxValue;
    int Progress;
    int ExpectedProgress;
    int ExpectedPercent;
};

void PrintTo(const PercentCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class GaugePercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercentTest, ShowsTheTruncatedWholePercent) {
    const auto& c = GetParam();
    TGauge gauge;
    // Set before the progress, so that the progress is clamped against the range of the case and
    // not the default one.
    gauge.SetMaxValue(c.MaxValue);
    gauge.SetProgress(c.Progress);
    EXPECT_EQ(gauge.Progress(), c.ExpectedProgress);
    EXPECT_EQ(gauge.PercentDone(), c.ExpectedPercent);
}

// 1 of 3 is 33.3% and 2 of 3 is 66.7%, and both lose their fraction. With a maximum of 0 the range
// has no width to divide by, and the percentage is 0.
const PercentCase percentCases[] = {
    {"OneThirdTruncatesTo33", 3, 1, 1, 33},
    {"TwoThirdsTruncatesTo66", 3, 2, 2, 66},
    {"AboveTheMaximumClampsToFull", 100, 150, 100, 100},
    {"BelowTheMinimumClampsToEmpty", 100, -5, 0, 0},
    {"EmptyRangeStaysAtZero", 0, 5, 0, 0},
    {"AtTheMaximumIsFull", 7, 7, 7, 100},
};

INSTANTIATE_TEST_SUITE_P(Gauge, GaugePercentTest, ::testing::ValuesIn(percentCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GaugeTest, StartsEmptyWithTheDefaults) {
    TGauge gauge;
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.ForeColor(), clNavy);
    EXPECT_EQ(gauge.BackColor(), clWhite);
    EXPECT_TRUE(gauge.ShowText());
}

TEST(GaugeTest, MaximumBelowTheMinimumFailsAndChangesNothing) {
    TGauge gauge;
    gauge.SetProgress(40);
    try {
        // The minimum is 0, so -1 lies below it. A try block is used because the message is
        // checked as well as the type.
        gauge.SetMaxValue(-1);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Value must be between 1 and 2147483647");
    }
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 40);
}

// 101 is just above the default maximum of 100 and is refused, while 100, equal to the maximum, is
// accepted and pulls the progress up from 0.
TEST(GaugeTest, MinimumAboveTheMaximumFails) {
    TGauge gauge;
    EXPECT_THROW(gauge.SetMinValue(101), EInvalidOperation);
    EXPECT_EQ(gauge.MinValue(), 0);
    gauge.SetMinValue(100);
    EXPECT_EQ(gauge.Progress(), 100) << "progress is raised to the new minimum";
}

// The progress of 80 drops to the new maximum of 50, and 50 of 50 is 100%.
TEST(GaugeTest, LoweringTheMaximumLowersTheProgress) {
    TGauge gauge;
    gauge.SetProgress(80);
    gauge.SetMaxValue(50);
    EXPECT_EQ(gauge.Progress(), 50);
    EXPECT_EQ(gauge.PercentDone(), 100);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++paints;
        // Returning false lets the event go on to the gauge, which still paints itself.
        return false;
    }
    int paints = 0;
};

// No events are processed between the calls, so a paint is counted only if it happens inside the
// setter. Of 1000, 5 is 0.5% and still shows 0, while 10 is 1% and paints. Lowering the maximum to
// 500 makes the same 10 into 2% and paints again.
TEST(GaugeTest, RepaintsWithinTheCallOnlyWhenTheWholePercentChanges) {
    TGauge gauge;
    gauge.resize(200, 21);
    gauge.show();
    // A widget that is not exposed gets no paint events, so the counts would mean nothing without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    gauge.SetMaxValue(1000);
    // Installed only after the window is up and the maximum is set, so that earlier paints are
    // left out.
    PaintCounter counter;
    gauge.installEventFilter(&counter);

    gauge.SetProgress(5);
    EXPECT_EQ(counter.paints, 0) << "still 0%";
    gauge.SetProgress(10);
    EXPECT_EQ(counter.paints, 1) << "1%, painted before any message is processed";
    gauge.SetProgress(10);
    EXPECT_EQ(counter.paints, 1);
    gauge.SetMaxValue(500);
    EXPECT_EQ(counter.paints, 2);
}

class GaugePixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        gauge.resize(200, 21);
        gauge.setFont(DesignFont("Tahoma", 11));
        gauge.SetProgress(50);
        // A fixed format without transparency, so that colours can be compared exactly.
        image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QColor At(int x, int y) const { return image.pixelColor(x, y); }

    TGauge gauge;
    QImage image;
    // trunc((200 - 1) * 50 / 100)
    const int fillEnd = 99;
};

TEST_F(GaugePixelTest, HasABlackFrame) {
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(At(x, 0), Qt::black) << x;
        EXPECT_EQ(At(x, 20), Qt::black) << x;
    }
    for (int y = 0; y < 21; ++y) {
        EXPECT_EQ(At(0, y), Qt::black) << y;
        EXPECT_EQ(At(199, y), Qt::black) << y;
    }
}

// The end position is exclusive: column 98 is the last filled one and 99 the first in the
// background colour. The fill starts at 1 because column 0 is the frame.
TEST_F(GaugePixelTest, FillsFromTheInnerLeftEdgeToTheComputedPosition) {
    const QColor navy = ColorToQColor(clNavy);
    EXPECT_EQ(At(1, 1), navy);
    EXPECT_EQ(At(fillEnd - 1, 1), navy);
    EXPECT_EQ(At(fillEnd, 1), Qt::white);
    EXPECT_EQ(At(198, 19), Qt::white);
}

// At 100% the end is 199, so the fill covers columns 1 to 198 and stops at the right frame.
TEST_F(GaugePixelTest, FullGaugeFillsTheWholeInside) {
    gauge.SetProgress(100);
    image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(At(198, 1), ColorToQColor(clNavy));
    EXPECT_EQ(At(199, 1), Qt::black);
}

TEST_F(GaugePixelTest, TextInvertsWhatLiesBeneath) {
    const QColor navy = ColorToQColor(clNavy);
    // Each channel is subtracted from 255: navy (0, 0, 128) becomes (255, 255, 127), and the white
    // background becomes black.
    const QColor inverseNavy(255, 255, 127);
    int overFill = 0;
    int overBack = 0;
    for (int y = 1; y < 20; ++y) {
        for (int x = 1; x < 199; ++x) {
            const QColor pixel = At(x, y);
            // A pixel in either plain colour is not text. Any other must be an exact inverse, so
            // blended edge pixels would fail.
            if (pixel == navy || pixel == Qt::white) continue;
            if (x < fillEnd) {
                EXPECT_EQ(pixel, inverseNavy) << x << "," << y;
                ++overFill;
            } else {
                EXPECT_EQ(pixel, Qt::black) << x << "," << y;
                ++overBack;
            }
        }
    }
    // "50%" is centred on the edge of the filled part.
    EXPECT_GT(overFill, 0);
    // Without these two checks the loop would also pass for a gauge that draws no text.
    EXPECT_GT(overBack, 0);
}

TEST_F(GaugePixelTest, NoTextWhenShowTextIsOff) {
    gauge.SetShowText(false);
    image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Row 10 is the middle of the 21 rows and would cross the text if there were any.
    for (int x = 1; x < 199; ++x)
        EXPECT_EQ(At(x, 10), x < fillEnd ? ColorToQColor(clNavy) : QColor(Qt::white)) << x;
}

} // namespace
