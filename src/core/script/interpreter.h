// The script interpreter: runs the order form's named scripts line by line on
// the shared variables, with labels, jumps, nested runs and run-time faults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"
#include "core/script/script_fault.h"
#include "core/script/script_line.h"
#include "core/script/variable_store.h"

namespace formsmith {

class CommandContext;
class EntropyPool;
class Report;
class ScriptHost;
struct CommandRow;
struct RunFrame;

// The fault box's text: the fault with a "." added unless it already ends in
// "." or in a character that sorts before it (such as ")").
std::string faultBoxText(std::string_view fault);

// A run's label table holds the first this many label lines of its script;
// later labels do not exist for the run.
inline constexpr int kMaxLabels = 100;

inline constexpr int kMaxNestedRuns = 500;
inline constexpr const char* kNestingFault = "Too many nested script runs (more than 500)";

// Lines one event may run, nested runs included. The loop guard and the
// nesting limit bound every run, but loops calling scripts that loop can
// still multiply to years; this ends such a run after some seconds. An order
// form runs a few thousand lines per event.
inline constexpr std::int64_t kMaxLinesPerEvent = 50'000'000;

// A run that has kept the form busy this long asks the host whether to go
// on, and asks again each time as much again has passed; the customer's
// time in modal boxes does not count. The clock is read every few lines,
// so one slow line delays the question by little.
inline constexpr std::int64_t kLongRunFirstAskMs = 5'000;
inline constexpr std::int64_t kLongRunAskAgainMs = 30'000;
inline constexpr int kLinesPerClockRead = 64;
inline constexpr const char* kStoppedFault = "Script stopped";

class Interpreter {
public:
    // Called before each line runs: script name, 0-based line, parsed line.
    using LineObserver = std::function<void(const std::string&, int, const ParsedLine&)>;

    // Each script is split into lines once, on its first run, so a script's
    // lines must not change after that (the order form never changes them).
    Interpreter(const std::vector<ScriptRecord>& scripts, ScriptHost& host, Report& report, EntropyPool& pool);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // The entry for the form's start, exit and page events and for control
    // events. Outside any run it turns an escaping fault into the fault box;
    // inside a run (an event raised by SetComponent) it lets the fault
    // propagate so that it ends the outermost run. Returns false when the
    // run ended in the fault box (the window's close handler then stays open).
    bool runEvent(const std::string& name);

    // Runs the script `name` to its end. An empty name does nothing; an
    // unknown one shows the not-found warning. Faults propagate as ScriptFault.
    void executeScript(const std::string& name);

    bool running() const { return m_depth > 0; }
    int depth() const { return m_depth; }

    VariableStore& variables() { return m_variables; }
    const VariableStore& variables() const { return m_variables; }

    void setDecimalSeparator(char separator) { m_separator = separator; }
    char decimalSeparator() const { return m_separator; }

    void setLineObserver(LineObserver observer) { m_observer = std::move(observer); }

    // Lowers the lines one event may run (tests, and the fuzz target).
    void setLineBudget(std::int64_t lines) { m_lineBudget = lines; }

    // Shortens the long-run question's delays (tests).
    void setLongRunDelays(std::int64_t firstMs, std::int64_t againMs) {
        m_firstAskMs = firstMs;
        m_askAgainMs = againMs;
    }

    // Brackets time the run spends waiting for the customer (a modal box or
    // dialog), which does not count as busy time. Waits may nest.
    void beginUserWait();
    void endUserWait();

private:
    friend class CommandContext;
    struct PreparedScript;

    const PreparedScript* prepared(const std::string& name);
    // FindLabel: the line to jump to, or -1 for no jump.
    int findLabel(RunFrame& frame, std::string_view label);
    // Asks the host once the run has been busy long enough; throws
    // ScriptFault(kStoppedFault) when the answer is to stop.
    void checkLongRun();

    const std::vector<ScriptRecord>& m_scripts;
    ScriptHost& m_host;
    Report& m_report;
    EntropyPool& m_pool;
    VariableStore m_variables;
    char m_separator = '.';
    int m_depth = 0;
    std::int64_t m_lineBudget = kMaxLinesPerEvent;
    std::int64_t m_linesThisEvent = 0;
    // The outermost run's clock, in platform ticks (milliseconds).
    std::uint32_t m_runStartMs = 0;
    std::int64_t m_waitedMs = 0;
    std::uint32_t m_waitStartMs = 0;
    int m_waitDepth = 0;
    std::int64_t m_firstAskMs = kLongRunFirstAskMs;
    std::int64_t m_askAgainMs = kLongRunAskAgainMs;
    std::int64_t m_nextAskMs = kLongRunFirstAskMs;
    std::vector<std::unique_ptr<PreparedScript>> m_prepared;  // by script position
    LineObserver m_observer;
};

// Holds the run's busy clock while the customer answers a box or a dialog.
class UserWait {
public:
    explicit UserWait(Interpreter& interpreter) : m_interpreter(interpreter) { m_interpreter.beginUserWait(); }
    ~UserWait() { m_interpreter.endUserWait(); }
    UserWait(const UserWait&) = delete;
    UserWait& operator=(const UserWait&) = delete;

private:
    Interpreter& m_interpreter;
};

}  // namespace formsmith
