#include <QApplication>

#include <gtest/gtest.h>

// Widgets need the toolkit's application before any test runs. The offscreen platform is the default so
// that listing and running the tests needs no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
