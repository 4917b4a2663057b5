// Fuzzes the interpreter: the input's first part (up to a NUL byte or 4 KiB)
// is a few scripts, run from the first one on the tests' recording host. Runs
// are bounded by the interpreter's loop guard, nesting limit and line budget,
// the last lowered so that one input takes milliseconds, and by a cap on what
// one input may grow: texts of megabytes copied line after line would
// otherwise make a single input take many seconds.
#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/script/interpreter.h"
#include "fuzz_support.h"
#include "tests/core/script/recording_host.h"

using namespace formsmith;

namespace {

constexpr std::size_t kScriptBytes = 4096;
constexpr std::size_t kMaxScriptCount = 8;
constexpr std::int64_t kLineBudget = 300000;
// Variables and the report stop the run once either holds more than this;
// one list item may hold this much.
constexpr std::size_t kGrowthCap = 1u << 20;
constexpr std::size_t kItemCap = 4096;
// Whatever still runs this long is stopped, as a customer would stop it.
constexpr std::int64_t kStopAfterMs = 2000;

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

// One component of each kind, the changing ones raising events, with no log
// kept and bounds on what looping Adds and SaveToFiles can pile up.
void addComponents(test::RecordingHost& host) {
    host.keepLog = false;
    host.maxItems = 1000;
    host.maxItemBytes = kItemCap;
    host.longRunAnswers = {false};
    host.maxFiles = 8;
    host.add(ComponentKind::Label, "label1").caption = "Total";
    host.add(ComponentKind::Edit, "edit1", "onedit").text = "12.5";
    host.add(ComponentKind::Memo, "memo1").items = {"first", "second"};
    host.add(ComponentKind::Button, "button1", "onbutton").caption = "Send";
    host.add(ComponentKind::CheckBox, "check1", "oncheck").caption = "Gift wrap";
    host.add(ComponentKind::ListBox, "list1").items = {"apple", "pear", "plum"};
    host.add(ComponentKind::ComboBox, "combo1").items = {"Visa", "Mastercard"};
    test::FakeComponent& radio = host.add(ComponentKind::RadioGroup, "radio1", "onradio");
    radio.items = {"Post", "Courier"};
    radio.itemIndex = 0;
    test::FakeComponent& spin = host.add(ComponentKind::SpinEdit, "spin1", "onspin");
    spin.maxValue = 99;
    spin.value = 1;
    // Both answers to Confirm, in turn, then OK.
    for (int i = 0; i < 32; ++i) host.confirmAnswers.push_back(i % 2 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::asText(data, size);
    text = text.substr(0, std::min(text.find('\0'), kScriptBytes));
    const std::vector<ScriptRecord> scripts = readScripts(text);
    if (scripts.empty()) return 0;

    test::RecordingHost host;
    addComponents(host);
    Report report;
    EntropyPool pool;
    Interpreter interpreter(scripts, host, report, pool);
    host.interpreter = &interpreter;
    interpreter.setLineBudget(kLineBudget);
    interpreter.setLongRunDelays(kStopAfterMs, kStopAfterMs);
    interpreter.setLineObserver([&interpreter, &report](const std::string&, int, const ParsedLine&) {
        if (interpreter.depth() > kMaxNestedRuns) fuzz::mismatch("nesting limit passed");
        // A fault ends the run here as any other would.
        if (interpreter.variables().totalBytes() > kGrowthCap || report.textBytes() > kGrowthCap)
            throw ScriptFault("the input grew past the fuzz target's cap");
    });
    if (size > 0 && data[size - 1] == ',') interpreter.setDecimalSeparator(',');
    interpreter.runEvent(scripts.front().name);
    if (interpreter.running()) fuzz::mismatch("run depth not back to zero");
    // The form's other events run on the state the first run left.
    interpreter.runEvent("oncheck");
    (void)report.text();
    return 0;
}
