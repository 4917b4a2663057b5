// Fuzzes the interpreter: the input's first part (up to a NUL byte or 4 KiB)
// is a few scripts, run from the first one on a headless host. Runs are
// bounded by the interpreter's own loop guard and nesting limit; a line
// budget only keeps one input from taking seconds.
#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/script/interpreter.h"
#include "fuzz_support.h"
#include "headless_host.h"

using namespace formsmith;

namespace {

constexpr std::size_t kScriptBytes = 4096;
constexpr std::size_t kMaxScriptCount = 8;
constexpr long kLineBudget = 300000;

// "== script NAME" opens a script; any other "== " line closes it, "== run"
// ends the scripts. Lines before the first header belong to "main". This is
// the layout of the golden script files, which seed the corpus.
std::vector<ScriptRecord> readScripts(std::string_view text) {
    std::vector<ScriptRecord> scripts;
    bool inScript = false;
    for (std::string_view line : fuzz::splitLines(text)) {
        if (line.starts_with("== ")) {
            if (line == "== run") break;
            inScript = line.starts_with("== script ") && scripts.size() < kMaxScriptCount;
            if (inScript) scripts.push_back({std::string(line.substr(10)), {}});
            continue;
        }
        if (scripts.empty()) {
            scripts.push_back({"main", {}});
            inScript = true;
        }
        if (inScript) scripts.back().lines.emplace_back(line);
    }
    return scripts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::asText(data, size);
    text = text.substr(0, std::min(text.find('\0'), kScriptBytes));
    const std::vector<ScriptRecord> scripts = readScripts(text);
    if (scripts.empty()) return 0;

    fuzz::HeadlessHost host;
    Report report;
    EntropyPool pool;
    Interpreter interpreter(scripts, host, report, pool);
    host.interpreter = &interpreter;
    long lines = 0;
    interpreter.setLineObserver([&lines, &interpreter](const std::string&, int, const ParsedLine&) {
        if (++lines > kLineBudget) throw ScriptFault("fuzz line budget");
        if (interpreter.depth() > kMaxNestedRuns) fuzz::mismatch("nesting limit passed");
    });
    if (size > 0 && data[size - 1] == ',') interpreter.setDecimalSeparator(',');
    interpreter.runEvent(scripts.front().name);
    if (interpreter.running()) fuzz::mismatch("run depth not back to zero");
    // The form's other events run on the state the first run left.
    interpreter.runEvent("oncheck");
    (void)report.text();
    return 0;
}
