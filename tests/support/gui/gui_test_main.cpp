// The GUI tests' main(): one QApplication on the offscreen platform, laid out
// in device pixels as the programs are, with settings kept in a temporary folder.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formkit/platform_qt.h"

int main(int argc, char** argv) {
    // Test discovery runs this program at build time, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    formsmith::qtplatform::prepareApplication();
    QTemporaryDir settings;
    // Windows under test write their settings on close: never into the user's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    // Tests close windows and open others: closing the last one must not end the run.
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
