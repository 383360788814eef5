/*
 * Grabs a panel as an image and checks its frame settings and the bevel's colours pixel by pixel.
 */
#include "platform/vcl/Panel.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(PanelTest, IsAButtonFacePanelWithARaisedBevelOfOnePixel) {
    TPanel panel;
    panel.resize(770, 41);
    EXPECT_EQ(panel.frameShape(), QFrame::Panel);
    EXPECT_EQ(panel.frameShadow(), QFrame::Raised);
    EXPECT_EQ(panel.frameWidth(), 1);

    const QImage image = panel.grab().toImage();
    auto colour = [&](QPalette::ColorRole role) { return panel.palette().color(role).rgb(); };
    EXPECT_EQ(image.pixel(100, 20), colour(QPalette::Button));
    EXPECT_EQ(image.pixel(0, 0), colour(QPalette::Light)) << "lit from the top left";
    // The panel is 770 by 41 and pixels count from 0, so this is the bottom right corner.
    EXPECT_EQ(image.pixel(769, 40), colour(QPalette::Dark));
    EXPECT_EQ(image.pixel(1, 1), colour(QPalette::Button)) << "one pixel only";
}

} // namespace
