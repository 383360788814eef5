#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

// Every widget test runs with the application object in place, as the program's widgets do. The offscreen
// platform is the default: the test list is read without the tests' environment, and no test needs a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
