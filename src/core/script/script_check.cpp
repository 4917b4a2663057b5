// The script check. Each line's facts are worked out once (see
// script_line_facts.h); a script's labels are gathered before its lines are
// listed, since jumps go forwards as well as back. Variables are global, so
// a read is only known to be unwritten once every script has been seen: such
// reads wait as placeholders until the end.
#include "core/script/script_check.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/project/component_kinds.h"
#include "core/script/interpreter.h"
#include "core/script/script_line_facts.h"
#include "core/script/variable_store.h"

namespace formsmith {

namespace {

std::string variableName(int index) {
    return {'v', static_cast<char>('0' + index / 10), static_cast<char>('0' + index % 10)};
}

struct Labels {
    std::unordered_map<std::string_view, int> reachable;  // lower-cased name -> 1-based line of its first label
    std::unordered_set<std::string_view> beyondLimit;     // lower-cased names only labels past the limit carry
    std::vector<std::pair<int, std::string>> notes;       // 1-based line -> finding of that label line
};

// A finding, or a read of a variable that becomes one if no line writes it.
struct Pending {
    ScriptFinding::Place place;
    std::size_t owner;  // index of the script or component; unused for the form
    int line;
    std::string text;
    int readVariable = -1;
    std::string_view command;
};

class Checker {
public:
    Checker(const ProjectModel& project, const FindingLimits& limits, const ScriptFactsSource& source)
        : m_project(project), m_limits(limits), m_source(source) {
        m_definite.resize(project.scripts.size());
        for (const ScriptRecord& script : project.scripts) m_scriptNames.insert(script.name);
    }

    CheckedScripts run() {
        checkFormEvent(m_project.form.startEvent, "start script");
        checkFormEvent(m_project.form.exitEvent, "exit script");
        checkFormEvent(m_project.form.pageEvent, "page-change script");
        for (std::size_t i = 0; i < m_project.components.size(); ++i) {
            const ComponentRecord& component = m_project.components[i];
            if (!componentKindInfo(component.kind).hasEvent || component.event.empty()) continue;
            if (!m_scriptNames.contains(component.event)) {
                keep({ScriptFinding::Place::Component, i, 0, "event: " + noScriptText(component.event), -1, {}});
            }
        }
        for (std::size_t i = 0; i < m_project.scripts.size(); ++i) checkScript(i, m_source(i));
        return finish();
    }

private:
    void checkFormEvent(const std::string& name, std::string_view what) {
        if (name.empty() || m_scriptNames.contains(name)) return;
        keep({ScriptFinding::Place::Form, 0, 0, std::string(what) + ": " + noScriptText(name), -1, {}});
    }

    void checkScript(std::size_t scriptIndex, const std::vector<LineFacts>& lines) {
        const Labels labels = gatherLabels(lines);
        auto note = labels.notes.begin();
        m_script = scriptIndex;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LineFacts& facts = lines[i];
            m_line = static_cast<int>(i) + 1;
            if (note != labels.notes.end() && note->first == m_line) {
                add("Label: " + note->second);
                ++note;
            }
            checkLine(facts, labels);
        }
    }

    // The interpreter's label pass: the first hundred label lines, in order.
    static Labels gatherLabels(const std::vector<LineFacts>& lines) {
        Labels labels;
        int count = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<LineItem>& items = lines[i].items;
            if (items.empty() || items.front().kind != LineItem::Kind::Label) continue;
            const LineItem& label = items.front();
            const int line = static_cast<int>(i) + 1;
            if (count == kMaxLabels) {
                labels.notes.emplace_back(line, labelPastLimitText(label.text));
                if (!labels.reachable.contains(label.key)) labels.beyondLimit.insert(label.key);
                continue;
            }
            ++count;
            const auto [first, added] = labels.reachable.emplace(label.key, line);
            if (!added) {
                labels.notes.emplace_back(line, "label " + quotedText(label.text) + " is already in line " +
                                                    std::to_string(first->second) + " (letter case is ignored)");
            }
        }
        return labels;
    }

    void checkLine(const LineFacts& facts, const Labels& labels) {
        for (const LineItem& item : facts.items) {
            switch (item.kind) {
            case LineItem::Kind::Label:
                break;
            case LineItem::Kind::Finding:
                add(item.text);
                break;
            case LineItem::Kind::Jump:
                if (labels.reachable.contains(item.key)) break;
                if (labels.beyondLimit.contains(item.key)) {
                    complain(facts, labelPastLimitText(item.text));
                } else {
                    complain(facts, "the script has no label " + quotedText(item.text));
                }
                break;
            case LineItem::Kind::RunScript:
                if (!m_scriptNames.contains(item.text)) complain(facts, noScriptText(item.text));
                break;
            }
        }
        for (const int v : facts.writes) m_written[static_cast<std::size_t>(v)] = true;
        for (const int v : facts.reads) {
            if (m_written[static_cast<std::size_t>(v)]) continue;
            keep({ScriptFinding::Place::Script, m_script, m_line, {}, v, facts.command});
        }
    }

