// The script editor's way to a line: the parameter dialogs and prompts that
// compose a command's line on insertion, and fill it back in on editing.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/project/project_model.h"
#include "core/script/command_table.h"

class QWidget;

namespace formsmith {

// What the parameter dialogs and prompts need to know about the script in hand.
struct LineContext {
    const ProjectModel* project = nullptr;  // components (property and list-box lists) and scripts (names)
    QStringList workingLines;               // the current script's working lines, without the end line
    int editedLine = -1;                    // 0-based line being edited (excluded from the label check); -1 when inserting
};

// The outcome of inserting or editing one line.
struct Composed {
    std::optional<QString> line;  // the line to insert, or to put in place of the edited one; nullopt = nothing changes
    bool markModified = false;    // the project is marked modified although no line changed (Cancel while editing)
};

// Owns one of each parameter dialog for the designer's run; every dialog,
// prompt and message box it shows is parented to `parent` (the editor window).
class LineComposer {
public:
    explicit LineComposer(QWidget* parent);
    ~LineComposer();

    // Inserting the command of `row` (the editor has already checked that a script and a command are chosen).
    Composed insert(const CommandRow& row, const LineContext& context);

    // Editing `line` (the caret line), with "No editable parameters for this command" and "<command> is unrecognized command".
    Composed edit(const QString& line, const LineContext& context);

private:
    struct Dialogs;
    std::optional<QString> fromDialog(const CommandRow& row, const QString& command, const QStringList& presets,
                                      const LineContext& context);
    std::optional<QString> fromScriptName(const QString& command, const QString& preset, const LineContext& context);
    std::optional<QString> fromKeyFile(const QString& command, const QString& proposedFile);
    void refuse(const QString& text);

    QWidget* m_parent;
    std::unique_ptr<Dialogs> m_dialogs;
};

}  // namespace formsmith
