// One line's facts: the line is split once, its command looked up in the
// command table, and each parameter followed by the role the table gives it.
#include "core/script/script_line_facts.h"

#include <cstdint>
#include <optional>

#include "core/project/component_kinds.h"
#include "core/project/component_properties.h"
#include "core/project/integer_text.h"
#include "core/script/command_table.h"
#include "core/script/evaluation.h"
#include "core/script/interpreter.h"
#include "core/script/numbers.h"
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

// The variable a reference designates, without the run-time fault: empty for
// a reference whose digits do not read ("vab", "v-1"), which faults loudly
// when it runs.
std::optional<int> variableIndex(std::string_view p) {
    if (!isVariableReference(p)) return std::nullopt;
    std::int32_t index = 0;
    if (!readIntegerValue(p.substr(1), index) || index < 0 || index >= VariableStore::kCount) return std::nullopt;
    return index;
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

class LineReader {
public:
    explicit LineReader(const ComponentIndex& components) : m_components(components) {}

    LineFacts read(std::string_view text) {
        const ParsedLine line = parseScriptLine(text);
        if (line.command == kLabelKeyword)
            m_facts.items.push_back({LineItem::Kind::Label, line.parameter(1), toLowerAscii(line.parameter(1))});
        if (line.command == ";") return std::move(m_facts);
        const CommandRow* row = findCommand(line.command);
        if (row == nullptr) {
            m_facts.items.push_back({LineItem::Kind::Finding, "unknown command " + quotedText(line.command), {}});
            return std::move(m_facts);
        }
        m_facts.command = row->name;
        checkParameters(*row, line);
        // A line that reads and writes a variable (Increment, item) needs no
        // other line to write it; one read per variable and line.
        for (std::size_t i = 0; i < m_reads.size(); ++i) {
            const int v = m_reads[i];
            if (m_facts.writes.contains(v) || m_reads.containsBefore(i, v)) continue;
            m_facts.reads.add(v);
        }
        return std::move(m_facts);
    }

private:
    void checkParameters(const CommandRow& row, const ParsedLine& line) {
        const int count = row.parameterCount();
        bool textComparison = false;
        std::optional<Reference> reference;
        const RowRoles& roles = rawRoles(row);
        for (int k = 1; k <= count; ++k) {
            const RawRole role = roles[static_cast<std::size_t>(k - 1)];
            if (role == RawRole::Type) textComparison = comparisonTypeOf(line.parameter(k)) == ComparisonType::Text;
            if (role == RawRole::Reference) reference = resolve(line.parameter(k));
        }
        const ComponentPropertyInfo* property = reference ? reference->property : nullptr;
        // Only the properties a command can use count: GetComponent reads,
        // SetComponent sets.
        const bool reads = row.dialog == DialogFamily::GetProperty;
        if (property != nullptr && !(reads ? property->readable : property->settable)) property = nullptr;

        for (int k = 1; k <= count; ++k) {
            const ParameterInfo& info = row.parameters[static_cast<std::size_t>(k - 1)];
            const std::string& p = line.parameter(k);
            switch (info.kind) {
            case ParameterKind::Target:
            case ParameterKind::TargetIn:
                checkTarget(row, info.kind, p, property);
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
                    m_facts.items.push_back({LineItem::Kind::Jump, p, toLowerAscii(p)});
                    break;
                case RawRole::Script:
                    m_facts.items.push_back({LineItem::Kind::RunScript, p, {}});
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
            complain(quotedText(p) + " is not a variable (v00 to v99); v00 is used instead");
        }
        // GetComponent's item reads its index from the target, and savetofile
        // reads the file name from it without writing it.
        const bool savesToFile = property != nullptr && property->property == ComponentProperty::SaveToFile;
        if (kind == ParameterKind::TargetIn || (property != nullptr && property->index == PropertyIndex::OnRead) ||
            savesToFile) {
            m_reads.add(index);
        }
        if (!savesToFile) m_facts.writes.add(index);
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
        complain(p + " reads as 0; write " + quotedText(p) + " or a variable");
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
            complain(quotedText(reference.name) + " names no property; write component.property");
        } else if (reference.component == nullptr) {
            complain("no component is named " + quotedText(reference.name) + " (letter case counts)");
        } else if (reference.property == nullptr ||
                   !(reads ? reference.property->readable : reference.property->settable)) {
            complain(std::string(componentKindInfo(reference.component->kind).keyword) + " " +
                     quotedText(reference.name) + " has no property " + quotedText(reference.word) +
                     (reads ? " to read" : " to set"));
        }
    }

    // A finding about the line's command.
    void complain(const std::string& text) {
        m_facts.items.push_back({LineItem::Kind::Finding, std::string(m_facts.command) + ": " + text, {}});
    }

    const ComponentIndex& m_components;
    LineFacts m_facts;
    VariableList m_reads;  // every read, before the line's own writes are taken out
};

}  // namespace

ComponentIndex indexComponents(const ProjectModel& project) {
    ComponentIndex index;
    for (const ComponentRecord& component : project.components) index.emplace(component.name, &component);
    return index;
}

LineFacts lineFacts(std::string_view line, const ComponentIndex& components) {
    return LineReader(components).read(line);
}

std::string quotedText(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

std::string noScriptText(std::string_view name) {
    return "no script is named " + quotedText(name) + " (letter case counts)";
}

std::string labelPastLimitText(std::string_view label) {
    return "label " + quotedText(label) + " comes after the script's first " + std::to_string(kMaxLabels) +
           " labels, so no jump reaches it";
}

}  // namespace formsmith
