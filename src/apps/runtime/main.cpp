// The order-form runtime: reads the project appended to its own file,
// builds the form, runs the start script and hands over to the customer.
#include <QApplication>
#include <QTimer>

#include "apps/runtime/runtime_window.h"
#include "core/payload/payload.h"
#include "formkit/platform_qt.h"

int main(int argc, char* argv[])
{
    formsmith::qtplatform::prepareApplication();
    QApplication app(argc, argv);
    formsmith::qtplatform::setApplicationTitle(QStringLiteral("Order Form"));

    formsmith::RuntimeWindow window;
    if (!window.loadExecutable(formsmith::currentExecutablePath())) return 0;
    // Exit in the start script ran before the event loop could end.
    if (window.exitRequested()) return 0;
    window.showCentred();
    // Start-up benchmarks end the program once the window is on screen.
    if (qEnvironmentVariableIntValue("FORMSMITH_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
