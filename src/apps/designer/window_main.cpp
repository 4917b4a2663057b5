// formsmith-window, the designer's windows; `formsmith` starts it for every
// window start. It answers the console modes too, before any application
// object exists, and says how to run it when there is no display.
#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

#include "apps/designer/app/command_line.h"
#include "apps/designer/app/main_window.h"
#include "apps/designer/app/single_instance.h"
#include "formkit/display_check.h"
#include "formkit/platform_qt.h"

using namespace formsmith::designer;

int main(int argc, char* argv[]) {
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (command.mode != CommandLine::Mode::Window)
        return runConsoleMode(command, findDesignerFile(kTemplateFileName), std::cout, std::cerr);
    if (!formsmith::formkit::checkDisplay(argc, argv)) return 1;

    formsmith::qtplatform::prepareApplication();
    QApplication app(argc, argv);
    formsmith::qtplatform::setApplicationTitle(QStringLiteral("Formsmith"));

    // The toolkit has taken its own options; what is left is a project to open.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (SingleInstance::handOver(arguments)) return 0;
    SingleInstance instance;
    instance.listen();

    MainWindow window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::activateFromOtherStart);
    window.showAsStrip();
    if (const QString project = projectArgument(arguments); !project.isEmpty()) window.openProjectFile(project);
    // Start-up benchmarks end the designer once the project is on screen.
    if (qEnvironmentVariableIntValue("FORMSMITH_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
