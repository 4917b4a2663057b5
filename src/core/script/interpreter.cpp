// Script runs: the label pass, the line loop with table dispatch, FindLabel's
// loop guard, the nesting limit and the fault boundary of events.
#include "core/script/interpreter.h"

#include "core/platform/platform.h"
#include "core/script/command_context.h"
#include "core/script/command_table.h"
#include "core/script/script_host.h"

namespace formsmith {

namespace {

inline constexpr int kMaxJumpsPerLabel = 1000;

// Keeps the depth right however a run ends, faults included.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

}  // namespace

// A script split into lines once, with each line's command row looked up and
// the label table as a run starts it (counters at 0).
struct Interpreter::PreparedScript {
    struct Line {
        ParsedLine parsed;
        const CommandRow* row = nullptr;  // nullptr: unknown command
    };
    std::string name;
    std::vector<Line> lines;
    std::vector<LabelEntry> labels;
};

std::string faultBoxText(std::string_view fault) {
    std::string text(fault);
    if (text.empty() || static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

Interpreter::Interpreter(const std::vector<ScriptRecord>& scripts, ScriptHost& host, Report& report, EntropyPool& pool)
    : m_scripts(scripts), m_host(host), m_report(report), m_pool(pool) {}

Interpreter::~Interpreter() = default;

const Interpreter::PreparedScript* Interpreter::prepared(const std::string& name) {
    for (std::size_t i = 0; i < m_scripts.size(); ++i) {
        if (m_scripts[i].name != name) continue;
        if (m_prepared.size() < m_scripts.size()) m_prepared.resize(m_scripts.size());
        auto& slot = m_prepared[i];
        if (!slot || slot->name != name) {
            slot = std::make_unique<PreparedScript>();
            slot->name = name;
            slot->lines.reserve(m_scripts[i].lines.size());
            for (const std::string& text : m_scripts[i].lines) {
                PreparedScript::Line line{parseScriptLine(text), nullptr};
                line.row = findCommand(line.parsed.command);
                if (line.parsed.command == "label" && slot->labels.size() < kMaxLabels) {
                    slot->labels.push_back(
                        {toLowerAscii(line.parsed.parameter(1)), static_cast<int>(slot->lines.size()), 0});
                }
                slot->lines.push_back(std::move(line));
            }
        }
        return slot.get();
    }
    return nullptr;
}

bool Interpreter::runEvent(const std::string& name) {
    if (running()) {
        executeScript(name);
        return true;
    }
    try {
        executeScript(name);
    } catch (const ScriptFault& fault) {
        m_host.faultBox(faultBoxText(fault.text()));
        return false;
    }
    return true;
}

void Interpreter::executeScript(const std::string& name) {
    if (name.empty()) return;
    const PreparedScript* script = prepared(name);
    if (!script) {
        m_host.messageBox(MessageKind::Warning, "Script \"" + name + "\" not found.");
        return;
    }
    if (m_depth >= kMaxNestedRuns) throw ScriptFault(kNestingFault);
    if (m_depth == 0) {
        m_linesThisEvent = 0;
        m_runStartMs = platform::tickCountMs();
        m_waitedMs = 0;
        m_nextAskMs = m_firstAskMs;
    }
    DepthGuard guard(m_depth);

    RunFrame frame{script->name, static_cast<int>(script->lines.size()), 0, script->labels, false};
    while (frame.position < frame.lineCount) {
        const PreparedScript::Line& line = script->lines[static_cast<std::size_t>(frame.position)];
        if (++m_linesThisEvent > m_lineBudget) {
            throw ScriptFault("Too many script lines in one event (more than " + std::to_string(m_lineBudget) + ")");
        }
        if (m_linesThisEvent % kLinesPerClockRead == 0) checkLongRun();
        if (m_observer) m_observer(frame.name, frame.position, line.parsed);
        frame.jumped = false;
        if (line.row) {
            CommandContext context(*this, frame, line.parsed);
            line.row->handler(context);
        } else {
            m_host.messageBox(MessageKind::Error, "Unknown command: " + line.parsed.command);
        }
        if (!frame.jumped) ++frame.position;
    }
}

void Interpreter::beginUserWait() {
    if (m_waitDepth++ == 0) m_waitStartMs = platform::tickCountMs();
}

void Interpreter::endUserWait() {
    if (m_waitDepth == 0) return;
    // The tick count wraps after 49 days; unsigned differences stay right.
    if (--m_waitDepth == 0) m_waitedMs += static_cast<std::uint32_t>(platform::tickCountMs() - m_waitStartMs);
}

void Interpreter::checkLongRun() {
    const std::int64_t busy =
        static_cast<std::int64_t>(static_cast<std::uint32_t>(platform::tickCountMs() - m_runStartMs)) - m_waitedMs;
    if (busy < m_nextAskMs) return;
    bool goOn = false;
    {
        const UserWait asking(*this);
        goOn = m_host.continueLongRun(busy);
    }
    if (!goOn) throw ScriptFault(kStoppedFault);
    m_nextAskMs = busy + m_askAgainMs;
}

int Interpreter::findLabel(RunFrame& frame, std::string_view label) {
    const std::string wanted = toLowerAscii(label);
    for (LabelEntry& entry : frame.labels) {
        if (entry.name != wanted) continue;
        // The counter stops at the limit: every later jump warns again.
        if (entry.jumps >= kMaxJumpsPerLabel) {
            m_host.messageBox(MessageKind::Warning, "Infinite loop timeout in script \"" + frame.name + "\".");
            return -1;
        }
        ++entry.jumps;
        return entry.line;
    }
    return -1;
}

}  // namespace formsmith
