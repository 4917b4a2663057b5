// The script table's edits: new, rename and delete a script, and insert,
// replace and delete its lines. Each is one undo step on the document's
// stack, named for what it did ("Insert Assign", "Delete 3 Lines", "Rename
// Script Total"), and carries only that script's change, so a step on a
// big project stays small. The script editor and the tests go through them.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"

namespace formsmith {

class DesignDocument;

// The checks of a script name, in the order they are made.
enum class ScriptNameCheck { Ok, Length, Characters, InUse };

// Judges `name` for the script at table position `except` (0-based; -1 for a
// new script): 1 to 20 characters, ASCII letters and digits only, and no
// other script named alike regardless of letter case.
ScriptNameCheck checkScriptName(const ProjectModel& model, int except, std::string_view name);

// "Names must be 1 to 20 characters long.", "Only letters and numbers allowed
// in names." and "\"NAME\" name is already being used."; empty for Ok.
std::string scriptNameMessage(ScriptNameCheck check, std::string_view name);

// A NUL, CR or LF inside a line would cut the project text when it is read
// back, so no edit stores such a line.
bool isStorableLine(std::string_view line);
// The first line of `lines` that may not be stored, or -1.
int firstUnstorableLine(const std::vector<std::string>& lines);

// "Insert Assign", "Edit Assign": the command word of `line` as written
// (";" reads "Remark"), or the line itself when it has no word.
QString lineUndoText(const QString& verb, std::string_view line);
// "Delete Line" / "Delete 3 Lines".
QString linesUndoText(const QString& verb, int count);

// --- edits of the script table --------------------------------------------
// Script positions are 0-based table positions; rows are 0-based lines.
// An edit with a position out of range, or a line that may not be stored,
// changes nothing and returns false.

// Appends a script named `name` (checked by the caller) with no lines.
bool appendScript(DesignDocument& document, const std::string& name);
bool renameScript(DesignDocument& document, int script, const std::string& name);
// Removes the script; the later ones move up one place. Lines and event
// names that call it keep the name.
bool deleteScript(DesignDocument& document, int script);

// Inserts `lines` before row `at` (the line count appends). `text` names the
// step; empty gives "Insert <command>" for one line and "Insert n Lines".
bool insertScriptLines(DesignDocument& document, int script, int at, const std::vector<std::string>& lines,
                       const QString& text = {});
// Puts `line` in place of row `at`, as "Edit <command>".
bool replaceScriptLine(DesignDocument& document, int script, int at, const std::string& line);
// Removes `rows` (any order, duplicates ignored; rows past the end are left
// alone) as "Delete n Lines", or as `verb` n Lines ("Cut").
bool deleteScriptLines(DesignDocument& document, int script, std::vector<int> rows,
                       const QString& verb = QStringLiteral("Delete"));
// Replaces every line of the script, as `text`.
bool replaceScriptLines(DesignDocument& document, int script, const std::vector<std::string>& lines,
                        const QString& text);

}  // namespace formsmith