    // A finding about the line's command.
    void complain(const LineFacts& facts, const std::string& text) { add(std::string(facts.command) + ": " + text); }

    void add(std::string text) { keep({ScriptFinding::Place::Script, m_script, m_line, std::move(text), -1, {}}); }
    // Certain findings count towards the limits at once; once a limit is
    // reached by them, whatever follows is past it and only counted (a read
    // by its variable, as it only counts if nothing writes the variable).
    void keep(Pending pending) {
        const bool inScript = pending.place == ScriptFinding::Place::Script;
        const bool past = m_definiteTotal >= m_limits.total ||
                          (inScript && m_definite[pending.owner] >= m_limits.perScript);
        if (past) {
            if (pending.readVariable >= 0)
                ++m_pastReads[static_cast<std::size_t>(pending.readVariable)];
            else
                ++m_past;
            return;
        }
        if (pending.readVariable < 0) {
            ++m_definiteTotal;
            if (inScript) ++m_definite[pending.owner];
        }
        m_pending.push_back(std::move(pending));
    }

    CheckedScripts finish() {
        CheckedScripts result;
        result.more = m_past;
        for (std::size_t v = 0; v < m_pastReads.size(); ++v)
            if (!m_written[v]) result.more += m_pastReads[v];
        std::vector<std::size_t> shown(m_project.scripts.size());
        std::vector<ScriptFinding>& findings = result.findings;
        for (Pending& pending : m_pending) {
            std::string text = std::move(pending.text);
            if (pending.readVariable >= 0) {
                if (m_written[static_cast<std::size_t>(pending.readVariable)]) continue;
                text = std::string(pending.command) + ": " + variableName(pending.readVariable) +
                       " is read, but no line of any script writes it";
            }
            const bool inScript = pending.place == ScriptFinding::Place::Script;
            if (findings.size() >= m_limits.total || (inScript && shown[pending.owner] >= m_limits.perScript)) {
                ++result.more;
                continue;
            }
            ScriptFinding finding{pending.place, {}, pending.line, std::move(text)};
            if (inScript) {
                finding.name = m_project.scripts[pending.owner].name;
                finding.script = static_cast<int>(pending.owner);
                ++shown[pending.owner];
            }
            if (pending.place == ScriptFinding::Place::Component) {
                finding.name = m_project.components[pending.owner].name;
            }
            findings.push_back(std::move(finding));
        }
        return result;
    }

    const ProjectModel& m_project;
    FindingLimits m_limits;
    const ScriptFactsSource& m_source;
    std::vector<std::size_t> m_definite;  // certain findings kept, per script
    std::size_t m_definiteTotal = 0;
    std::size_t m_past = 0;                                        // certain findings past a limit
    std::array<std::size_t, VariableStore::kCount> m_pastReads{};  // reads past a limit, per variable
    std::unordered_set<std::string_view> m_scriptNames;
    std::vector<Pending> m_pending;
    std::array<bool, VariableStore::kCount> m_written{};

    // The line being checked.
    std::size_t m_script = 0;
    int m_line = 0;
};

// The whole project's lines, one script at a time.
class FreshFacts {
public:
    explicit FreshFacts(const ProjectModel& project) : m_project(project), m_components(indexComponents(project)) {}
    const std::vector<LineFacts>& operator()(std::size_t script) {
        const std::vector<std::string>& lines = m_project.scripts[script].lines;
        m_lines.clear();
        m_lines.reserve(lines.size());
        for (const std::string& line : lines) m_lines.push_back(lineFacts(line, m_components));
        return m_lines;
    }

private:
    const ProjectModel& m_project;
    ComponentIndex m_components;
    std::vector<LineFacts> m_lines;  // the script being checked
};

}  // namespace

CheckedScripts checkScriptFacts(const ProjectModel& project, const FindingLimits& limits,
                                const ScriptFactsSource& source) {
    return Checker(project, limits, source).run();
}

std::vector<ScriptFinding> checkScripts(const ProjectModel& project) {
    return checkScripts(project, FindingLimits{kNoLimit, kNoLimit}).findings;
}

CheckedScripts checkScripts(const ProjectModel& project, const FindingLimits& limits) {
    FreshFacts fresh(project);
    return checkScriptFacts(project, limits, fresh);
}

std::string moreFindingsText(std::size_t more) {
    std::string digits = std::to_string(more);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return "and " + digits + " more";
}

std::string findingText(const ScriptFinding& finding) {
    switch (finding.place) {
    case ScriptFinding::Place::Form:
        return "form: " + finding.text;
    case ScriptFinding::Place::Component:
        return "component " + quotedText(finding.name) + ": " + finding.text;
    case ScriptFinding::Place::Script:
        break;
    }
    return "script " + quotedText(finding.name) + ", line " + std::to_string(finding.line) + ": " + finding.text;
}

}  // namespace formsmith
