// What a command handler sees of the running line: its parameters evaluated
// by the language's rules, the variables, the host, the report and the run's
// jumps. Handlers never touch the interpreter directly.
#pragma once

#include <string>
#include <vector>

#include "core/script/evaluation.h"
#include "core/script/interpreter.h"
#include "core/script/numbers.h"
#include "core/script/script_limits.h"
#include "core/script/script_line.h"

namespace formsmith {

struct LabelEntry {
    std::string name;  // lower-cased
    int line = 0;
    int jumps = 0;
};

// One running script; a nested run has its own.
struct RunFrame {
    const std::string& name;
    int lineCount = 0;
    int position = 0;
    std::vector<LabelEntry> labels;
    bool jumped = false;
};

class CommandContext {
public:
    CommandContext(Interpreter& interpreter, RunFrame& frame, const ParsedLine& line)
        : m_interpreter(interpreter), m_frame(frame), m_line(line) {}

    const std::string& raw(int k) const { return m_line.parameter(k); }
    int target(int k) const { return targetIndex(raw(k)); }
    // A view: copy it before anything can change the variable it may show
    // (a store, or a host call that may run an event).
    std::string_view text(int k) const { return textValue(m_interpreter.m_variables, raw(k)); }
    Number number(int k) const { return numberValue(m_interpreter.m_variables, raw(k), separator()); }
    // number(k) when it is a whole number below 10^15 in magnitude.
    std::optional<std::int64_t> wholeNumber(int k) const { return wholeNumberValue(m_interpreter.m_variables, raw(k)); }

    const std::string& variable(int index) const { return m_interpreter.m_variables.get(index); }
    void store(int index, std::string value) {
        checkRoom(index, value.size());
        m_interpreter.m_variables.set(index, std::move(value));
    }
    // Adds `text` (which must not view the variable itself) to the end.
    void append(int index, std::string_view text) {
        checkRoom(index, variable(index).size() + text.size());
        m_interpreter.m_variables.append(index, text);
    }
    // Faults when variable `index` holding `newSize` bytes would pass either
    // limit; nothing has changed then. Lets a command check before it builds
    // a large text.
    void checkRoom(int index, std::size_t newSize) const {
        const VariableStore& variables = m_interpreter.m_variables;
        if (newSize > kMaxTextBytes || variables.totalBytes() - variable(index).size() + newSize > kMaxVariableBytes)
            throw ScriptFault(kOutOfMemoryFault);
    }

    char separator() const { return m_interpreter.m_separator; }
    std::string format(Number x) const { return formatNumber(x, separator()); }

    ScriptHost& host() { return m_interpreter.m_host; }
    Report& report() { return m_interpreter.m_report; }
    EntropyPool& pool() { return m_interpreter.m_pool; }

    // FindLabel, and the jump when it gives a line.
    void jumpTo(std::string_view label) {
        const int line = m_interpreter.findLabel(m_frame, label);
        if (line < 0) return;
        m_frame.position = line;
        m_frame.jumped = true;
    }
    void runScript(const std::string& name) { m_interpreter.executeScript(name); }

private:
    Interpreter& m_interpreter;
    RunFrame& m_frame;
    const ParsedLine& m_line;
};

}  // namespace formsmith
