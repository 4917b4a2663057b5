// The script editor: the project's named scripts, the command list and the
// current script's lines with an end line after them. The window is thin:
// every change goes through the document's script edits (one undo step
// each), and the lines shown always follow the document, undo included.
#pragma once

#include <QDialog>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/script/script_check_cache.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace formsmith {

class DesignDocument;
class LineComposer;

class ScriptEditorWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScriptEditorWindow(DesignDocument* document, QWidget* parent = nullptr);
    ~ScriptEditorWindow() override;

    // Shows the window modally over the project as it is now. `script` and
    // `line` (0-based) open it at a script line, as a double click on a
    // finding does; -1 shows the remembered script.
    void openModal(int script = -1, int line = -1);
    // Fills the window for a showing, as openModal does before it waits;
    // the tests show the window themselves after it.
    void prepare(int script = -1, int line = -1);

    // The table position (0-based) of the script shown, or -1.
    int currentScript() const { return m_current; }
    const QString& lastScriptName() const { return m_lastScriptName; }
    // The help page (with its anchor) F1 opens for what has the focus.
    QString helpPage() const;

    // The menu commands, for the menus, the shortcuts and the tests.
    void newScript();
    void renameScript();
    void deleteScript();
    void editAsText();
    void checkAllScripts();
    void cutLines();
    void copyLines();
    void pasteLines();
    void deleteLines();
    void selectAllLines();
    void insertCommand();
    void editLine();

signals:
    // Asks the designer's help to show `page` ("file.html#anchor").
    void helpRequested(const QString& page);

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeLines(const QString& verb);
    void buildMenus();
    void buildLists();
    void fillScriptList();
    void fillSelector();
    void showScript();
    void followDocument();
    void markFindings(const std::vector<ScriptFinding>& findings);
    void shiftMarks(int at, int removed, int inserted);
    void showAllLines(const std::vector<std::string>& lines);
    void showChangedLines(const std::vector<std::string>& lines, const ScriptCheckCache::LinesChange& change);
    void fitLineWidth(const QStringList& texts);
    void chooseScript(int entry);
    void selectLine(int row, bool scroll);
    void showLinePosition();
    void remember();
    int caretRow() const;
    std::vector<int> selectedRows() const;
    std::vector<std::string> linesOf(int script) const;
    void showError(const QString& text);
    void showInformation(const QString& text);

    DesignDocument* m_document;
    std::unique_ptr<LineComposer> m_composer;
    int m_current = -1;
    QString m_currentName;  // the shown script's name, so an undo that moves it is followed
    QString m_lastScriptName;
    int m_lastResetCount = -1;
    bool m_open = false;
    bool m_placed = false;
    // The script the list shows, the rows carrying a mark, the check (which
    // keeps the lines it last saw, the ones the list shows) and the widest
    // line's width.
    QString m_shownScript;
    std::map<int, std::string> m_marks;  // row -> the hint it carries
    ScriptCheckCache m_check;
    int m_widest = 0;
    QComboBox* m_selector = nullptr;
    QListWidget* m_commands = nullptr;
    QListWidget* m_lines = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_insert = nullptr;
    QToolButton* m_edit = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};

}  // namespace formsmith
