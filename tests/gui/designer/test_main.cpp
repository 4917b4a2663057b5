// Runs the designer's widget tests inside one QApplication on the offscreen
// platform, so they need no display.
#include <QApplication>

#include <gtest/gtest.h>

#include "formkit/platform_qt.h"

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    formsmith::qtplatform::prepareApplication();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
