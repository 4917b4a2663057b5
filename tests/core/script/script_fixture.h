// A small fixture for interpreter tests: scripts, the recording host, a real
// report and an interpreter wired together.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/script/interpreter.h"
#include "tests/core/script/recording_host.h"

namespace formsmith::test {

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() : interpreter(scripts, host, report, pool) { host.interpreter = &interpreter; }

    void addScript(std::string name, std::vector<std::string> lines) {
        scripts.push_back({std::move(name), std::move(lines)});
    }

    // Adds the lines as script "Main" and runs it as an event would.
    void run(std::vector<std::string> lines) {
        addScript("Main", std::move(lines));
        interpreter.runEvent("Main");
    }

    const std::string& var(int index) const { return interpreter.variables().get(index); }
    void setVar(int index, std::string value) { interpreter.variables().set(index, std::move(value)); }

    std::vector<ScriptRecord> scripts;
    RecordingHost host;
    Report report;
    EntropyPool pool;
    Interpreter interpreter;
};

}  // namespace formsmith::test
