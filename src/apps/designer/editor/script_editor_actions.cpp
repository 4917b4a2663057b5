// The script editor's commands: scripts (new, rename, delete, edit as text),
// lines (insert, edit, cut, copy, paste, delete, select all) and the check.
// Each asks the document for one named edit and then places the caret.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "apps/designer/app/script_warnings_dialog.h"
#include "apps/designer/dialogs/input_box.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/script_edits.h"
#include "apps/designer/editor/line_composer.h"
#include "apps/designer/editor/script_clipboard.h"
#include "apps/designer/editor/script_editor_window.h"
#include "core/script/command_table.h"
#include "core/script/script_check.h"
#include "formkit/message_box.h"
#include "formkit/platform_qt.h"

namespace formsmith {

namespace {

// Shown whenever lines are refused before or during storing.
const QString kUnstorable = QStringLiteral("A script line cannot hold a NUL, CR or LF character.");

}  // namespace

// --- scripts ------------------------------------------------------------------

void ScriptEditorWindow::newScript() {
    // The limit is checked before asking for a name, so no name is asked for in vain.
    if (static_cast<int>(m_document->model().scripts.size()) >= kMaxScripts) {
        showInformation("Maximum of 100 scripts allowed.");
        return;
    }
    // The token is taken before the modal prompt. If stillAsked fails afterwards, the document
    // changed meanwhile and the answer is dropped. A cancelled prompt or an empty name also does
    // nothing.
    const DesignDocument::Asked asked = m_document->asked();
    const std::optional<QString> answer = designer::askText(this, "New script", "Name for new script:", {});
    if (!answer || answer->isEmpty() || !m_document->stillAsked(asked)) return;
    const std::string name = qtplatform::stdstr(*answer);
    const ScriptNameCheck check = checkScriptName(m_document->model(), -1, name);
    if (check != ScriptNameCheck::Ok) {
        showError(qtplatform::qstr(scriptNameMessage(check, name)));
        return;
    }
    // The current index is the count before appending, which is the index the new script takes. It
    // is set first so that showScript shows it.
    m_currentName = *answer;
    m_current = static_cast<int>(m_document->model().scripts.size());
    appendScript(*m_document, name);
    showScript();
}

void ScriptEditorWindow::renameScript() {
    if (m_current < 0) {
        showError("No script selected for renaming.");
        return;
    }
    const DesignDocument::Asked asked = m_document->asked();
    const std::optional<QString> answer =
        designer::askText(this, "Rename script", "Enter new name for script:", m_currentName);
    // m_current is checked again because the script may be closed while the prompt is open.
    if (!answer || !m_document->stillAsked(asked) || m_current < 0) return;
    const std::string name = qtplatform::stdstr(*answer);
    // The script's own index is passed, where a new script passes -1.
    const ScriptNameCheck check = checkScriptName(m_document->model(), m_current, name);
    if (check != ScriptNameCheck::Ok) {
        showError(qtplatform::qstr(scriptNameMessage(check, name)));
        return;
    }
    const int caret = caretRow();
    m_currentName = *answer;
    formsmith::renameScript(*m_document, m_current, name);
    // NoUpdate puts the caret back on the saved row without changing the selection.
    m_lines->setCurrentRow(caret, QItemSelectionModel::NoUpdate);
}

void ScriptEditorWindow::deleteScript() {
    if (m_current < 0) {
        showError("No script selected");
        return;
    }
    const QMessageBox::StandardButton answer =
        qtplatform::execMessageBox({.icon = QMessageBox::Question,
                                    .title = "Confirm",
                                    .text = "Delete script \"" + m_currentName + "\"?",
                                    .objectName = "ConfirmBox",
                                    .buttons = QMessageBox::Yes | QMessageBox::No,
                                    .defaultButton = QMessageBox::Yes,
                                    .escapeButton = QMessageBox::No},
                                   this);
    if (answer != QMessageBox::Yes) return;
    const int script = m_current;
    // The current script is cleared before the deletion, so anything refreshed during it sees no
    // script.
    m_current = -1;
    m_currentName.clear();
    formsmith::deleteScript(*m_document, script);
    m_lastScriptName.clear();
    fillScriptList();
}

// The script as plain text, one line a row; on OK the rows are stored as
// typed, as one step, and the check's marks follow.
void ScriptEditorWindow::editAsText() {
    if (m_current < 0) {
        showError("No script selected");
        return;
    }
    QDialog dialog(this);
    dialog.setObjectName("EditAsText");
    dialog.setWindowTitle("Edit script " + m_currentName + " as text");
    auto* layout = new QVBoxLayout(&dialog);
    auto* editor = new QPlainTextEdit;
    editor->setObjectName("ScriptText");
    editor->setAccessibleName("Script text");
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList rows;
    // The lines are joined with LF only; scriptLinesFromText splits them at LF again.
    for (const std::string& line : linesOf(m_current)) rows << qtplatform::qstr(line);
    editor->setPlainText(rows.join('\n'));
    layout->addWidget(editor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    std::vector<std::string> lines;
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The dialog closes only when every line is storable. Otherwise `lines` keeps the refused
    // text, and the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        lines = scriptLinesFromText(editor->toPlainText());
        if (firstUnstorableLine(lines) >= 0) {
            showError(kUnstorable);  // the text stays open to be mended
            return;
        }
        dialog.accept();
    });
    // Room for eighty characters and twenty lines at the window's font, within the screen.
    QSize room = QSize(560, 420).expandedTo(
        QSize(editor->fontMetrics().averageCharWidth() * 84, editor->fontMetrics().height() * 22));
    // For example, with an average character width of 8 and a line height of 16, the text area
    // asks for 672 by 352. It grows to at least 672 by 420, then shrinks to at most nine tenths of
    // the screen.
    if (const QScreen* shown = screen()) room = room.boundedTo(shown->availableGeometry().size() * 9 / 10);
    dialog.resize(room);
    const DesignDocument::Asked asked = m_document->asked();
    if (dialog.exec() != QDialog::Accepted || m_current < 0 || !m_document->stillAsked(asked)) return;
    // Unchanged text makes no edit and no undo step.
    if (lines == linesOf(m_current)) return;
    replaceScriptLines(*m_document, m_current, lines, "Edit Script " + m_currentName + " as Text");
    selectLine(0, true);
}

