// The script edits and their undo steps. A step keeps the lines it removed
// and the lines it inserted with their rows, never a copy of the table.
#include "apps/designer/document/script_edits.h"

#include <QUndoCommand>

#include <algorithm>
#include <utility>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/edit_rules.h"
#include "core/script/script_vocabulary.h"
#include "core/text/ascii_case.h"
#include "formkit/platform_qt.h"

namespace formsmith {

// The document's script table, for the steps below alone.
class ScriptTableAccess {
public:
    // Hands out the live script table, so every step below edits it in place and keeps only an
    // index into it. That index names the same script only while steps replay in stack order.
    static std::vector<ScriptRecord>& scripts(DesignDocument& document) { return document.m_state.model.scripts; }
    // Each step calls this after it changes the table, so anything connected to scriptsChanged
    // sees the new contents.
    static void changed(DesignDocument& document) { emit document.scriptsChanged(); }
    // Script steps go on the document's own stack, as its other edits do.
    static void push(DesignDocument& document, QUndoCommand* step) { document.m_undo.push(step); }
};

namespace {

using Rows = std::vector<std::pair<int, std::string>>;  // ascending rows

// Adds or removes one script at its table position.
class ScriptListCommand : public QUndoCommand {
public:
    // `adding` decides which way redo goes. For a deletion the record carries only the name; the
    // first remove() fills in the lines from the table.
    ScriptListCommand(DesignDocument& document, int index, ScriptRecord record, bool adding, const QString& text)
        : QUndoCommand(text), m_document(document), m_index(index), m_record(std::move(record)), m_adding(adding) {}
    // Redo and undo are mirror images: an adding step inserts on redo and removes on undo, and a
    // deleting step does the reverse.
    void redo() override { m_adding ? add() : remove(); }
    void undo() override { m_adding ? remove() : add(); }

private:
    // Inserts a copy of the kept record, so m_record still holds the lines for any later undo or
    // redo. m_index must lie between 0 and the table size.
    void add() {
        auto& scripts = ScriptTableAccess::scripts(m_document);
        scripts.insert(scripts.begin() + m_index, m_record);
        ScriptTableAccess::changed(m_document);
    }
    void remove() {
        auto& scripts = ScriptTableAccess::scripts(m_document);
        // The lines go back into the step, so undo restores them as they were.
        m_record = std::move(scripts[static_cast<std::size_t>(m_index)]);
        // Erases the moved-from slot, so every later script moves up one place and the earlier
        // ones keep their positions.
        scripts.erase(scripts.begin() + m_index);
        ScriptTableAccess::changed(m_document);
    }
    DesignDocument& m_document;
    int m_index;
    ScriptRecord m_record;
    bool m_adding;
};

// Keeps both names and touches only the name field at m_index, so undo and redo leave the script's
// lines alone. The undo text names the new name.
class RenameScriptCommand : public QUndoCommand {
public:
    RenameScriptCommand(DesignDocument& document, int index, std::string before, std::string after)
        : QUndoCommand(QStringLiteral("Rename Script ") + qtplatform::qstr(after)),
          m_document(document),
          m_index(index),
          m_before(std::move(before)),
          m_after(std::move(after)) {}
    void redo() override { set(m_after); }
    void undo() override { set(m_before); }

private:
    // Assumes the script at m_index is the one renamed, which holds because earlier steps are
    // undone before this one.
    void set(const std::string& name) {
        ScriptTableAccess::scripts(m_document)[static_cast<std::size_t>(m_index)].name = name;
        ScriptTableAccess::changed(m_document);
    }
    DesignDocument& m_document;
    int m_index;
    std::string m_before;
    std::string m_after;
};

// Removes some rows of one script, then inserts others: `removed` in the
// rows they had before, `inserted` in the rows they have after.
class ScriptLinesCommand : public QUndoCommand {
public:
    // Both row lists must be ascending and hold distinct rows. `removed` indexes the table before
    // the change, `inserted` indexes it after.
    ScriptLinesCommand(DesignDocument& document, int script, Rows removed, Rows inserted, const QString& text)
        : QUndoCommand(text),
          m_document(document),
          m_script(script),
          m_removed(std::move(removed)),
          m_inserted(std::move(inserted)) {}
    // Redo takes out the removed rows and puts in the inserted ones; undo swaps the roles. This
    // works only because each list is indexed against its own side of the change.
    void redo() override { swap(m_removed, m_inserted); }
    void undo() override { swap(m_inserted, m_removed); }

private:
    // For example, out {(1,x),(4,y)} on six lines is not a run, so row 4 is erased and then row 1.
    // Then in {(0,p),(2,q)} on [A,B] gives [p,A,B] and then [p,A,q,B].
    void swap(const Rows& out, const Rows& in) {
        auto& lines = ScriptTableAccess::scripts(m_document)[static_cast<std::size_t>(m_script)].lines;
        // With distinct, in-range rows, a count equal to the table's size means every line goes,
        // so one clear() replaces the erases.
        if (out.size() == lines.size() && !out.empty()) {
            lines.clear();  // the whole script: no row-by-row erase
        } else if (isRun(out)) {
            // A run such as rows 2..4 leaves in one range erase, from the first row up to and
            // including the last.
            lines.erase(lines.begin() + out.front().first, lines.begin() + out.back().first + 1);
        } else {
            // Erases from the highest row down, so each erase leaves the lower rows still to be
            // erased at their recorded indices.
            for (auto it = out.rbegin(); it != out.rend(); ++it) lines.erase(lines.begin() + it->first);
        }
        if (isRun(in)) {
            std::vector<std::string> block;
            block.reserve(in.size());
            for (const auto& row : in) block.push_back(row.second);
            lines.insert(lines.begin() + in.front().first, block.begin(), block.end());
        } else {
            // Inserts in ascending order, so by the time each row goes in, every lower row already
            // sits at its final index.
            for (const auto& row : in) lines.insert(lines.begin() + row.first, row.second);
        }
        ScriptTableAccess::changed(m_document);
    }
    // Consecutive rows go in and out as one block, so a paste or a cut of
    // many lines stays linear.
    static bool isRun(const Rows& rows) {
        // With ascending distinct rows, the span equals the count only when there is no gap. Rows
        // 3,4,5 give 5-3+1=3 and are a run; rows 3,5 give 3 against a count of 2 and are not.
        return !rows.empty() && rows.back().first - rows.front().first + 1 == static_cast<int>(rows.size());
    }
    DesignDocument& m_document;
    int m_script;
    Rows m_removed;
    Rows m_inserted;
};

// This is the range check for a script index. Each edit below refuses with false when it returns
// nullptr.
const std::vector<std::string>* linesOf(DesignDocument& document, int script) {
    const auto& scripts = ScriptTableAccess::scripts(document);
    if (script < 0 || script >= static_cast<int>(scripts.size())) return nullptr;
    return &scripts[static_cast<std::size_t>(script)].lines;
}

}  // namespace

// The checks run in the enum's order and return at the first failure. `except` skips one row, so
// renaming script 0 "Total" to "TOTAL" gives Ok, while a new script (-1) named "TOTAL" gives
// InUse.
ScriptNameCheck checkScriptName(const ProjectModel& model, int except, std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return ScriptNameCheck::Length;
    if (!isNameCharacters(name)) return ScriptNameCheck::Characters;
    for (std::size_t i = 0; i < model.scripts.size(); ++i) {
        // Both sides are lowered as ASCII, so names that differ only in letter case count as the
        // same name.
        if (static_cast<int>(i) != except && toLowerAscii(model.scripts[i].name) == toLowerAscii(name))
            return ScriptNameCheck::InUse;
    }
    return ScriptNameCheck::Ok;
}

std::string scriptNameMessage(ScriptNameCheck check, std::string_view name) {
    switch (check) {
    case ScriptNameCheck::Ok:
        return {};
    case ScriptNameCheck::Length:
        // The 20 in the text has to match kMaxNameLength, which does the actual check above.
        return "Names must be 1 to 20 characters long.";
    case ScriptNameCheck::Characters:
        return "Only letters and numbers allowed in names.";
    case ScriptNameCheck::InUse:
        // The name is quoted exactly as passed, not in the spelling of the script it clashes with.
        return "\"" + std::string(name) + "\" name is already being used.";
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// The view is built with an explicit length of three so the NUL is one of the characters searched
// for. A plain literal would end at that NUL.
bool isStorableLine(std::string_view line) { return line.find_first_of(std::string_view("\0\r\n", 3)) == line.npos; }

// Returns the index of the first bad line. Callers treat any value of 0 or more as a refusal of
// the whole batch.
int firstUnstorableLine(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!isStorableLine(lines[i])) return static_cast<int>(i);
    return -1;
}

// For example, "  Assign(v00, 1)" with verb Insert gives "Insert Assign", a line of spaces gives
// "Insert Line", and "  ; note" gives "Insert Remark".
QString lineUndoText(const QString& verb, std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == line.npos) return verb + QStringLiteral(" Line");
    if (line[start] == ';') return verb + QStringLiteral(" Remark");
    // When there is no '(', find returns npos, so the length is larger than what remains and
    // substr takes the rest of the line. Trailing spaces are trimmed next.
    std::string_view word = line.substr(start, line.find('(', start) - start);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    return verb + ' ' + QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

QString linesUndoText(const QString& verb, int count) {
    // A count of 1 reads "Delete Line"; any other count, including 0, reads "Delete n Lines".
    return count == 1 ? verb + QStringLiteral(" Line") : QStringLiteral("%1 %2 Lines").arg(verb).arg(count);
}

bool appendScript(DesignDocument& document, const std::string& name) {
    // The new position is the current size, so the script always goes at the end. The name is not
    // checked here.
    const int index = static_cast<int>(ScriptTableAccess::scripts(document).size());
    if (index >= kMaxScripts) return false;
    // QUndoStack::push calls redo(), so the script is added at the moment of the push, not later.
    ScriptTableAccess::push(document, new ScriptListCommand(document, index, ScriptRecord{name, {}}, true,
                                                            QStringLiteral("New Script ") + qtplatform::qstr(name)));
    return true;
}

bool renameScript(DesignDocument& document, int script, const std::string& name) {
    // Only the index is checked; the new name goes in as given.
    if (linesOf(document, script) == nullptr) return false;
    const std::string before = ScriptTableAccess::scripts(document)[static_cast<std::size_t>(script)].name;
    ScriptTableAccess::push(document, new RenameScriptCommand(document, script, before, name));
    return true;
}

bool deleteScript(DesignDocument& document, int script) {
    if (linesOf(document, script) == nullptr) return false;
    const std::string name = ScriptTableAccess::scripts(document)[static_cast<std::size_t>(script)].name;
    // Only the name goes into the step. remove() takes the lines out of the table when push runs
    // redo, so undo brings them back.
    ScriptTableAccess::push(document, new ScriptListCommand(document, script, ScriptRecord{name, {}}, false,
                                                            QStringLiteral("Delete Script ") + qtplatform::qstr(name)));
    return true;
}

bool insertScriptLines(DesignDocument& document, int script, int at, const std::vector<std::string>& lines,
                       const QString& text) {
    const auto* current = linesOf(document, script);
    // Refuses an empty batch, and refuses the whole batch if any one line is unstorable.
    if (current == nullptr || lines.empty() || firstUnstorableLine(lines) >= 0) return false;
    // For example, at=99 on a five-line script becomes 5, an append, and at=-3 becomes 0.
    at = std::clamp(at, 0, static_cast<int>(current->size()));
    Rows inserted;
    inserted.reserve(lines.size());
    // The rows are consecutive from `at`, so the step's swap inserts them as one block.
    for (std::size_t i = 0; i < lines.size(); ++i) inserted.emplace_back(at + static_cast<int>(i), lines[i]);
    QString name = text;
    if (name.isEmpty())
        name = lines.size() == 1 ? lineUndoText(QStringLiteral("Insert"), lines.front())
                                 : linesUndoText(QStringLiteral("Insert"), static_cast<int>(lines.size()));
    ScriptTableAccess::push(document, new ScriptLinesCommand(document, script, {}, std::move(inserted), name));
    return true;
}

bool replaceScriptLine(DesignDocument& document, int script, int at, const std::string& line) {
    const auto* current = linesOf(document, script);
    // Unlike insertion, `at` must name an existing row here; it is not clamped.
    if (current == nullptr || at < 0 || at >= static_cast<int>(current->size()) || !isStorableLine(line)) return false;
    // The old text goes into the step so undo can put it back. Both lists use the same row, so the
    // line is removed and reinserted in place.
    Rows removed{{at, (*current)[static_cast<std::size_t>(at)]}};
    Rows inserted{{at, line}};
    ScriptTableAccess::push(document, new ScriptLinesCommand(document, script, std::move(removed), std::move(inserted),
                                                             lineUndoText(QStringLiteral("Edit"), line)));
    return true;
}

bool deleteScriptLines(DesignDocument& document, int script, std::vector<int> rows, const QString& verb) {
    const auto* current = linesOf(document, script);
    if (current == nullptr) return false;
    // Sorting and removing duplicates gives the ascending, distinct rows the step's swap relies
    // on.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    Rows removed;
    removed.reserve(rows.size());
    // For example, rows {5,2,2,9} on a six-line script keep rows 2 and 5, giving "Delete 2 Lines".
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(current->size()))
            removed.emplace_back(row, (*current)[static_cast<std::size_t>(row)]);
    // When no row is in range, nothing is pushed and the call reports false.
    if (removed.empty()) return false;
    const QString text = linesUndoText(verb, static_cast<int>(removed.size()));
    ScriptTableAccess::push(document, new ScriptLinesCommand(document, script, std::move(removed), {}, text));
    return true;
}

// Unlike insertion, an empty `lines` is accepted and leaves the script with no lines. `text` is
// used as given, with no default.
bool replaceScriptLines(DesignDocument& document, int script, const std::vector<std::string>& lines,
                        const QString& text) {
    const auto* current = linesOf(document, script);
    if (current == nullptr || firstUnstorableLine(lines) >= 0) return false;
    Rows removed;
    Rows inserted;
    // Every current row is recorded, so a non-empty script leaves through clear() and the new
    // lines go back in as one run from row 0.
    for (std::size_t i = 0; i < current->size(); ++i) removed.emplace_back(static_cast<int>(i), (*current)[i]);
    for (std::size_t i = 0; i < lines.size(); ++i) inserted.emplace_back(static_cast<int>(i), lines[i]);
    ScriptTableAccess::push(document,
                            new ScriptLinesCommand(document, script, std::move(removed), std::move(inserted), text));
    return true;
}

}  // namespace formsmith
