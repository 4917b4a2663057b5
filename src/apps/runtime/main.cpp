// The order-form runtime: reads the project appended to its own file,
// builds the form, runs the start script and hands over to the customer.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/runtime/runtime_window.h"
#include "core/payload/payload.h"
#include "formkit/display_check.h"
#include "formkit/platform_qt.h"

namespace {

// Tests that start the program as a process cannot click its boxes: with
// FORMSMITH_TEST_ANSWER_BOXES=1 every message box is written to stderr as
// `box "<title>" icon <number>: <text>` and answered with its default button.
void answerBoxesForTests(QApplication& app) {
    if (qEnvironmentVariableIntValue("FORMSMITH_TEST_ANSWER_BOXES") != 1) return;
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        std::fprintf(stderr, "box \"%s\" icon %d: %s\n", qPrintable(box->windowTitle()), static_cast<int>(box->icon()),
                     qPrintable(box->text()));
        if (QPushButton* button = box->defaultButton())
            button->click();
        else
            box->reject();
    });
    timer->start(10);
}

// The file that holds the payload: this program's own, or for a portable form
// the launcher's, which the launcher names in FORMSMITH_FORM_FILE. The variable
// goes at once, so that no program the form starts (the mail program, another
// form) inherits it.
std::string payloadFile() {
    const char* launcher = std::getenv("FORMSMITH_FORM_FILE");
    std::string path = launcher && *launcher ? std::string(launcher) : formsmith::currentExecutablePath();
    ::unsetenv("FORMSMITH_FORM_FILE");
    return path;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string formFile = payloadFile();
    if (!formsmith::formkit::checkDisplay(argc, argv)) return 1;
    formsmith::qtplatform::prepareApplication();
    QApplication app(argc, argv);
    formsmith::qtplatform::setApplicationTitle(QStringLiteral("Order Form"));
    answerBoxesForTests(app);

    formsmith::RuntimeWindow window;
    // A form without a readable payload has nothing to show: the box said why.
    if (!window.loadExecutable(formFile)) return 1;
    // Exit in the start script ran before the event loop could end.
    if (window.exitRequested()) return 0;
    window.showCentred();
    // Start-up benchmarks end the program once the window is on screen.
    if (qEnvironmentVariableIntValue("FORMSMITH_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
