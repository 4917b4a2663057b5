// The findings list shown before a compile.
#include "apps/designer/app/script_warnings_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/project/project_reader.h"
#include "core/script/script_check.h"

namespace formsmith::designer {

ScriptWarningsDialog::ScriptWarningsDialog(const QStringList& findings, QWidget* parent) : QDialog(parent) {
    setObjectName("ScriptWarnings");
    setWindowTitle("Script warnings");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel("These script lines do nothing when the order form runs, or not what they seem to:");
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* list = new QListWidget;
    list->setObjectName("WarningList");
    list->addItems(findings);
    list->setMinimumSize(560, 160);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox;
    QPushButton* compile = buttons->addButton("Compile anyway", QDialogButtonBox::AcceptRole);
    compile->setObjectName("CompileAnyway");
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("CancelCompile");
    // Enter must not ship a form with mistakes by accident: Cancel is the
    // default, and focus on "Compile anyway" does not make it the default.
    compile->setAutoDefault(false);
    cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool ScriptWarningsDialog::confirmCompile(std::string_view projectText, QWidget* parent) {
    QStringList lines;
    for (const ScriptFinding& finding : checkScripts(readProjectText(projectText).model)) {
        lines << QString::fromStdString(findingText(finding));
    }
    if (lines.isEmpty()) return true;
    ScriptWarningsDialog dialog(lines, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace formsmith::designer
