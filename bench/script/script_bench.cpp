// Interpreter throughput. The loop guard stops a run after 1000 jumps to a
// label, so each benchmark iteration is one whole run of a loop that stays
// just inside it; lines per second come from the lines one run executes.
#include <benchmark/benchmark.h>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/script/interpreter.h"
#include "core/script/numbers.h"
#include "core/script/script_host.h"
#include "core/script/script_line.h"

namespace formsmith {
namespace {

class NullHost : public ScriptHost {
public:
    void messageBox(MessageKind, const std::string&) override {}
    bool confirmBox(const std::string&) override { return true; }
    void faultBox(const std::string& text) override { throw std::runtime_error(text); }
    std::optional<ComponentHandle> findComponent(const std::string&) override { return std::nullopt; }
    std::optional<std::string> getComponent(ComponentHandle, const ComponentPropertyInfo&, std::int32_t,
                                            const std::string&) override {
        return std::nullopt;
    }
    void setComponent(ComponentHandle, const ComponentPropertyInfo&, const std::string&, std::int32_t) override {}
    std::optional<std::vector<std::string>> listItems(const std::string&) override { return std::nullopt; }
    int pageNumber() override { return 0; }
    void reportToClipboard(const std::string&) override {}
    void reportToFile(const std::string&, const std::string&) override {}
    void reportToListBox(const std::string&, const std::vector<std::string>&) override {}
    void reportToPrinter(const std::vector<std::string>&) override {}
    void reportToEmail(const EmailFields&, Report&) override {}
    bool openMailProgram(const std::string&) override { return true; }
    void requestExit() override {}
    bool continueLongRun(std::int64_t) override { return true; }
};

// Runs `lines` as one script per iteration and reports lines per second.
void runLoop(benchmark::State& state, std::vector<std::string> lines) {
    const std::vector<ScriptRecord> scripts = {{"Loop", std::move(lines)}};
    NullHost host;
    Report report;
    EntropyPool pool;
    Interpreter interpreter(scripts, host, report, pool);

    std::int64_t linesPerRun = 0;
    interpreter.setLineObserver([&](const std::string&, int, const ParsedLine&) { ++linesPerRun; });
    interpreter.runEvent("Loop");
    interpreter.setLineObserver({});

    for (auto _ : state) {
        interpreter.runEvent("Loop");
        benchmark::DoNotOptimize(interpreter.variables().get(1));
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(linesPerRun * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines/run"] = static_cast<double>(linesPerRun);
}

void BM_CountingLoop(benchmark::State& state) {
    runLoop(state, {
                       "Assign(v01,\"0\")",
                       "Label(Top)",
                       "Increment(v01,\"1\")",
                       "GoToIf(v01,<,number,\"1000\",Top)",
                   });
}
BENCHMARK(BM_CountingLoop);

void BM_StringBuildingLoop(benchmark::State& state) {
    runLoop(state, {
                       "Assign(v01,\"0\")",
                       "Assign(v02,\"\")",
                       "Label(Top)",
                       "Append(v02,\"ab\xC3\xA9\")",
                       "Assign(v03,v02)",
                       "Length(v03)",
                       "Copy(v02,\"2\",v03)",
                       "Increment(v01,\"1\")",
                       "GoToIf(v01,<,number,\"1000\",Top)",
                   });
}
BENCHMARK(BM_StringBuildingLoop);

// A short order-form style loop: texts stay a few characters long.
void BM_ShortTextLoop(benchmark::State& state) {
    runLoop(state, {
                       "Assign(v01,\"0\")",
                       "Label(Top)",
                       "Assign(v02,\"Widget\")",
                       "Append(v02,\" x 3\")",
                       "Length(v02)",
                       "Copy(v02,\"1\",\"6\")",
                       "Increment(v01,\"1\")",
                       "GoToIf(v01,<,number,\"1000\",Top)",
                   });
}
BENCHMARK(BM_ShortTextLoop);

void BM_ParseScriptLine(benchmark::State& state) {
    const std::string line = "GoToIf(v01,<,number,\"1000\",Top)";
    for (auto _ : state) benchmark::DoNotOptimize(parseScriptLine(line));
}
BENCHMARK(BM_ParseScriptLine);

void BM_ReadAndFormatNumber(benchmark::State& state) {
    const std::string text = "1234.5678";
    for (auto _ : state) {
        const Number x = readNumber(text, '.').value_or(0) * 3;
        benchmark::DoNotOptimize(formatNumber(x, '.'));
    }
}
BENCHMARK(BM_ReadAndFormatNumber);

}  // namespace
}  // namespace formsmith

BENCHMARK_MAIN();