void ScriptEditorWindow::checkAllScripts() {
    designer::ScriptWarningsDialog dialog(checkScripts(m_document->model(), FindingLimits{}),
                                          designer::ScriptWarningsDialog::Purpose::Check, this);
    dialog.exec();
    const int script = dialog.chosenScript();
    // A negative choice, or one beyond the current scripts, means no script was picked.
    if (script < 0 || script >= static_cast<int>(m_document->model().scripts.size())) return;
    m_current = script;
    m_currentName = qtplatform::qstr(m_document->model().scripts[static_cast<std::size_t>(script)].name);
    showScript();
    selectLine(std::min(dialog.chosenLine(), m_lines->count() - 1), true);
}

// --- lines --------------------------------------------------------------------

void ScriptEditorWindow::insertCommand() {
    if (m_current < 0) {
        showInformation("You must select a script or create a new one before adding script commands.");
        return;
    }
    const int command = m_commands->currentRow();
    // A current row alone is not enough; its item must also be selected.
    if (command < 0 || !m_commands->currentItem()->isSelected()) {
        showInformation("You must select a script command before clicking the add button.");
        return;
    }
    LineContext context;
    context.project = &m_document->model();
    for (const std::string& line : linesOf(m_current)) context.workingLines << qtplatform::qstr(line);
    const int script = m_current;
    const DesignDocument::Asked asked = m_document->asked();
    // The command list's row indexes the command table directly, so both must be in the same
    // order.
    const Composed composed = m_composer->insert(commandTable()[static_cast<std::size_t>(command)], context);
    // An answer given for a project that was replaced meanwhile is dropped.
    if (!composed.line || m_current != script || !m_document->stillAsked(asked)) return;
    // With no caret line the line goes before the end line, in view.
    int at = caretRow();
    // Row count minus one is the end line's row, so the new line goes just before it.
    const bool noCaret = at < 0;
    if (noCaret) at = m_lines->count() - 1;
    // A refused line changes nothing and only the message is shown.
    if (!insertScriptLines(*m_document, m_current, at, {qtplatform::stdstr(*composed.line)})) {
        showError(kUnstorable);
        return;
    }
    // The caret moves to the row after the inserted line.
    selectLine(at + 1, true);
    if (noCaret) m_lines->scrollToItem(m_lines->item(at));
}

