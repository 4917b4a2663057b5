// Running scripts: labels and the loop guard, GoToIf, RunScript, Exit,
// unknown commands, missing scripts, nesting and how faults end runs.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/script/interpreter.h"
#include "tests/core/script/script_fixture.h"

namespace formsmith::test {
namespace {

using Log = std::vector<std::string>;

// A GoTo makes 1000 jumps to a label; the 1001st is refused with a warning and falls through to
// the next line. The body therefore runs once before the first jump and once after each of the
// 1000 jumps, 1001 times in all. After that the run goes on to the line after the GoTo.
TEST_F(ScriptTest, LoopGuardRunsTheBody1001Times) {
    run({"Label(Again)", "Increment(v01,\"1\")", "GoTo(Again)", "Assign(v02,\"after\")"});
    EXPECT_EQ(var(1), "1001");
    EXPECT_EQ(var(2), "after");
    EXPECT_EQ(host.log, Log{"Warning: Infinite loop timeout in script \"Main\"."});
}

// Once the guard trips on the GoToIf at v01 = 1001, every later jump to Top is refused with its
// own warning. That covers the GoToIf (1001 < 5000 still holds), GoTo(Top) and GoTo(top), since
// labels ignore case. That makes three warnings.
TEST_F(ScriptTest, LoopGuardWarnsOnEveryLaterJumpOfTheRun) {
    run({"Label(Top)", "Increment(v01,\"1\")", "GoToIf(v01,<,number,\"5000\",Top)", "GoTo(Top)", "GoTo(top)"});
    EXPECT_EQ(var(1), "1001");
    EXPECT_EQ(host.log, Log(3, "Warning: Infinite loop timeout in script \"Main\"."));
}

// Each runEvent starts a new count: each run increments 1001 times, making 2002, and logs one
// warning.
TEST_F(ScriptTest, LoopGuardCountsPerRun) {
    addScript("Loop", {"Label(Top)", "Increment(v01,\"1\")", "GoTo(Top)"});
    interpreter.runEvent("Loop");
    interpreter.runEvent("Loop");
    EXPECT_EQ(var(1), "2002");
    EXPECT_EQ(host.log, Log(2, "Warning: Infinite loop timeout in script \"Loop\"."));
}

TEST_F(ScriptTest, LoopGuardCountsPerLabel) {
    // Two labels alternate: each takes 1000 jumps before its first warning.
    run({"GoTo(B)", "Label(A)", "Increment(v01,\"1\")", "GoTo(B)", "Label(B)", "Increment(v02,\"1\")", "GoTo(A)"});
    // B's 1001st jump falls through into B's body, which then asks for A's.
    EXPECT_EQ(var(1), "1000");
    EXPECT_EQ(var(2), "1001");
    // One warning comes from B's refused jump and one from A's. A's refused jump is on the last
    // line, so the run then ends.
    EXPECT_EQ(host.log, Log(2, "Warning: Infinite loop timeout in script \"Main\"."));
}

// GoTo(tOp) matches both labels, ignoring case. The earlier Label(Top) wins, so only "first" is
// appended, and Label(TOP) is never a target.
TEST_F(ScriptTest, LabelsIgnoreCaseAndTheFirstWins) {
    run({"GoTo(Skip)", "Label(Top)", "Append(v01,\"first\")", "GoTo(End)", "Label(TOP)", "Append(v01,\"second\")",
         "GoTo(End)", "Label(Skip)", "GoTo(tOp)", "Label(End)"});
    EXPECT_EQ(var(1), "first");
    EXPECT_TRUE(host.log.empty());
}

// L0 to L98 plus L99 make 100 labels, so L100 is the 101st and does not exist. GoTo(L100) falls
// through to append "a". GoTo(L99) then jumps past "b", and the run ends with "c" and "d".
TEST_F(ScriptTest, OnlyTheFirstHundredLabelsExist) {
    std::vector<std::string> lines = {"GoTo(L100)", "Append(v01,\"a\")", "GoTo(L99)", "Append(v01,\"b\")"};
    for (int i = 0; i < 99; ++i) lines.push_back("Label(L" + std::to_string(i) + ")");
    lines.insert(lines.end(), {"Label(L99)", "Append(v01,\"c\")", "Label(L100)", "Append(v01,\"d\")"});
    run(lines);
    EXPECT_EQ(var(1), "acd");
}

// A missing label is neither warned about nor a fault, whether from GoTo or from a GoToIf whose
// comparison holds. The next line runs.
TEST_F(ScriptTest, JumpToAMissingLabelContinuesSilently) {
    run({"GoTo(Nowhere)", "Assign(v01,\"next\")", "GoToIf(\"1\",=,number,\"1\",Nowhere)", "Append(v01,\"!\")"});
    EXPECT_EQ(var(1), "next!");
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ScriptTest, JumpLandsOnTheLabelLine) {
    std::vector<int> executed;
    interpreter.setLineObserver([&](const std::string&, int line, const ParsedLine&) { executed.push_back(line); });
    run({"GoTo(Here)", "Assign(v01,\"skipped\")", "Label(Here)", "Assign(v02,\"x\")"});
    EXPECT_EQ(executed, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(var(1), "");
}

// One comparison: left and right texts, the operator, the type word, and whether GoToIf should
// jump.
struct GoToIfCase {
    std::string left;
    std::string op;
    std::string type;
    std::string right;
    bool jumps;
};

class GoToIfTest : public ScriptTest, public ::testing::WithParamInterface<GoToIfCase> {};

// Both operands go in through v01 and v02, so the table texts are never parsed as literals. v03
// records which way the line went.
TEST_P(GoToIfTest, ComparesByTypeAndOperator) {
    const GoToIfCase& c = GetParam();
    setVar(1, c.left);
    setVar(2, c.right);
    run({"GoToIf(v01," + c.op + "," + c.type + ",v02,Yes)", "Assign(v03,\"no\")", "GoTo(End)", "Label(Yes)",
         "Assign(v03,\"yes\")", "Label(End)"});
    EXPECT_EQ(var(3), c.jumps ? "yes" : "no");
}

// clang-format off
const GoToIfCase kGoToIfCases[] = {
    {"10", ">", "number", "9", true},
    {"10", ">", "string", "9", false},
    {"10", "<", "string", "9", true},
    {"abc", "=", "number", "0", true},
    {"abc", "=", "number", "", true},
    {"1.0", "=", "number", "1", true},
    {"1.0", "=", "string", "1", false},
    {"1", "=>", "number", "1", false},
    {"1", "==", "number", "1", false},
    {"1", "<>", "number", "2", true},
    {"2", "<>", "number", "2", false},
    {"2", ">=", "number", "2", true},
    {"1", ">=", "number", "2", false},
    {"2", "<=", "number", "2", true},
    {"3", "<=", "number", "2", false},
    {"-1", "<", "number", "1", true},
    {"1e3", "=", "number", "1000", true},
    // Whole numbers compare as integers; the edges of that path.
    {"-0", "=", "number", "0", true},
    {"-0", "<", "number", "0", false},
    {"007", "=", "number", " 7 ", true},
    {"999999999999999", "<", "number", "1000000000000000", true},
    {"-999999999999999", ">", "number", "-1000000000000000", true},
    {"1000000000000001", ">", "number", "1000000000000000", true},
    {"12", "<", "number", "9", false},
    {"-12", "<", "number", "-9", true},
    {"2.0", "<=", "number", "2", true},
    {"1,5", "<", "number", "1", true},  // reads as 0 with the point
    {"b", "=", "String", "a", true},  // not exactly "string": both read as 0
    {"b", "=", "text", "a", true},
    {"ab", "<", "string", "abc", true},
    {"abc", ">", "string", "ab", true},
    {"Z", "<", "string", "a", true},
    {"abc", "=", "string", "ABC", false},
    {"\xC3\xA9", ">", "string", "z", true},  // bytes compare unsigned
    {"", "<", "string", "a", true},
    {"", "=", "string", "", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Operators, GoToIfTest, ::testing::ValuesIn(kGoToIfCases));

// Quoted literals stand on either side. 5 and 5.0 are equal as numbers, so the jump skips the "no"
// line.
TEST_F(ScriptTest, GoToIfTakesQuotedLiterals) {
    run({"GoToIf(\"5\",=,number,\"5.0\",Yes)", "Assign(v01,\"no\")", "Label(Yes)", "Append(v01,\"end\")"});
    EXPECT_EQ(var(1), "end");
}

// The unknown name is logged in lower case with everything before the bracket. That includes the
// whole blank line and the blank in "Assign (". Remark is not a command; remarks start with ";".
// After each error the run moves on to the next line.
TEST_F(ScriptTest, UnknownCommandShowsAnErrorAndContinues) {
    run({"Frobnicate(v01)", "   ", "Remark(x)", "Assign (v01,\"x\")", "Assign(v02,\"next\")"});
    EXPECT_EQ(var(2), "next");
    EXPECT_EQ(host.log, (Log{"Error: Unknown command: frobnicate", "Error: Unknown command:    ",
                             "Error: Unknown command: remark", "Error: Unknown command: assign "}));
}

// Remark lines, empty lines and labels in any case run without effect and log nothing.
// "label(There)" is never jumped to.
TEST_F(ScriptTest, RemarksLabelsAndEmptyLinesDoNothing) {
    run({"; Assign(v01,\"x\")", "", "Label(Here)", "label(There)"});
    EXPECT_EQ(var(1), "");
    EXPECT_TRUE(host.log.empty());
}

// A missing script is only a warning. RunScript returns and the caller's next line runs.
TEST_F(ScriptTest, MissingScriptWarnsAndTheCallerContinues) {
    run({"RunScript(Missing)", "Assign(v01,\"after\")"});
    EXPECT_EQ(var(1), "after");
    EXPECT_EQ(host.log, Log{"Warning: Script \"Missing\" not found."});
}

TEST_F(ScriptTest, EventNamingAMissingScriptWarns) {
    interpreter.runEvent("Nope");
    EXPECT_EQ(host.log, Log{"Warning: Script \"Nope\" not found."});
}

// An event with an empty name does nothing and logs nothing, even though a script with that name
// was added. RunScript() instead takes ")" as the name and warns.
TEST_F(ScriptTest, EmptyScriptNameDoesNothing) {
    addScript("", {"Assign(v01,\"x\")"});
    interpreter.runEvent("");
    run({"RunScript()", "Assign(v02,\"y\")"});  // the ")" is the name: not found
    EXPECT_EQ(var(1), "");
    EXPECT_EQ(var(2), "y");
    EXPECT_EQ(host.log, Log{"Warning: Script \")\" not found."});
}

// Script names are matched with case, unlike labels and command names. So "sub" is not found but
// "Sub" runs.
TEST_F(ScriptTest, RunScriptMatchesNamesExactly) {
    addScript("Sub", {"Assign(v01,\"sub\")"});
    run({"RunScript(sub)", "RunScript(Sub)"});
    EXPECT_EQ(var(1), "sub");
    EXPECT_EQ(host.log, Log{"Warning: Script \"sub\" not found."});
}

// Sub's GoTo(End) lands on Sub's own Label(End), and Main's GoTo(End) on Main's. Both scripts
// append to the same v01.
TEST_F(ScriptTest, RunScriptSharesVariablesAndKeepsLabelsApart) {
    addScript("Sub", {"GoTo(End)", "Append(v01,\"-not-\")", "Label(End)", "Append(v01,\"sub\")"});
    run({"Assign(v01,\"main,\")", "RunScript(Sub)", "GoTo(End)", "Append(v01,\"-skipped-\")", "Label(End)",
         "Append(v01,\",back\")"});
    EXPECT_EQ(var(1), "main,sub,back");
}

// With two scripts of one name, the one added first runs.
TEST_F(ScriptTest, FirstScriptOfAName) {
    addScript("Twice", {"Assign(v01,\"first\")"});
    addScript("Twice", {"Assign(v01,\"second\")"});
    interpreter.runEvent("Twice");
    EXPECT_EQ(var(1), "first");
}

// runEvent returns false only on a fault. A missing script, which only warns, and an empty name
// both return true.
TEST_F(ScriptTest, RunEventReportsARunWithoutFault) {
    addScript("Fine", {"Assign(v01,\"x\")"});
    EXPECT_TRUE(interpreter.runEvent("Fine"));
    EXPECT_TRUE(interpreter.runEvent("Missing"));
    EXPECT_TRUE(interpreter.runEvent(""));
}

// Exit only passes a request to the host, and both "Exit" and "Exit()" are accepted. The lines
// after it still run in Quit and in the caller, and the host counts two requests.
TEST_F(ScriptTest, ExitLetsTheRunFinish) {
    addScript("Quit", {"Exit", "Assign(v01,\"after exit\")"});
    run({"RunScript(Quit)", "Assign(v02,\"caller continues\")", "Exit()"});
    EXPECT_EQ(var(1), "after exit");
    EXPECT_EQ(var(2), "caller continues");
    EXPECT_EQ(host.exitRequests, 2);
}

// Depth is 1 in Main, 2 in Middle and 3 in Inner, and drops back as each returns. running() holds
// inside every line and not after the outermost run.
TEST_F(ScriptTest, DepthCountsNestedRuns) {
    std::vector<int> depths;
    interpreter.setLineObserver([&](const std::string&, int, const ParsedLine&) {
        depths.push_back(interpreter.depth());
        EXPECT_TRUE(interpreter.running());
    });
    addScript("Inner", {"Assign(v01,\"x\")"});
    addScript("Middle", {"RunScript(Inner)", "Assign(v02,\"y\")"});
    run({"RunScript(Middle)", "Assign(v03,\"z\")"});
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_FALSE(interpreter.running());
    EXPECT_EQ(interpreter.depth(), 0);
}

// Main runs itself. Each run increments v01 before recursing, so 500 runs store 500. The 501st
// RunScript faults, which ends every run before any reaches the v02 line. Depth returns to 0, so
// later events run normally.
TEST_F(ScriptTest, NestingLimitEndsTheRunWithAFault) {
    run({"Increment(v01,\"1\")", "RunScript(Main)", "Assign(v02,\"never\")"});
    EXPECT_EQ(var(1), "500");
    EXPECT_EQ(var(2), "");
    // The text ends in ")", which sorts before ".": no full stop is added.
    EXPECT_EQ(host.log, Log{"Fault: Too many nested script runs (more than 500)"});
    EXPECT_EQ(interpreter.depth(), 0);
    // The interpreter is usable again afterwards.
    addScript("Other", {"Assign(v03,\"ok\")"});
    interpreter.runEvent("Other");
    EXPECT_EQ(var(3), "ok");
}

TEST_F(ScriptTest, LineBudgetEndsARunThatMultipliesLoops) {
    // Each of the two loops stays under the loop guard, but Outer runs Inner
    // 900 times: 900 * 2,700 lines, past a budget of 100,000.
    interpreter.setLineBudget(100000);
    addScript("Inner", {"Assign(v02,\"0\")", "Label(Again)", "Increment(v02,\"1\")", "Increment(v03,\"1\")",
                        "GoToIf(v02,<,number,\"900\",Again)"});
    addScript("Outer", {"Assign(v01,\"0\")", "Label(Again)", "Increment(v01,\"1\")", "RunScript(Inner)",
                        "GoToIf(v01,<,number,\"900\",Again)", "Assign(v04,\"never\")"});
    // The budget fault counts as a fault, so runEvent returns false.
    EXPECT_FALSE(interpreter.runEvent("Outer"));
    EXPECT_EQ(host.log, Log{"Fault: Too many script lines in one event (more than 100000)"});
    EXPECT_EQ(var(4), "");
    // Outer stopped before its 900 rounds, so v01 is below 900.
    EXPECT_LT(std::stoi(var(1)), 900);
    EXPECT_EQ(interpreter.depth(), 0);

    // The count starts again with every event: 3 lines of budget are enough for 3 lines.
    host.log.clear();
    interpreter.setLineBudget(3);
    addScript("Short", {"Assign(v05,\"a\")", "Append(v05,\"b\")", "Append(v05,\"c\")"});
    EXPECT_TRUE(interpreter.runEvent("Short"));
    EXPECT_TRUE(interpreter.runEvent("Short"));
    EXPECT_EQ(var(5), "abc");
    EXPECT_TRUE(host.log.empty());
}

// A loop of 3 * 900 lines, far past the lines between two looks at the clock.
const std::vector<std::string> kLongLoop = {"Assign(v01,\"0\")", "Label(Again)", "Increment(v01,\"1\")",
                                            "GoToIf(v01,<,number,\"900\",Again)", "Assign(v04,\"done\")"};

// With both delays 0, the host is asked at the first look at the clock. The Stop answer ends the
// run as a fault. "Script stopped." already ends in a full stop, so none is added. v01 shows the
// stop came partway through the loop.
TEST_F(ScriptTest, LongRunQuestionStopEndsTheRunAsAFault) {
    interpreter.setLongRunDelays(0, 0);
    host.longRunAnswers = {false};
    addScript("Loop", kLongLoop);
    run({"Assign(v05,\"before\")", "RunScript(Loop)", "Assign(v06,\"never\")"});
    EXPECT_EQ(host.log, (Log{"Long run: Stop", "Fault: Script stopped."}));
    EXPECT_EQ(var(5), "before") << "what the run stored before the stop stays";
    EXPECT_GT(std::stoi(var(1)), 0);
    EXPECT_LT(std::stoi(var(1)), 900);
    EXPECT_EQ(var(4), "");
    EXPECT_EQ(var(6), "");
    EXPECT_EQ(interpreter.depth(), 0);
}

// Answers are taken in order: two Continues, then Stop. The recorded question times never
// decrease.
TEST_F(ScriptTest, LongRunQuestionContinueLetsTheRunGoOnAndAsksAgain) {
    interpreter.setLongRunDelays(0, 0);
    host.longRunAnswers = {true, true, false};
    run(kLongLoop);
    EXPECT_EQ(host.log, (Log{"Long run: Continue", "Long run: Continue", "Long run: Stop", "Fault: Script stopped."}));
    ASSERT_EQ(host.longRunQuestions.size(), 3u);
    EXPECT_LE(host.longRunQuestions[0], host.longRunQuestions[1]);
    EXPECT_LE(host.longRunQuestions[1], host.longRunQuestions[2]);

    // Answered Continue every time, the run ends normally.
    host.log.clear();
    host.longRunQuestions.clear();
    // Without further listed answers, the test expects the run to continue at every question and
    // finish the loop.
    EXPECT_TRUE(interpreter.runEvent("Main"));
    EXPECT_EQ(var(4), "done");
    EXPECT_GT(host.longRunQuestions.size(), 3u) << "asked again at every look once the delay again is 0";
}

// The first argument is the delay before the first question, and the second the delay between
// questions, both in milliseconds, as the tests use them.
TEST_F(ScriptTest, LongRunQuestionWaitsForItsDelays) {
    addScript("Loop", kLongLoop);
    // The real delays: a loop of milliseconds is never asked about.
    EXPECT_TRUE(interpreter.runEvent("Loop"));
    EXPECT_TRUE(host.longRunQuestions.empty());

    // Asked once at once, then not again within the hour.
    interpreter.setLongRunDelays(0, 3'600'000);
    EXPECT_TRUE(interpreter.runEvent("Loop"));
    EXPECT_EQ(host.longRunQuestions.size(), 1u);
    EXPECT_EQ(var(4), "done");

    // Every event starts its own clock.
    EXPECT_TRUE(interpreter.runEvent("Loop"));
    EXPECT_EQ(host.longRunQuestions.size(), 2u);
}

// With a first delay of 200 ms, a 300 ms wait spent inside a live UserWait is left off the run's
// clock, so no question comes. The same wait outside one counts, so the loop afterwards is asked
// once. The time recorded with that question is at least 200.
TEST_F(ScriptTest, LongRunClockLeavesOutTheCustomersWaits) {
    addScript("Loop", kLongLoop);
    addScript("Main", {"Message(\"Read me\")", "RunScript(Loop)"});
    interpreter.setLongRunDelays(200, 3'600'000);

    // The customer takes 300 ms to close the box: not the script's time.
    host.onMessage = [this] {
        const UserWait wait(interpreter);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    EXPECT_TRUE(interpreter.runEvent("Main"));
    EXPECT_TRUE(host.longRunQuestions.empty());

    // The same 300 ms spent outside a wait count.
    host.onMessage = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    EXPECT_TRUE(interpreter.runEvent("Main"));
    ASSERT_EQ(host.longRunQuestions.size(), 1u);
    EXPECT_GE(host.longRunQuestions[0], 200);
}

// Setting Check1.checked runs Flip through the host, and Flip flips the box again, so runs nest
// through event runs. Main plus 499 Flip runs make 500. The next event run faults, and every
// nested run ends with one fault box.
TEST_F(ScriptTest, NestingLimitCountsEventRuns) {
    // Each change of the check box runs Flip, which changes it again.
    host.add(ComponentKind::CheckBox, "Check1", "Flip");
    addScript("Flip", {"Increment(v01,\"1\")", "GetComponent(v02,Check1.checked)", "GoToIf(v02,=,string,\"1\",Off)",
                       "SetComponent(Check1.checked,\"1\")", "GoTo(End)", "Label(Off)",
                       "SetComponent(Check1.checked,\"0\")", "Label(End)"});
    run({"RunScript(Flip)"});
    EXPECT_EQ(var(1), "499");  // Main plus 499 runs of Flip
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), "Fault: Too many nested script runs (more than 500)");
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), host.log.back()), 1);
}

