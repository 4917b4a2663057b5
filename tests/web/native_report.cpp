// The desktop form's side of the web page comparisons: loads a project into
// the real runtime window (offscreen), carries out a customer's actions on
// its widgets and prints the report's bytes. Boxes and dialogs are answered
// with their default, so nothing waits for a person; each message box is
// named on standard error.
// Usage: web_native_report PROJECT.fss [ACTION...], each ACTION one of
//   set:NAME=TEXT  spin:NAME=N  check:NAME  pick:NAME=I  select:NAME=I
//   radio:NAME=I  page:I  click:NAME
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

#include "apps/runtime/runtime_window.h"
#include "formkit/list_controls.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace {

using formsmith::RuntimeWindow;

void answerModals(QApplication& app) {
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->isVisible()) return;
            // Each box answered, "title: text", one line on standard error.
            std::fprintf(stderr, "box %s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            if (QPushButton* button = box->defaultButton())
                button->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    });
    timer->start(5);
}

bool act(RuntimeWindow& window, const std::string& action) {
    const std::size_t colon = action.find(':');
    const std::size_t equals = action.find('=');
    const std::string verb = action.substr(0, colon);
    const std::string name = action.substr(colon + 1, equals == std::string::npos ? std::string::npos : equals - colon - 1);
    const QString value = equals == std::string::npos ? QString() : QString::fromStdString(action.substr(equals + 1));
    if (verb == "page") {
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        if (!pages) return false;
        pages->setCurrentIndex(std::stoi(name));
        return true;
    }
    QWidget* control = window.control(name);
    if (!control) return false;
    // The customer moves to the control first: an edit left behind raises its event.
    control->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (verb == "set") {
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->setPlainText(value);
        else return false;
    } else if (verb == "spin") {
        auto* spin = qobject_cast<formsmith::FormSpinEdit*>(control);
        if (!spin) return false;
        spin->setValue(value.toInt());
    } else if (verb == "check") {
        qobject_cast<QCheckBox*>(control)->click();
    } else if (verb == "pick") {
        auto* combo = qobject_cast<formsmith::FormComboBox*>(control);
        combo->setCurrentIndex(value.toInt());
        emit combo->activated(value.toInt());
    } else if (verb == "select") {
        auto* list = qobject_cast<formsmith::FormListBox*>(control);
        list->setCurrentRow(value.toInt());
        emit list->userSelected();
    } else if (verb == "radio") {
        auto* group = qobject_cast<formsmith::FormRadioGroup*>(control);
        group->buttons().at(value.toInt())->click();
    } else if (verb == "click") {
        qobject_cast<QPushButton*>(control)->click();
    } else {
        return false;
    }
    QApplication::processEvents();
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    formsmith::qtplatform::setApplicationTitle(QStringLiteral("Order Form"));
    if (argc < 2) return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray text = file.readAll();
    answerModals(app);
    RuntimeWindow window;
    window.setExitAction([] {});
    window.loadProjectText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) return 3;
    for (int i = 2; i < argc; ++i) {
        if (!act(window, argv[i])) {
            std::fprintf(stderr, "cannot carry out %s\n", argv[i]);
            return 2;
        }
    }
    const std::string report = window.report().text();
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 0;
}
