// The data commands as scripts run them: each case sets variables, runs one
// line and checks the variable that receives the result, or the fault box
// and that the variable kept its value.
#include <gtest/gtest.h>

#include "core/script/interpreter.h"
#include "core/script/script_limits.h"
#include "tests/core/script/script_fixture.h"

namespace formsmith::test {
namespace {

// One parameterised case. An empty fault means the run must log nothing. `result` defaults to 1,
// meaning v01, and `separator` to a point.
struct DataCase {
    const char* title;
    // Pairs of variable index and text, stored in this order before the line runs.
    std::vector<std::pair<int, std::string>> variables;  // set before the run
    std::string line;
    std::string expected;    // the result variable afterwards
    std::string fault = {};  // the fault text, when the line faults
    int result = 1;          // the variable that receives the result
    char separator = '.';
};

class DataCommandTest : public ScriptTest, public ::testing::WithParamInterface<DataCase> {};

// Sets the separator and the variables, runs the single line, then checks the result variable. The
// log must be empty, or else hold exactly one fault line. That line passes through faultBoxText,
// which may add a full stop, so cases give the fault text without it.
TEST_P(DataCommandTest, StoresTheResult) {
    const DataCase& c = GetParam();
    interpreter.setDecimalSeparator(c.separator);
    for (const auto& [index, value] : c.variables) setVar(index, value);
    run({c.line});
    EXPECT_EQ(var(c.result), c.expected);
    if (c.fault.empty()) {
        // The streamed message is only evaluated when the check fails, that is when the log is not
        // empty. So calling front() here never touches an empty log.
        EXPECT_TRUE(host.log.empty()) << host.log.front();
    } else {
        EXPECT_EQ(host.log, std::vector<std::string>{"Fault: " + faultBoxText(c.fault)});
    }
}

// Test names may only hold letters, digits and underscores. Every other character becomes '_', so
// "assign keeps a quoted comma" is named assign_keeps_a_quoted_comma. Titles must stay distinct
// after this replacement.
std::string caseName(const ::testing::TestParamInfo<DataCase>& info) {
    std::string name = info.param.title;
    for (char& ch : name) {
        // The cast to unsigned char keeps bytes above 127, as in the UTF-8 titles, from reaching
        // isalnum as negative values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// Fault texts shared by several text and arithmetic cases below.
const std::string kInvalid = "Invalid floating point operation";
const std::string kZeroDivide = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";

// clang-format off
const DataCase kTextCases[] = {
    {"assign quoted", {}, "Assign(v01,\"abc\")", "abc"},
    {"assign keeps a quoted comma", {}, "Assign(v01,\"1,5\")", "1,5"},
    {"assign lower case command", {}, "assign(v01,\"abc\")", "abc"},
    {"assign upper case command", {}, "ASSIGN(v01,\"abc\")", "abc"},
    {"assign bare word", {}, "Assign(v01,Widget)", "Widget"},
    {"assign variable", {{2, "copy"}}, "Assign(v01,v02)", "copy"},
    {"assign empty literal", {{1, "old"}}, "Assign(v01,\"\")", ""},
    {"assign inner quotes", {}, "Assign(v01,\"say \"hi\" now\")", "say \"hi\" now"},
    {"assign blank then quote is plain text", {}, "Assign(v01, \"x\")", " \"x\""},
    {"assign lone quote drops the bracket", {{1, "old"}}, "Assign(v01,\")", ""},
    {"assign capital V targets v00", {{1, "old"}}, "Assign(V01,\"x\")", "x", {}, 0},
    {"assign V reference reads as text", {}, "Assign(v01,V02)", "V02"},
    {"assign two characters is text", {}, "Assign(v01,v1)", "v1"},
    {"assign blank digit reference", {}, "Assign(v 5,\"x\")", "x", {}, 5},
    {"assign plus digit reference", {}, "Assign(v+7,\"x\")", "x", {}, 7},
    {"assign hex reference", {}, "Assign(v$A,\"x\")", "x", {}, 10},
    {"assign bad reference in text position", {{1, "old"}}, "Assign(v01,van)", "old",
     "'an' is not a valid integer value"},
    {"assign bad target", {{0, "old"}}, "Assign(vx1,\"x\")", "old", "'x1' is not a valid integer value", 0},
    {"assign negative reference", {{0, "old"}}, "Assign(v-1,\"x\")", "old", "Variable index '-1' is out of range",
     0},
    {"append", {{1, "ab"}}, "Append(v01,\"cd\")", "abcd"},
    {"append itself", {{1, "ab"}}, "Append(v01,v01)", "abab"},
    {"append to literal goes to v00", {{0, "x"}}, "Append(\"lit\",\"y\")", "xy", {}, 0},
    {"prefix", {{1, "ab"}}, "Prefix(v01,\"x\")", "xab"},
    {"copy", {{1, "abcdef"}}, "Copy(v01,\"2\",\"3\")", "bcd"},
    {"copy from 0", {{1, "abcdef"}}, "Copy(v01,\"0\",\"2\")", "ab"},
    {"copy past the end", {{1, "abcdef"}}, "Copy(v01,\"9\",\"1\")", ""},
    {"copy rounds start and length", {{1, "abcdef"}}, "Copy(v01,\"2.5\",\"1.5\")", "bc"},
    {"copy of a literal goes to v00", {}, "Copy(\"abcdef\",\"2\",\"3\")", "bcd", {}, 0},
    {"copy counts characters", {{1, "h\xC3\xA4\xC3\x9Flich"}}, "Copy(v01,\"2\",\"3\")", "\xC3\xA4\xC3\x9Fl"},
    {"copy with huge start faults", {{1, "abc"}}, "Copy(v01,\"3e9\",\"1\")", "abc", kInvalid},
    {"delete", {{1, "abcdef"}}, "Delete(v01,\"2\",\"99\")", "a"},
    {"delete middle", {{1, "abcdef"}}, "Delete(v01,\"3\",\"2\")", "abef"},
    {"delete start 0 does nothing", {{1, "abcdef"}}, "Delete(v01,\"0\",\"2\")", "abcdef"},
    {"delete counts characters", {{1, "a\xC3\xA9\xE2\x82\xAC" "b"}}, "Delete(v01,\"2\",\"2\")", "ab"},
    {"length", {{1, "Widget"}}, "Length(v01)", "6"},
    {"length of empty", {}, "Length(v01)", "0"},
    {"length counts characters", {{1, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}}, "Length(v01)", "4"},
    {"length of literal goes to v00", {}, "Length(\"abc\")", "3", {}, 0},
    {"position of dollar", {{1, "Widget at $34.95"}}, "Position(v01,\"$\")", "11"},
    {"position not found", {{1, "abc"}}, "Position(v01,\"x\")", "0"},
    {"position of empty", {{1, "abc"}}, "Position(v01,\"\")", "0"},
    {"position counts characters", {{1, "\xE2\x82\xAC" "5 f\xC3\xBCr"}}, "Position(v01,\"f\xC3\xBCr\")", "4"},
    {"uppercase ASCII only", {{1, "abc xyz \xC3\xA4"}}, "Uppercase(v01)", "ABC XYZ \xC3\xA4"},
    {"lowercase ASCII only", {{1, "\xC3\x84" "BC"}}, "Lowercase(v01)", "\xC3\x84" "bc"},
    {"padleft", {{1, "12"}}, "PadLeft(v01,\"5\")", "   12"},
    {"padleft longer text unchanged", {{1, "123456"}}, "PadLeft(v01,\"3\")", "123456"},
    {"padleft negative width", {{1, "12"}}, "PadLeft(v01,\"-3\")", "12"},
    {"padleft counts characters", {{1, "\xC3\xA9"}}, "PadLeft(v01,\"3\")", "  \xC3\xA9"},
    {"padright", {{1, "12"}}, "PadRight(v01,\"5\")", "12   "},
    {"padright counts characters", {{1, "\xE2\x82\xAC"}}, "PadRight(v01,\"2\")", "\xE2\x82\xAC "},
    {"padright huge width", {{1, "12"}}, "PadRight(v01,\"2000000000\")", "12", "Out of memory"},
    {"card number with blanks", {{1, "4111 1111 1111 1111"}}, "CreditCardChecksum(v01)", "1"},
    {"card number with hyphens and bad digit", {{1, "4111-1111-1111-1112"}}, "CreditCardChecksum(v01)", "0"},
    {"card number with a letter", {{1, "4111 1111 1111 111a"}}, "CreditCardChecksum(v01)", "0"},
    {"card number of twelve digits", {{1, "411111111111"}}, "CreditCardChecksum(v01)", "0"},
    {"card number of thirteen digits", {{1, "4222222222222"}}, "CreditCardChecksum(v01)", "1"},
    {"card number empty", {}, "CreditCardChecksum(v01)", "0"},
    {"card number with dot", {{1, "4111.1111.1111.1111"}}, "CreditCardChecksum(v01)", "0"},
    {"card number literal goes to v00", {}, "CreditCardChecksum(\"5500 0000 0000 0004\")", "1", {}, 0},
    {"clock month in any case", {}, "SystemClock(v01,MONTH)", "1"},
    {"clock year", {}, "SystemClock(v01,Year)", "2024"},
    {"clock day", {}, "SystemClock(v01,day)", "15"},
    {"clock hour", {}, "SystemClock(v01,Hour)", "9"},
    {"clock minute", {}, "SystemClock(v01,Minute)", "30"},
    {"clock second", {}, "SystemClock(v01,Second)", "5"},
    {"clock unknown part", {{1, "keep"}}, "SystemClock(v01,Week)", "keep"},
    {"page number", {}, "PageNumber(v01)", "0"},
};
// clang-format on

// clang-format off
const DataCase kArithmeticCases[] = {
    {"increment empty", {}, "Increment(v01,\"1\")", "1"},
    {"increment fraction", {{1, "1.5"}}, "Increment(v01,\"1\")", "2.5"},
    {"increment bare number adds 0", {{1, "3"}}, "Increment(v01,5)", "3"},
    {"increment word adds 0", {{1, "3"}}, "Increment(v01,\"abc\")", "3"},
    {"increment sums to 0.3", {{1, "0.1"}}, "Increment(v01,\"0.2\")", "0.3"},
    {"increment by variable", {{1, "2"}, {2, "40"}}, "Increment(v01,v02)", "42"},
    {"increment literal target goes to v00", {}, "Increment(\"5\",\"1\")", "6", {}, 0},
    {"increment bad reference", {{1, "3"}}, "Increment(v01,v-1)", "3", "Variable index '-1' is out of range"},
    {"decrement", {{1, "2"}}, "Decrement(v01,\"0.5\")", "1.5"},
    {"decrement empty", {}, "Decrement(v01,\"0.5\")", "-0.5"},
    {"multiply", {{1, "0.1"}}, "Multiply(v01,\"3\")", "0.3"},
    {"multiply overflow", {{1, "1e4000"}}, "Multiply(v01,\"1e4000\")", "1e4000", kOverflow},
    {"multiply to scientific", {{1, "1e10"}}, "Multiply(v01,\"1e10\")", "1E20"},
    {"divide", {{1, "10"}}, "Divide(v01,\"4\")", "2.5"},
    {"divide by zero stores 0", {{1, "10"}}, "Divide(v01,\"0\")", "0"},
    {"divide zero by zero stores 0", {{1, "0"}}, "Divide(v01,\"0\")", "0"},
    {"divide overflow stores 0", {{1, "1e4000"}}, "Divide(v01,\"1e-4000\")", "0"},
    {"divide with bad operand stores 0", {{1, "10"}}, "Divide(v01,vxy)", "0"},
    {"divide one third", {{1, "1"}}, "Divide(v01,\"3\")", "0.333333333333333"},
    {"divide two thirds", {{1, "2"}}, "Divide(v01,\"3\")", "0.666666666666667"},
    {"modulo", {{1, "7"}}, "Modulo(v01,\"3\")", "1"},
    {"modulo negative dividend", {{1, "-7"}}, "Modulo(v01,\"3\")", "-1"},
    {"modulo negative divisor", {{1, "7"}}, "Modulo(v01,\"-3\")", "1"},
    {"modulo rounds first", {{1, "7.6"}}, "Modulo(v01,\"2\")", "0"},
    {"modulo of int32 minimum by -1", {{1, "-2147483648"}}, "Modulo(v01,\"-1\")", "0"},
    {"modulo by zero", {{1, "5"}}, "Modulo(v01,\"0\")", "5", "Division by zero"},
    {"modulo by divisor rounding to zero", {{1, "5"}}, "Modulo(v01,\"0.4\")", "5", "Division by zero"},
    {"modulo outside int32", {{1, "3000000000"}}, "Modulo(v01,\"2\")", "3000000000", kInvalid},
    {"power", {{1, "2"}}, "Power(v01,\"10\")", "1024"},
    {"power zero to zero", {{1, "0"}}, "Power(v01,\"0\")", "1"},
    {"power square root", {{1, "4"}}, "Power(v01,\"0.5\")", "2"},
    {"power negative exponent", {{1, "2"}}, "Power(v01,\"-2\")", "0.25"},
    {"power negative base odd exponent", {{1, "-2"}}, "Power(v01,\"3\")", "-8"},
    {"power zero to negative", {{1, "0"}}, "Power(v01,\"-1\")", "0", kZeroDivide},
    {"power negative base fraction", {{1, "-8"}}, "Power(v01,\"0.5\")", "-8", kInvalid},
    {"power overflow", {{1, "10"}}, "Power(v01,\"5000\")", "10", kOverflow},
    {"ln of 1", {{1, "1"}}, "Ln(v01)", "0"},
    {"ln of e", {{1, "2.71828182845904523536"}}, "Ln(v01)", "1"},
    {"ln of 0", {{1, "0"}}, "Ln(v01)", "0", kZeroDivide},
    {"ln of empty is ln 0", {}, "Ln(v01)", "", kZeroDivide},
    {"ln of negative", {{1, "-1"}}, "Ln(v01)", "-1", kInvalid},
    {"log of 1000", {{1, "1000"}}, "Log(v01)", "3"},
    {"log of 0.01", {{1, "0.01"}}, "Log(v01)", "-2"},
    {"log of 0", {{1, "0"}}, "Log(v01)", "0", kZeroDivide},
    {"log of negative", {{1, "-5"}}, "Log(v01)", "-5", kInvalid},
    {"round half to even down", {{1, "2.5"}}, "Round(v01,\"0\")", "2"},
    {"round half to even up", {{1, "3.5"}}, "Round(v01,\"0\")", "4"},
    {"round negative half", {{1, "-1.5"}}, "Round(v01,\"0\")", "-2"},
    {"round exact tie to two places", {{1, "1.125"}}, "Round(v01,\"2\")", "1.12"},
    {"round pads decimals", {{1, "7"}}, "Round(v01,\"2\")", "7.00"},
    {"round empty", {}, "Round(v01,\"2\")", "0.00"},
    {"round small negative to zero", {{1, "-0.4"}}, "Round(v01,\"0\")", "0"},
    {"round largest amount", {{1, "21474836.47"}}, "Round(v01,\"2\")", "21474836.47"},
    {"round too large", {{1, "30000000"}}, "Round(v01,\"2\")", "30000000", kInvalid},
    {"round to hundreds", {{1, "1234"}}, "Round(v01,\"-2\")", "1200"},
    {"round to tens", {{1, "1236"}}, "Round(v01,\"-1\")", "1240"},
    {"round to many places", {{1, "0.0000000000000000015"}}, "Round(v01,\"19\")", "0.000000000000000002"},
    {"round places overflow", {{1, "1"}}, "Round(v01,\"5000\")", "1", kOverflow},
    {"truncate", {{1, "1.999"}}, "Truncate(v01,\"2\")", "1.99"},
    {"truncate negative", {{1, "-1.999"}}, "Truncate(v01,\"2\")", "-1.99"},
    {"truncate to tens", {{1, "59"}}, "Truncate(v01,\"-1\")", "50"},
    {"truncate too large", {{1, "30000000"}}, "Truncate(v01,\"2\")", "30000000", kInvalid},
    // Whole operands are added in integers: the texts at the edges of that path.
    {"increment whole to 10^15", {{1, "999999999999999"}}, "Increment(v01,\"1\")", "1E15"},
    {"decrement whole to -10^15", {{1, "-999999999999999"}}, "Decrement(v01,\"1\")", "-1E15"},
    {"increment whole below 10^15", {{1, "999999999999998"}}, "Increment(v01,\"1\")", "999999999999999"},
    {"increment sixteen digits", {{1, "1234567890123456"}}, "Increment(v01,\"1\")", "1.23456789012346E15"},
    {"increment negative zero", {{1, "-0"}}, "Increment(v01,\"-0\")", "0"},
    {"multiply negative zero", {{1, "-0"}}, "Multiply(v01,\"5\")", "0"},
    {"increment 1.0", {{1, "1.0"}}, "Increment(v01,\"1\")", "2"},
    {"increment leading zeros", {{1, "0000000000000000000007"}}, "Increment(v01,\" +1 \")", "8"},
    {"decrement below zero", {{1, "5"}}, "Decrement(v01,\"7\")", "-2"},
    {"multiply whole to 17 digits", {{1, "123456789"}}, "Multiply(v01,\"123456789\")", "1.52415787501905E16"},
    {"multiply whole past 64 bits", {{1, "999999999999999"}}, "Multiply(v01,\"999999999999999\")",
     "9.99999999999998E29"},
    {"multiply whole to a 15-digit tie", {{1, "1000000000000005"}}, "Multiply(v01,\"1\")", "1E15"},
    {"increment whole by exponent", {{1, "1"}}, "Increment(v01,\"1e2\")", "101"},
};
// clang-format on

// clang-format off
const DataCase kSeparatorCases[] = {
    {"comma reads comma", {{1, "1,5"}}, "Increment(v01,\"1\")", "2,5", {}, 1, ','},
    {"comma reads point as 0", {{1, "1.5"}}, "Increment(v01,\"1\")", "1", {}, 1, ','},
    {"comma quoted literal", {}, "Increment(v01,\"1,5\")", "1,5", {}, 1, ','},
    {"comma quoted point literal", {}, "Increment(v01,\"1.5\")", "0", {}, 1, ','},
    {"comma round", {{1, "1,125"}}, "Round(v01,\"2\")", "1,12", {}, 1, ','},
    {"comma divide", {{1, "1"}}, "Divide(v01,\"4\")", "0,25", {}, 1, ','},
    {"comma scientific", {{1, "1"}}, "Divide(v01,\"100000\")", "1E-5", {}, 1, ','},
    {"comma whole", {{1, "41"}}, "Increment(v01,\"1\")", "42", {}, 1, ','},
    {"comma whole 1,0", {{1, "1,0"}}, "Increment(v01,\"1\")", "2", {}, 1, ','},
    {"comma whole to 10^15", {{1, "999999999999999"}}, "Increment(v01,\"1\")", "1E15", {}, 1, ','},
    {"comma whole to sixteen digits", {{1, "9999999999999999"}}, "Increment(v01,\"1\")", "1E16", {}, 1, ','},
    {"comma whole past 15 digits", {{1, "1234567890123456"}}, "Increment(v01,\"1\")", "1,23456789012346E15",
     {}, 1, ','},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Text, DataCommandTest, ::testing::ValuesIn(kTextCases), caseName);
// Each table becomes its own suite, so the names read Text/..., Arithmetic/... and Separator/... .
INSTANTIATE_TEST_SUITE_P(Arithmetic, DataCommandTest, ::testing::ValuesIn(kArithmeticCases), caseName);
// The separator cases set ',' before the run. With it, "1,5" reads as a number and "1.5" reads as
// 0.
INSTANTIATE_TEST_SUITE_P(Separator, DataCommandTest, ::testing::ValuesIn(kSeparatorCases), caseName);

// With no host values set, the text cases expect the fixture host's own clock and page 0. Here the
// host's values are replaced, and the script must report exactly these.
TEST_F(ScriptTest, PageNumberAndClockComeFromTheHost) {
    host.page = 3;
    host.clock = {1999, 12, 31, 23, 59, 58};
    run({"PageNumber(v01)", "SystemClock(v02,year)", "SystemClock(v03,month)", "SystemClock(v04,second)"});
    EXPECT_EQ(var(1), "3");
    EXPECT_EQ(var(2), "1999");
    EXPECT_EQ(var(3), "12");
    EXPECT_EQ(var(4), "58");
}

// Starting from one byte, each Append doubles v01: 24 doublings give 2^24 bytes, which is 16 MiB.
// The 25th doubling would reach 32 MiB, so it faults. The fault ends the run before the loop
// guard's 1001 jumps, so no warning is logged.
TEST_F(ScriptTest, TextsStopGrowingAtSixteenMegabytes) {
    setVar(1, "x");
    run({"Label(Again)", "Append(v01,v01)", "GoTo(Again)"});
    EXPECT_EQ(var(1).size(), 16u << 20);  // 24 doublings; the 25th would pass the limit
    EXPECT_EQ(host.log, std::vector<std::string>{"Fault: Out of memory."});
}

TEST_F(ScriptTest, AllVariablesTogetherStopAtSixtyFourMegabytes) {
    // Four texts of 16 MiB each already fill the 64 MiB shared by all variables.
    for (int v = 1; v <= 4; ++v) setVar(v, std::string(16u << 20, 'x'));
    addScript("Grow", {"Assign(v05,\"y\")", "Assign(v06,\"not reached\")"});
    addScript("Shrink", {"Assign(v01,\"short\")", "Assign(v05,\"y\")", "Append(v05,\"z\")"});
    // Even the one-character "y" passes the total. The run ends at the fault, so v05 stays empty
    // and v06 is never reached.
    interpreter.runEvent("Grow");
    EXPECT_EQ(var(5), "");
    EXPECT_EQ(var(6), "");
    EXPECT_EQ(host.log, std::vector<std::string>{"Fault: Out of memory."});

    // Replacing a long text frees its share for the others.
    host.log.clear();
    // Shrink replaces v01's 16 MiB with five bytes first. That frees room for v05's "y" and the
    // Append after it.
    interpreter.runEvent("Shrink");
    EXPECT_EQ(var(1).size(), 5u);
    EXPECT_EQ(var(5), "yz");
    EXPECT_TRUE(host.log.empty()) << host.log.front();
}

// change replaces a usage's bytes and count with new values, or throws if the new total would pass
// a limit. roomFor is the limit minus the other usages, so a usage's own share counts as room.
// Here first holds kMaxItemBytes - 10, so second's room is exactly its own 10 bytes.
TEST(ItemBudget, ListsTogetherStopAtTheirLimits) {
    ItemBudget budget;
    ItemUsage first;
    ItemUsage second;
    budget.change(first, {kMaxItemBytes - 10, 5});
    budget.change(second, {10, 5});
    EXPECT_EQ(budget.total().bytes, kMaxItemBytes);
    EXPECT_EQ(budget.roomFor(second).bytes, 10u) << "a list may refill what it holds";

    // One byte more fails and changes nothing.
    EXPECT_THROW(budget.change(second, {11, 6}), ScriptFault);
    EXPECT_EQ(second.bytes, 10u);
    EXPECT_EQ(budget.total().bytes, kMaxItemBytes);

    // Emptying one list makes room for the other.
    budget.change(first, {});
    EXPECT_EQ(budget.roomFor(second).bytes, kMaxItemBytes);
    // Second may now take every byte, with first holding nothing.
    budget.change(second, {kMaxItemBytes, 6});

    // The item count has its own limit.
    ItemBudget counted;
    ItemUsage many;
    // Exactly kMaxItems items fit. One more throws with the bare text "Out of memory": the full
    // stop only comes from faultBoxText.
    counted.change(many, {0, kMaxItems});
    try {
        counted.change(many, {0, kMaxItems + 1});
        ADD_FAILURE() << "no fault";
    } catch (const ScriptFault& fault) {
        EXPECT_EQ(fault.text(), "Out of memory");
    }
    EXPECT_EQ(many.count, kMaxItems);

    // Items that come with the form are counted without a check, and may
    // leave no room at all.
    ItemUsage built;
    // record adds the usage with no limit check, which pushes the count to kMaxItems + 1.
    counted.record(built, {100, 1});
    EXPECT_EQ(counted.total().count, kMaxItems + 1);
    // built's room is the limit minus many's kMaxItems, which is 0. many's room is the limit minus
    // built's 1. A usage that holds nothing, against a total already above the limit, gets a room
    // of 0 rather than a wrapped-around count.
    EXPECT_EQ(counted.roomFor(built).count, 0u);
    EXPECT_EQ(counted.roomFor(many).count, kMaxItems - 1);
    ItemUsage empty;
    EXPECT_EQ(counted.roomFor(empty).count, 0u);
    // Against that zero room, even one item of one byte faults.
    EXPECT_THROW(counted.change(empty, {1, 1}), ScriptFault);
}

// Traces 3 * 3 = 9, then 9 + 9 = 18. Both operands of each line are v01 itself.
TEST_F(ScriptTest, ArithmeticReadsBothOperandsBeforeStoring) {
    setVar(1, "3");
    run({"Multiply(v01,v01)", "Increment(v01,v01)"});
    EXPECT_EQ(var(1), "18");
}

}  // namespace
}  // namespace formsmith::test
