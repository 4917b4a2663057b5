// Golden script cases from tests/data/scripts, and the command table walk
// that checks every command is run by at least one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/script/command_table.h"
#include "core/script/interpreter.h"
#include "tests/core/script/golden_case.h"

namespace formsmith::test {
namespace {

const std::string kScriptDir = std::string(FORMSMITH_TEST_DATA) + "/scripts/";

std::vector<std::string> goldenCaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScriptDir)) {
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenScriptTest, LeavesTheExpectedState) {
    const std::string base = kScriptDir + GetParam();
    ASSERT_TRUE(std::filesystem::exists(base + ".expected")) << base;
    GoldenCase golden(base + ".script");
    Interpreter interpreter(golden.scripts, golden.host, golden.report, golden.pool);
    golden.run(interpreter);
    const std::string actual = GoldenCase::actualText(interpreter, golden.report, golden.host.log);
    EXPECT_EQ(GoldenCase::expectedText(readLines(base + ".expected"), actual), actual);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenScriptTest, ::testing::ValuesIn(goldenCaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(CommandTable, EveryCommandRunsInAGoldenCase) {
    ASSERT_FALSE(goldenCaseNames().empty());
    std::set<std::string> executed;
    for (const std::string& name : goldenCaseNames()) {
        GoldenCase golden(kScriptDir + name + ".script");
        Interpreter interpreter(golden.scripts, golden.host, golden.report, golden.pool);
        interpreter.setLineObserver(
            [&](const std::string&, int, const ParsedLine& line) { executed.insert(line.command); });
        golden.run(interpreter);
    }
    for (const CommandRow& row : commandTable()) {
        EXPECT_TRUE(executed.count(std::string(row.keyword))) << row.name << " is run by no golden case";
    }
}

}  // namespace
}  // namespace formsmith::test