// Runs `body` on a thread with a stack of `bytes`, so a test does not rely on
// the main thread's generous default.
template <typename Body>
void runWithStack(std::size_t bytes, Body body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const auto entry = [](void* p) -> void* {
        (*static_cast<Body*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, entry, &body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// 500 event runs nested through the host must reach the nesting fault inside a 4 MiB thread stack,
// not overflow it.
TEST_F(ScriptTest, NestingLimitFitsInFourMegabytesOfStack) {
    // Event runs nest through the host, the deepest path there is. Under
    // AddressSanitizer 500 of them take about 2 MB.
    host.add(ComponentKind::CheckBox, "Check1", "Flip");
    addScript("Flip", {"GetComponent(v02,Check1.checked)", "GoToIf(v02,=,string,\"1\",Off)",
                       "SetComponent(Check1.checked,\"1\")", "GoTo(End)", "Label(Off)",
                       "SetComponent(Check1.checked,\"0\")", "Label(End)"});
    runWithStack(4u << 20, [this] { interpreter.runEvent("Flip"); });
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), "Fault: Too many nested script runs (more than 500)");
}

// The Modulo fault in Sub ends Sub and then Main: runEvent returns false and one box is shown.
// Values stored before the fault stay, and no later line in either script runs.
TEST_F(ScriptTest, FaultEndsEveryRunAndShowsOneBox) {
    addScript("Sub", {"Assign(v02,\"sub\")", "Modulo(v03,\"0\")", "Assign(v02,\"not reached\")"});
    addScript("Main", {"Assign(v01,\"before\")", "RunScript(Sub)", "Assign(v01,\"not reached\")"});
    EXPECT_FALSE(interpreter.runEvent("Main"));
    EXPECT_EQ(var(1), "before");
    EXPECT_EQ(var(2), "sub");
    EXPECT_EQ(host.log, Log{"Fault: Division by zero."});
}

// The event script runs inside SetComponent, after the box is already checked. Its Ln(0) fault
// ends the outer run too, so v01 is never assigned. The checked state stays.
TEST_F(ScriptTest, FaultInANestedEventEndsTheOutermostRun) {
    host.add(ComponentKind::CheckBox, "Check1", "OnCheck");
    addScript("OnCheck", {"Assign(v02,\"in event\")", "Ln(v05)", "Assign(v02,\"not reached\")"});
    run({"SetComponent(Check1.checked,\"1\")", "Assign(v01,\"not reached\")"});
    EXPECT_EQ(var(1), "");
    EXPECT_EQ(var(2), "in event");
    EXPECT_TRUE(host.find("Check1")->checked);
    EXPECT_EQ(host.log, (Log{"Event Check1 -> OnCheck", "Fault: Floating point division by zero."}));
}

// Unlike runEvent, executeScript shows no box and rethrows the fault to its caller. The depth is
// still restored to 0.
TEST_F(ScriptTest, ExecuteScriptLetsFaultsThrough) {
    addScript("Bad", {"Assign(v-1,\"x\")"});
    try {
        interpreter.executeScript("Bad");
        FAIL() << "no fault";
    } catch (const ScriptFault& fault) {
        EXPECT_EQ(fault.text(), "Variable index '-1' is out of range");
    }
    EXPECT_EQ(interpreter.depth(), 0);
    EXPECT_TRUE(host.log.empty());
}

// In these cases, text ending in '.' or a lower byte (a closing bracket, quote, comma or dash) is
// left as is. Text ending in '/', a digit, a letter or a UTF-8 byte above 127 gets a full stop.
// Empty text becomes ".".
TEST(FaultBoxText, AddsAFullStopUnlessTheTextEndsLow) {
    const std::pair<std::string, std::string> cases[] = {
        {"Division by zero", "Division by zero."},
        {"Ends.", "Ends."},
        {"In brackets (x)", "In brackets (x)"},
        {"Quoted 'x'", "Quoted 'x'"},
        {"Comma,", "Comma,"},
        {"Dash-", "Dash-"},
        {"Slash/", "Slash/."},
        {"Digit 1", "Digit 1."},
        {"Accent \xC3\xA9", "Accent \xC3\xA9."},
        {"", "."},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(faultBoxText(text), shown);
}

// A bad reference faults wherever it stands: a Message argument, a source operand, a GoToIf
// operand or a Length target. The two characters after "v" must read as an integer in range. Each
// case runs in its own script with a cleared log.
TEST_F(ScriptTest, VariableReferenceFaultsInEveryPosition) {
    const std::pair<std::string, std::string> cases[] = {
        {"Message(van)", "'an' is not a valid integer value."},
        {"Increment(v01,v-1)", "Variable index '-1' is out of range."},
        {"GoToIf(v0x,=,number,\"1\",L)", "'0x' is not a valid integer value."},
        {"Length(v-5)", "Variable index '-5' is out of range."},
    };
    int n = 0;
    for (const auto& [line, shown] : cases) {
        SCOPED_TRACE(line);
        host.log.clear();
        const std::string name = "Case" + std::to_string(++n);
        addScript(name, {line});
        interpreter.runEvent(name);
        EXPECT_EQ(host.log, Log{"Fault: " + shown});
    }
}

}  // namespace
}  // namespace formsmith::test
