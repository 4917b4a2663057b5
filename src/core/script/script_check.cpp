// The script check. Each script's lines are split once; labels are gathered
// before the lines are checked, since jumps go forwards as well as back.
// Variables are global, so a read is only known to be unwritten once every
// script has been seen: such reads wait as placeholders until the end.
#include "core/script/script_check.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/project/component_kinds.h"
#include "core/project/component_properties.h"
#include "core/project/integer_text.h"
#include "core/script/command_table.h"
#include "core/script/evaluation.h"
#include "core/script/interpreter.h"
#include "core/script/numbers.h"
#include "core/script/script_line.h"
#include "core/script/script_vocabulary.h"
#include "core/script/variable_store.h"

namespace formsmith {

namespace {

// The roles of the raw parameters the check follows.
enum class RawRole { Other, Jump, Script, Reference, Type, PublicKey };

constexpr std::string_view kLabelKeyword = "label";

RawRole rawRoleOf(const CommandRow& row, const ParameterInfo& info) {
    if (info.kind != ParameterKind::Raw) return RawRole::Other;
    // The Label line's own name is gathered by the label pass, not checked.
    switch (info.role) {
        case ParameterRole::Label: return row.keyword == kLabelKeyword ? RawRole::Other : RawRole::Jump;
        case ParameterRole::Script: return RawRole::Script;
        case ParameterRole::ComponentProperty: return RawRole::Reference;
        case ParameterRole::Type: return RawRole::Type;
        case ParameterRole::PublicKey: return RawRole::PublicKey;
        default: return RawRole::Other;
    }
}

// The raw roles of every row's parameters, worked out once: the check meets
// each row thousands of times in a big project.
using RowRoles = std::array<RawRole, kMaxParameters>;

const RowRoles& rawRoles(const CommandRow& row) {
    static const std::vector<RowRoles> roles = [] {
        std::vector<RowRoles> table;
        for (const CommandRow& each : commandTable()) {
            RowRoles rowRoles{};
            for (std::size_t k = 0; k < rowRoles.size(); ++k) rowRoles[k] = rawRoleOf(each, each.parameters[k]);
            table.push_back(rowRoles);
        }
        return table;
    }();
    return roles[static_cast<std::size_t>(&row - commandTable().data())];
}

std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

std::string noScriptText(std::string_view name) {
    return "no script is named " + quoted(name) + " (letter case counts)";
}

// The variable a reference designates, without the run-time fault: empty for
// a reference whose digits do not read ("vab", "v-1"), which faults loudly
// when it runs.
std::optional<int> variableIndex(std::string_view p) {
    if (!isVariableReference(p)) return std::nullopt;
    std::int32_t index = 0;
    if (!readIntegerValue(p.substr(1), index) || index < 0 || index >= VariableStore::kCount) return std::nullopt;
    return index;
}

std::string variableName(int index) {
    return {'v', static_cast<char>('0' + index / 10), static_cast<char>('0' + index % 10)};
}

bool isQuoted(std::string_view p) { return !p.empty() && p.front() == '"'; }

// A component reference split and looked up as GetComponent and
// SetComponent do when they run.
struct Reference {
    bool hasDot = false;
    std::string_view name;
    std::string_view word;
    const ComponentRecord* component = nullptr;
    const ComponentPropertyInfo* property = nullptr;
};

struct Labels {
    std::unordered_map<std::string, int> reachable;  // lower-cased name -> 1-based line of its first label
    std::unordered_set<std::string> beyondLimit;     // lower-cased names only labels past the limit carry
    std::vector<std::pair<int, std::string>> notes;  // 1-based line -> finding of that label line
};

// The variables one line reads or writes: a line has at most six parameters.
class VariableList {
public:
    void clear() { m_size = 0; }
    void add(int v) {
        if (m_size < m_items.size()) m_items[m_size++] = v;
    }
    std::size_t size() const { return m_size; }
    int operator[](std::size_t i) const { return m_items[i]; }
    bool contains(int v) const { return containsBefore(m_size, v); }
    bool containsBefore(std::size_t end, int v) const {
        for (std::size_t i = 0; i < end; ++i) {
            if (m_items[i] == v) return true;
        }
        return false;
    }
    const int* begin() const { return m_items.data(); }
    const int* end() const { return m_items.data() + m_size; }

private:
    std::array<int, kMaxParameters> m_items{};
    std::size_t m_size = 0;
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
    Checker(const ProjectModel& project, const FindingLimits& limits) : m_project(project), m_limits(limits) {
        m_definite.resize(project.scripts.size());
        for (const ScriptRecord& script : project.scripts) m_scriptNames.insert(script.name);
        // The first component of a name is the one a script reaches.
        for (const ComponentRecord& component : project.components) m_components.emplace(component.name, &component);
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
        for (std::size_t i = 0; i < m_project.scripts.size(); ++i) checkScript(i);
        return finish();
    }

private:
    void checkFormEvent(const std::string& name, std::string_view what) {
        if (name.empty() || m_scriptNames.contains(name)) return;
        keep({ScriptFinding::Place::Form, 0, 0, std::string(what) + ": " + noScriptText(name), -1, {}});
    }