void ScriptEditorWindow::editLine() {
    const int at = caretRow();
    // Neither the end line (the last row) nor a missing caret can be edited; an empty line is
    // skipped below.
    if (m_current < 0 || at < 0 || at >= m_lines->count() - 1) return;
    const std::string line = linesOf(m_current)[static_cast<std::size_t>(at)];
    if (line.empty()) return;
    LineContext context;
    context.project = &m_document->model();
    for (const std::string& each : linesOf(m_current)) context.workingLines << qtplatform::qstr(each);
    context.editedLine = at;
    const int script = m_current;
    const DesignDocument::Asked asked = m_document->asked();
    const Composed composed = m_composer->edit(qtplatform::qstr(line), context);
    // Even a Cancel is dropped if the script or the document changed while the dialog was open.
    if (m_current != script || !m_document->stillAsked(asked)) return;
    if (composed.line) {
        if (!replaceScriptLine(*m_document, m_current, at, qtplatform::stdstr(*composed.line))) {
            showError(kUnstorable);
            return;
        }
    } else if (composed.markModified) {
        // This is Cancel while editing: an undo text is recorded but no line changes.
        m_document->markModified(lineUndoText("Edit", line));
    }
    selectLine(at, false);
}

void ScriptEditorWindow::selectAllLines() {
    // Rows 0 to count − 2 are selected, leaving the end line out. With only the end line present,
    // nothing is selected.
    if (m_lines->count() < 2) return;
    m_lines->selectionModel()->select(
        QItemSelection(m_lines->model()->index(0, 0), m_lines->model()->index(m_lines->count() - 2, 0)),
        QItemSelectionModel::ClearAndSelect);
}

void ScriptEditorWindow::copyLines() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    const std::vector<std::string> lines = linesOf(m_current);
    std::vector<std::string> chosen;
    for (int row : rows) chosen.push_back(lines[static_cast<std::size_t>(row)]);
    QApplication::clipboard()->setText(scriptClipboardText(chosen));
}

void ScriptEditorWindow::cutLines() {
    // The copy comes first so the clipboard holds the lines before they are removed.
    copyLines();
    removeLines(QStringLiteral("Cut"));
}

void ScriptEditorWindow::deleteLines() { removeLines(QStringLiteral("Delete")); }

void ScriptEditorWindow::removeLines(const QString& verb) {
    const std::vector<int> rows = selectedRows();
    if (m_current < 0 || rows.empty()) return;
    // The line that followed the bottom-most removed one becomes the caret.
    const int follower = rows.back() - static_cast<int>(rows.size() - 1);
    // For selected rows 2, 5 and 7, the line at row 8 moves up three places to row 5, which is 7 −
    // 2.
    deleteScriptLines(*m_document, m_current, rows, verb);
    selectLine(follower, true);
}

void ScriptEditorWindow::pasteLines() {
    if (m_current < 0) return;
    // The whole clipboard text: a cut would insert half a line.
    const std::optional<std::vector<std::string>> lines = scriptLinesFromClipboard(QApplication::clipboard()->text());
    // Text without the marker is ignored.
    if (!lines) return;
    // Every line is checked before inserting, so a paste goes in whole or not at all.
    if (firstUnstorableLine(*lines) >= 0) {
        showError(kUnstorable);
        return;
    }
    int at = caretRow();
    if (at < 0) at = m_lines->count() - 1;
    // With the caret at row 3 and two lines pasted, they take rows 3 and 4, and the caret goes to
    // row 5.
    insertScriptLines(*m_document, m_current, at, *lines,
                      linesUndoText(QStringLiteral("Paste"), static_cast<int>(lines->size())));
    selectLine(at + static_cast<int>(lines->size()), true);
}

}  // namespace formsmith
