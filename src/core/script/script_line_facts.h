// One script line as the check sees it, worked out from the line's text and
// the project's components alone: its findings that need nothing more, the
// jumps and script calls whose findings depend on the rest of its script or
// on the script names, its label, and the variables it reads and writes.
// The whole-project check and the editor's check that follows each change
// both build on these facts, so they cannot disagree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/project/project_model.h"
#include "core/script/script_check.h"
#include "core/script/script_line.h"

namespace formsmith {

// The variables one line reads or writes: a line has at most six
// parameters, and a variable's number (0 to 99) fits a byte, which keeps the
// facts of a long script small.
class VariableList {
public:
    void add(int v) {
        if (m_size < m_items.size()) m_items[m_size++] = static_cast<std::int8_t>(v);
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
    const std::int8_t* begin() const { return m_items.data(); }
    const std::int8_t* end() const { return m_items.data() + m_size; }

private:
    std::array<std::int8_t, kMaxParameters> m_items{};
    std::uint8_t m_size = 0;
};

struct LineItem {
    enum class Kind {
        Label,      // the line's own label: `text` as written, `key` lower-cased
        Finding,    // a finding as the merchant reads it, in `text`
        Jump,       // a jump to label `text` (`key` lower-cased)
        RunScript,  // a call of the script named `text`
    };
    Kind kind = Kind::Finding;
    std::string text;
    std::string key;

    bool operator==(const LineItem&) const = default;
};

struct LineFacts {
    std::vector<LineItem> items;  // in the order their findings are listed; a label first
    VariableList reads;           // read and not written by the line itself, each once
    VariableList writes;
    std::string_view command;  // the command's name as the table spells it; empty if unknown
};

// The components a script reaches by name: the first of a name.
using ComponentIndex = std::unordered_map<std::string_view, const ComponentRecord*>;
ComponentIndex indexComponents(const ProjectModel& project);

LineFacts lineFacts(std::string_view line, const ComponentIndex& components);

std::string quotedText(std::string_view text);
// "no script is named "NAME" (letter case counts)".
std::string noScriptText(std::string_view name);
// "label "NAME" comes after the script's first 100 labels, so no jump reaches it".
std::string labelPastLimitText(std::string_view label);

// The check over facts from `source`, which gives each script's lines' facts
// by table position, in table order: checkScripts(project, limits) when they
// are the facts of the project's lines.
using ScriptFactsSource = std::function<const std::vector<LineFacts>&(std::size_t script)>;
CheckedScripts checkScriptFacts(const ProjectModel& project, const FindingLimits& limits,
                                const ScriptFactsSource& source);

inline constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

}  // namespace formsmith
