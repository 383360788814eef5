// The box over a long export or print, and what the window may handle meanwhile.
#include "window/ExportProgressBox.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Steps = 50;

// The turns a work of Steps steps gives the window, each telling whether the user's input may be handled.
std::vector<bool> Turns(int DelayMs) {
    QWidget window;
    window.show();
    std::vector<bool> turns;
    const bool done = RunWithProgressBox(
        &window, QStringLiteral("Exportar"), QStringLiteral("Exportando"), Steps, DelayMs,
        [&turns](bool UserInput) { turns.push_back(UserInput); },
        [](const TExportProgress& Progress) {
            for (int step = 1; step <= Steps; ++step)
                if (!Progress(step)) return false;
            return true;
        });
    EXPECT_TRUE(done);
    return turns;
}

// Before its box shows, an export leaves what the user does waiting: a refresh, a sort or a deletion started then
// would change the rows it is writing. Once the box stands modal over the window, the user's input is handled: the
// box's cancel is part of it.
TEST(ExportProgressBoxTest, TheUsersInputWaitsUntilTheBoxStandsOverTheWindow) {
    EXPECT_EQ(Turns(60 * 60 * 1000), std::vector<bool>(Steps, false)) << "a box that never shows";
    const std::vector<bool> shown = Turns(0);
    ASSERT_EQ(shown.size(), static_cast<size_t>(Steps));
    EXPECT_TRUE(shown.back()) << "the box shows at once and its cancel must be heard";
}

} // namespace
