// The findings list shown before a compile and by Check scripts.
#include "apps/designer/app/script_warnings_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/project/project_reader.h"

namespace formsmith::designer {

namespace {

// Each finding row keeps its script position and line under these roles, so a double click can
// open that line; the "and N more" row gets no data, so its script value is invalid.
constexpr int kScriptRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

}  // namespace

ScriptWarningsDialog::ScriptWarningsDialog(const CheckedScripts& checked, Purpose purpose, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ScriptWarnings");
    // Compile gets "Compile anyway" and Cancel; Check gets only a Close button.
    const bool compiling = purpose == Purpose::Compile;
    setWindowTitle(compiling ? "Script warnings" : "Script check");
    auto* layout = new QVBoxLayout(this);
    // Only no findings and no uncounted ones count as empty; confirmCompile returns before
    // building the dialog in that case, so this text is seen only from Check scripts.
    const bool none = checked.findings.empty() && checked.more == 0;
    auto* intro = new QLabel(none ? "The scripts have no findings."
                                  : "These script lines do nothing when the order form runs, or not what they "
                                    "seem to (double-click a line to open it in the script editor):");
    intro->setObjectName("WarningIntro");
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* list = new QListWidget;
    list->setObjectName("WarningList");
    list->setAccessibleName("Findings");
    for (const ScriptFinding& finding : checked.findings) {
        auto* item = new QListWidgetItem(QString::fromStdString(findingText(finding)), list);
        item->setData(kScriptRole, finding.script);
        item->setData(kLineRole, finding.line - 1);
    }
    if (checked.more > 0) list->addItem(QString::fromStdString(moreFindingsText(checked.more)));
    // Room for a finding of some length at the window's font, within the screen.
    QSize room = QSize(560, 160).expandedTo(
        QSize(list->fontMetrics().averageCharWidth() * 90, list->fontMetrics().height() * 8));
    // The list's width and height are capped at three quarters of the screen's free area, so a
    // 1920 x 1080 area allows at most 1440 x 810; with no screen yet, the room stays uncapped.
    if (const QScreen* shown = screen()) room = room.boundedTo(shown->availableGeometry().size() * 3 / 4);
    list->setMinimumSize(room);
    layout->addWidget(list);
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QVariant script = item->data(kScriptRole);
        // A row without data (the "more" row) or with a negative script does nothing, and the
        // dialog stays open.
        if (!script.isValid() || script.toInt() < 0) return;
        m_script = script.toInt();
        m_line = item->data(kLineRole).toInt();
        // Rejecting makes exec() return Rejected, so confirmCompile cancels the compile and then
        // reads the chosen script and line.
        reject();
    });
    auto* buttons = new QDialogButtonBox;
    if (compiling) {
        QPushButton* compile = buttons->addButton("Compile anyway", QDialogButtonBox::AcceptRole);
        compile->setObjectName("CompileAnyway");
        QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName("CancelCompile");
        // Enter must not ship a form with mistakes by accident: Cancel is the
        // default, and focus on "Compile anyway" does not make it the default.
        compile->setAutoDefault(false);
        cancel->setDefault(true);
    } else {
        buttons->addButton(QDialogButtonBox::Close)->setObjectName("CloseFindings");
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool ScriptWarningsDialog::confirmCompile(std::string_view projectText, QWidget* parent,
                                          const std::function<void(int script, int line)>& openLine) {
    const CheckedScripts checked = checkScripts(readProjectText(projectText).model, FindingLimits{});
    // With nothing found, no dialog is shown and the compile goes ahead.
    if (checked.findings.empty() && checked.more == 0) return true;
    ScriptWarningsDialog dialog(checked, Purpose::Compile, parent);
    if (dialog.exec() == QDialog::Accepted) return true;
    // openLine runs only after the dialog has closed; after Cancel or the close box the chosen
    // script stays -1, so nothing opens.
    if (dialog.chosenScript() >= 0 && openLine) openLine(dialog.chosenScript(), dialog.chosenLine());
    return false;
}

}  // namespace formsmith::designer
