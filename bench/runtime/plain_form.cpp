// The start-up benchmark's yardstick: a plain Qt Widgets program that
// creates the same 256 controls on the same four pages directly, with no
// project text, payload or interpreter, and ends once its window is shown.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {

inline constexpr int kControls = 256;
inline constexpr int kPages = 4;

// The same cycle of kinds, positions and sizes as the generated project.
QWidget* makeControl(int index, QWidget* page) {
    const int left = 8 + (index / kPages % 8) * 100;
    const int top = 8 + (index / kPages / 8) * 30;
    QWidget* control = nullptr;
    const QString name = QStringLiteral("C%1").arg(index);
    switch (index % 9) {
    case 0:
        control = new QLabel(name, page);
        break;
    case 1:
        control = new QLineEdit(name, page);
        break;
    case 2: {
        auto* memo = new QPlainTextEdit(page);
        memo->appendPlainText(name);
        memo->appendPlainText(QStringLiteral("second line"));
        control = memo;
        break;
    }
    case 3:
        control = new QPushButton(name, page);
        break;
    case 4:
        control = new QCheckBox(name, page);
        break;
    case 5: {
        auto* list = new QListWidget(page);
        list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        control = list;
        break;
    }
    case 6: {
        auto* combo = new QComboBox(page);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        control = combo;
        break;
    }
    case 7: {
        auto* group = new QGroupBox(name, page);
        for (int i = 0; i < 3; ++i) new QRadioButton(QStringLiteral("item %1").arg(i), group);
        control = group;
        break;
    }
    default: {
        auto* spin = new QSpinBox(page);
        spin->setRange(0, 99);
        spin->setValue(5);
        control = spin;
        break;
    }
    }
    control->setObjectName(name);
    control->setGeometry(left, top, 90, 24);
    return control;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Benchmark form"));
    window.setFixedSize(800, 600);
    auto* pages = new QTabWidget(&window);
    pages->setGeometry(window.rect());
    QList<QWidget*> sheets;
    for (int i = 0; i < kPages; ++i) {
        sheets << new QWidget;
        pages->addTab(sheets.last(), QStringLiteral("Page %1").arg(i + 1));
    }
    for (int i = 0; i < kControls; ++i) makeControl(i, sheets[i % kPages]);
    window.show();
    if (qEnvironmentVariableIntValue("FORMSMITH_EXIT_AFTER_SHOW") == 1)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
