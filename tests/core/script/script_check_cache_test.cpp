// The editor's check that keeps each line's facts: after every edit of a
// random sequence (insert, delete and replace lines, add, rename and delete
// scripts, rename and delete components) its findings equal a fresh check of
// the whole project; and a one-line change reads only that line again, and
// is reported as the change the editor's line list makes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/script/script_check.h"
#include "core/script/script_check_cache.h"

namespace formsmith {
namespace {

// Lines whose findings hang on other lines, other scripts or components:
// labels (duplicated, differing in case), jumps, script calls, references,
// variables written in one place and read in another, and mistakes.
const std::vector<std::string> kLinePool = {
    "Label(L1)",          "Label(l1)",           "Label(L2)",          "GoTo(L1)",
    "GoTo(L2)",           "GoTo(L3)",            "GoToIf(v01,>,number,\"3\",L2)",
    "RunScript(A)",       "RunScript(B)",        "RunScript(Gone)",    "Assign(v01,\"5\")",
    "ReportAddLine(v01)", "ReportAddLine(v02)",  "Increment(v02,\"1\")", "Multiply(v03,v04)",
    "GetComponent(v04,Edit1.text)", "GetComponent(v05,Edit2.text)", "SetComponent(Edit1.nothing,v05)",
    "GetComponent(v06,List1.item)", "Append(v07,\" items\")", "Round(v01,2)", "; remark",
    "Asign(v01,\"1\")",   "Message(v07)",        "Assign(x,\"1\")",   "Label(L3)",
};

ComponentRecord component(ComponentKind kind, const std::string& name) {
    ComponentRecord record;
    record.kind = kind;
    record.name = name;
    return record;
}

std::string pick(std::mt19937& random, const std::vector<std::string>& pool) {
    return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
}

ProjectModel startingProject(std::mt19937& random, int scripts, int lines) {
    ProjectModel model;
    model.components = {component(ComponentKind::Edit, "Edit1"), component(ComponentKind::ListBox, "List1"),
                        component(ComponentKind::Edit, "Edit1")};
    model.form.startEvent = "A";
    const char* names[] = {"A", "B", "C", "D"};
    for (int s = 0; s < scripts; ++s) {
        ScriptRecord script{names[s], {}};
        for (int i = 0; i < lines; ++i) script.lines.push_back(pick(random, kLinePool));
        model.scripts.push_back(std::move(script));
    }
    return model;
}

// One random edit, as the editor makes them; returns what it did.
std::string edit(std::mt19937& random, ProjectModel& model) {
    auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::size_t kind = below(100);
    if (model.scripts.empty() || kind < 4) {
        const std::string name = pick(random, {"A", "B", "C", "D", "E"});
        model.scripts.push_back({name, {pick(random, kLinePool), pick(random, kLinePool)}});
        return "add script " + name;
    }
    ScriptRecord& script = model.scripts[below(model.scripts.size())];
    std::vector<std::string>& lines = script.lines;
    if (kind < 40) {
        const std::size_t at = below(lines.size() + 1);
        const std::size_t count = below(3) + 1;
        std::vector<std::string> added;
        for (std::size_t i = 0; i < count; ++i) added.push_back(pick(random, kLinePool));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
        return "insert " + std::to_string(count) + " at " + std::to_string(at) + " of " + script.name;
    }
    if (kind < 65 && !lines.empty()) {
        const std::size_t at = below(lines.size());
        const std::size_t count = std::min(lines.size() - at, below(3) + 1);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                    lines.begin() + static_cast<std::ptrdiff_t>(at + count));
        return "delete " + std::to_string(count) + " at " + std::to_string(at) + " of " + script.name;
    }
    if (kind < 88 && !lines.empty()) {
        const std::size_t at = below(lines.size());
        lines[at] = pick(random, kLinePool);
        return "replace " + std::to_string(at) + " of " + script.name + " by " + lines[at];
    }
    if (kind < 93) {
        script.name = pick(random, {"A", "B", "C", "D", "E", "Gone"});
        return "rename a script to " + script.name;
    }
    if (kind < 97) {
        const std::size_t at = below(model.scripts.size());
        model.scripts.erase(model.scripts.begin() + static_cast<std::ptrdiff_t>(at));
        return "delete script " + std::to_string(at);
    }
    ComponentRecord& changed = model.components[below(model.components.size())];
    changed = component(below(2) == 0 ? ComponentKind::Edit : ComponentKind::ListBox,
                        pick(random, {"Edit1", "Edit2", "List1"}));
    return "component now " + changed.name;
}

TEST(ScriptCheckCache, FindsWhatTheWholeCheckFindsAfterEveryEdit) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(seed);
        ProjectModel model = startingProject(random, 1 + static_cast<int>(seed % 4), 5 + static_cast<int>(seed) * 7);
        ScriptCheckCache cache;
        std::string history;
        for (int step = 0; step < 400; ++step) {
            history = edit(random, model);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + history);
            ASSERT_EQ(cache.check(model), checkScripts(model));
        }
    }
}

TEST(ScriptCheckCache, ReadsOnlyTheChangedLinesAgain) {
    std::mt19937 random(7);
    ProjectModel model = startingProject(random, 2, 1000);
    ScriptCheckCache cache;
    EXPECT_EQ(cache.check(model), checkScripts(model));
    EXPECT_EQ(cache.linesRead(), 2000u);

    model.scripts[1].lines.insert(model.scripts[1].lines.begin() + 500, "GoTo(L3)");
    EXPECT_EQ(cache.check(model), checkScripts(model));
    EXPECT_EQ(cache.linesRead(), 1u);
    const auto expectChange = [&cache](std::size_t script, std::size_t at, std::size_t removed, std::size_t inserted) {
        const ScriptCheckCache::LinesChange& change = cache.lastChange(script);
        EXPECT_EQ(change.at, at);
        EXPECT_EQ(change.removed, removed);
        EXPECT_EQ(change.inserted, inserted);
    };
    expectChange(1, 500, 0, 1);
    expectChange(0, 1000, 0, 0);  // unchanged

    model.scripts[0].lines[10] = "Label(L9)";
    model.scripts[0].lines.erase(model.scripts[0].lines.begin() + 20);
    EXPECT_EQ(cache.check(model), checkScripts(model));
    EXPECT_EQ(cache.linesRead(), 10u);  // rows 10 to 19 of the changed stretch
    expectChange(0, 10, 11, 10);

    // Deleting the first script keeps the second's facts: it is found by name.
    model.scripts.erase(model.scripts.begin());
    EXPECT_EQ(cache.check(model), checkScripts(model));
    EXPECT_EQ(cache.linesRead(), 0u);

    // The components change what references find: every line is read again.
    model.components.push_back(component(ComponentKind::Edit, "Edit2"));
    EXPECT_EQ(cache.check(model), checkScripts(model));
    EXPECT_EQ(cache.linesRead(), 1001u);
    expectChange(0, 0, 0, 1001);  // read whole, as if new
}

}  // namespace
}  // namespace formsmith