    void checkScript(std::size_t scriptIndex) {
        const ScriptRecord& script = m_project.scripts[scriptIndex];
        m_lines.resize(script.lines.size());
        for (std::size_t i = 0; i < script.lines.size(); ++i) m_lines[i] = parseScriptLine(script.lines[i]);
        const Labels labels = gatherLabels();
        auto note = labels.notes.begin();
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            m_script = scriptIndex;
            m_line = static_cast<int>(i) + 1;
            if (note != labels.notes.end() && note->first == m_line) {
                add("Label: " + note->second);
                ++note;
            }
            checkLine(m_lines[i], labels);
        }
    }

    // The interpreter's label pass: the first hundred label lines, in order.
    Labels gatherLabels() const {
        Labels labels;
        int count = 0;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].command != kLabelKeyword) continue;
            const int line = static_cast<int>(i) + 1;
            std::string name = toLowerAscii(m_lines[i].parameter(1));
            if (count == kMaxLabels) {
                labels.notes.emplace_back(line, "label " + quoted(m_lines[i].parameter(1)) +
                                                    " comes after the script's first " + std::to_string(kMaxLabels) +
                                                    " labels, so no jump reaches it");
                if (!labels.reachable.contains(name)) labels.beyondLimit.insert(std::move(name));
                continue;
            }
            ++count;
            const auto [first, added] = labels.reachable.emplace(std::move(name), line);
            if (!added) {
                labels.notes.emplace_back(line, "label " + quoted(m_lines[i].parameter(1)) + " is already in line " +
                                                    std::to_string(first->second) + " (letter case is ignored)");
            }
        }
        return labels;
    }

    void checkLine(const ParsedLine& line, const Labels& labels) {
        if (line.command == ";") return;
        const CommandRow* row = findCommand(line.command);
        if (row == nullptr) {
            add("unknown command " + quoted(line.command));
            return;
        }
        m_command = row->name;
        m_reads.clear();
        m_writes.clear();

        const int count = row->parameterCount();
        bool textComparison = false;
        std::optional<Reference> reference;
        const RowRoles& roles = rawRoles(*row);
        for (int k = 1; k <= count; ++k) {
            const RawRole role = roles[static_cast<std::size_t>(k - 1)];
            if (role == RawRole::Type) textComparison = comparisonTypeOf(line.parameter(k)) == ComparisonType::Text;
            if (role == RawRole::Reference) reference = resolve(line.parameter(k));
        }
        const ComponentPropertyInfo* property = reference ? reference->property : nullptr;
        // Only the properties a command can use count: GetComponent reads,
        // SetComponent sets.
        const bool reads = row->dialog == DialogFamily::GetProperty;
        if (property != nullptr && !(reads ? property->readable : property->settable)) property = nullptr;

        for (int k = 1; k <= count; ++k) {
            const ParameterInfo& info = row->parameters[static_cast<std::size_t>(k - 1)];
            const std::string& p = line.parameter(k);
            switch (info.kind) {
            case ParameterKind::Target:
            case ParameterKind::TargetIn:
                checkTarget(*row, info.kind, p, property);
                break;
            case ParameterKind::Text:
                // SetComponent's delete and itemindex read their value as an index.
                if (property != nullptr && property->index == PropertyIndex::OnSet) {
                    checkNumber(p);
                } else {
                    readVariable(p);
                }
                break;
            case ParameterKind::Numeric:
                checkNumber(p);
                break;
            case ParameterKind::TextOrNumber:
                if (textComparison) {
                    readVariable(p);
                } else {
                    checkNumber(p);
                }
                break;
            case ParameterKind::Raw:
                switch (roles[static_cast<std::size_t>(k - 1)]) {
                case RawRole::Jump:
                    checkJump(p, labels);
                    break;
                case RawRole::Script:
                    if (!m_scriptNames.contains(p)) complain(noScriptText(p));
                    break;
                case RawRole::Reference:
                    checkReference(*reference, reads);
                    break;
                case RawRole::PublicKey:
                    if (!isPublicKeyText(p))
                        complain("the public key is not 64, 128, 192, 256 or 384 hexadecimal digits");
                    break;
                case RawRole::Type:
                case RawRole::Other:
                    break;
                }
                break;
            case ParameterKind::None:
            case ParameterKind::FreeText:
                break;
            }
        }
        for (const int v : m_writes) m_written[static_cast<std::size_t>(v)] = true;
        // A line that reads and writes a variable (Increment, item) needs no
        // other line to write it; one finding per variable and line.
        for (std::size_t i = 0; i < m_reads.size(); ++i) {
            const int v = m_reads[i];
            if (m_writes.contains(v) || m_reads.containsBefore(i, v) || m_written[static_cast<std::size_t>(v)])
                continue;
            keep({ScriptFinding::Place::Script, m_script, m_line, {}, v, row->name});
        }
    }

    void checkTarget(const CommandRow& row, ParameterKind kind, const std::string& p,
                     const ComponentPropertyInfo* property) {
        int index = 0;
        if (isVariableReference(p)) {
            const auto found = variableIndex(p);
            if (!found) return;
            index = *found;
        } else if (row.dialog != DialogFamily::Value) {
            // MessageOkCancel is composed as a value: a quoted question sends
            // its answer to v00 by design. Every other target is a variable.
            complain(quoted(p) + " is not a variable (v00 to v99); v00 is used instead");
        }
        // GetComponent's item reads its index from the target, and savetofile
        // reads the file name from it without writing it.
        const bool savesToFile = property != nullptr && property->property == ComponentProperty::SaveToFile;
        if (kind == ParameterKind::TargetIn || (property != nullptr && property->index == PropertyIndex::OnRead) ||
            savesToFile) {
            m_reads.add(index);
        }
        if (!savesToFile) m_writes.add(index);
    }

    void readVariable(std::string_view p) {
        if (isQuoted(p)) return;
        if (const auto index = variableIndex(p)) m_reads.add(*index);
    }

    void checkNumber(const std::string& p) {
        if (p.empty() || isQuoted(p)) return;
        if (isVariableReference(p)) {
            readVariable(p);
            return;
        }
        // A bare 0 reads as the 0 it means.
        const auto number = readNumber(p, '.');
        if (number && *number == 0) return;
        complain(p + " reads as 0; write " + quoted(p) + " or a variable");
    }

    void checkJump(const std::string& label, const Labels& labels) {
        const std::string name = toLowerAscii(label);
        if (labels.reachable.contains(name)) return;
        if (labels.beyondLimit.contains(name)) {
            complain("label " + quoted(label) + " comes after the script's first " + std::to_string(kMaxLabels) +
                     " labels, so no jump reaches it");
        } else {
            complain("the script has no label " + quoted(label));
        }
    }

    Reference resolve(std::string_view text) const {
        Reference reference;
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos) {
            reference.name = text;
            return reference;
        }
        reference.hasDot = true;
        reference.name = text.substr(0, dot);
        reference.word = text.substr(dot + 1);
        const auto found = m_components.find(reference.name);
        if (found == m_components.end()) return reference;
        reference.component = found->second;
        reference.property = findComponentProperty(reference.component->kind, reference.word);
        return reference;
    }

    void checkReference(const Reference& reference, bool reads) {
        if (!reference.hasDot) {
            complain(quoted(reference.name) + " names no property; write component.property");
        } else if (reference.component == nullptr) {
            complain("no component is named " + quoted(reference.name) + " (letter case counts)");
        } else if (reference.property == nullptr ||
                   !(reads ? reference.property->readable : reference.property->settable)) {
            complain(std::string(componentKindInfo(reference.component->kind).keyword) + " " + quoted(reference.name) +
                     " has no property " + quoted(reference.word) + (reads ? " to read" : " to set"));
        }
    }

    // A finding about the line's command.
    void complain(const std::string& text) { add(std::string(m_command) + ": " + text); }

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

    CheckedScripts finish() const {
        CheckedScripts result;
        result.more = m_past;
        for (std::size_t v = 0; v < m_pastReads.size(); ++v)
            if (!m_written[v]) result.more += m_pastReads[v];
        std::vector<std::size_t> shown(m_project.scripts.size());
        std::vector<ScriptFinding>& findings = result.findings;
        for (const Pending& pending : m_pending) {
            std::string text = pending.text;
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
    std::vector<std::size_t> m_definite;  // certain findings kept, per script
    std::size_t m_definiteTotal = 0;
    std::size_t m_past = 0;                                   // certain findings past a limit
    std::array<std::size_t, VariableStore::kCount> m_pastReads{};  // reads past a limit, per variable
    std::unordered_set<std::string_view> m_scriptNames;
    std::unordered_map<std::string_view, const ComponentRecord*> m_components;
    std::vector<ParsedLine> m_lines;  // the script being checked
    std::vector<Pending> m_pending;
    std::array<bool, VariableStore::kCount> m_written{};

    // The line being checked.
    std::size_t m_script = 0;
    int m_line = 0;
    std::string_view m_command;
    VariableList m_reads;
    VariableList m_writes;
};

}  // namespace

std::vector<ScriptFinding> checkScripts(const ProjectModel& project) {
    constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    return Checker(project, {kAll, kAll}).run().findings;
}

CheckedScripts checkScripts(const ProjectModel& project, const FindingLimits& limits) {
    return Checker(project, limits).run();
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
        return "component " + quoted(finding.name) + ": " + finding.text;
    case ScriptFinding::Place::Script:
        break;
    }
    return "script " + quoted(finding.name) + ", line " + std::to_string(finding.line) + ": " + finding.text;
}

}  // namespace formsmith
