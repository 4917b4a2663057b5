// The line splitter: remarks, commands, quoted commas and brackets, blanks,
// the character after "(", and lines with too many parameters.
#include <gtest/gtest.h>

#include "core/script/script_line.h"

namespace formsmith {
namespace {

// A case gives the line and the expected result: the command as parseScriptLine returns it, with
// ASCII letters lowered, blanks kept and ";" for remarks and empty lines; parameters lists the
// leading ones, and every later position must be empty.
struct LineCase {
    const char* title;
    std::string line;
    std::string command;
    std::vector<std::string> parameters;  // the rest are expected empty
};

class ParseScriptLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseScriptLineTest, SplitsCommandAndParameters) {
    const LineCase& c = GetParam();
    const ParsedLine parsed = parseScriptLine(c.line);
    EXPECT_EQ(parsed.command, c.command);
    // Parameters are numbered from 1; checking every position up to kMaxParameters makes a stray
    // value past the expected ones fail, as in "Op(,)", whose two empty parameters must read the
    // same as none.
    for (int k = 1; k <= kMaxParameters; ++k) {
        SCOPED_TRACE("parameter " + std::to_string(k));
        const std::string expected =
            static_cast<std::size_t>(k) <= c.parameters.size() ? c.parameters[static_cast<std::size_t>(k - 1)] : "";
        EXPECT_EQ(parsed.parameter(k), expected);
    }
}

// clang-format off
const LineCase kLineCases[] = {
    {"empty line is a remark", "", ";", {}},
    {"semicolon starts a remark", "; Compute the total, then (maybe) print", ";", {}},
    {"bare semicolon", ";", ";", {}},
    {"remark text with brackets is not parsed", ";x(y,z)", ";", {}},
    {"blank before semicolon is no remark", " ; x", " ; x", {}},
    {"line of blanks is a command of blanks", "   ", "   ", {}},
    {"bare command lower-cased", "ReportClear", "reportclear", {}},
    {"bare command keeps blanks", "Exit ", "exit ", {}},
    {"canonical assign", "Assign(v01,\"0\")", "assign", {"v01", "\"0\""}},
    {"five parameters", "GoToIf(v00,<,number,\"10\",Again)", "gotoif", {"v00", "<", "number", "\"10\"", "Again"}},
    {"comma inside quotes", "Assign(v01,\"a,b\")", "assign", {"v01", "\"a,b\""}},
    {"bracket inside quotes", "Message(\"x)y\")", "message", {"\"x)y\""}},
    {"blank after comma is kept", "Assign(v01, \"x\")", "assign", {"v01", " \"x\""}},
    {"raw parameters keep their case", "ASSIGN(V01,Word)", "assign", {"V01", "Word"}},
    {"inner quotes in pairs stay", "Assign(v01,\"say \"hi\" now\")", "assign", {"v01", "\"say \"hi\" now\""}},
    {"paired quotes", "Op(\"a\"\"b\")", "op", {"\"a\"\"b\""}},
    {"empty quotes", "ReportAddLine(\"\")", "reportaddline", {"\"\""}},
    {"character after bracket is always taken", "Exit()", "exit", {")"}},
    {"taken bracket does not end the list", "Op()x", "op", {")x"}},
    {"open bracket at the end", "Exit(", "exit", {}},
    {"text after the closing bracket ignored", "Op(a,b) trailing, (text)", "op", {"a", "b"}},
    {"second closing bracket ignored", "Op(a))", "op", {"a"}},
    {"unterminated quote runs to the end", "Op(a,\"b),c", "op", {"a", "\"b),c"}},
    {"no closing bracket", "Op(a,b", "op", {"a", "b"}},
    {"empty parameters", "Op(a,,c)", "op", {"a", "", "c"}},
    {"only a comma", "Op(,)", "op", {}},
    {"parameters past the sixth are dropped", "Op(1,2,3,4,5,6,7,8)", "op", {"1", "2", "3", "4", "5", "6"}},
    {"quoted commas past the sixth", "Op(1,2,3,4,5,\"6,6\",\"7,7\")", "op", {"1", "2", "3", "4", "5", "\"6,6\""}},
    {"blank before bracket stays in the command", "Assign (v01,\"x\")", "assign ", {"v01", "\"x\""}},
    {"empty command", "(x)", "", {"x"}},
    {"only ASCII letters lower-cased", "\xC3\x84" "BC(x)", "\xC3\x84" "bc", {"x"}},
    {"UTF-8 parameters unchanged", "Assign(v01,\"\xE2\x82\xAC 5\")", "assign", {"v01", "\"\xE2\x82\xAC 5\""}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Lines, ParseScriptLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& p) {
                             // The cast to unsigned char keeps isalnum defined for any byte above
                             // 127; every other character becomes '_' so the title is a valid test
                             // name.
                             std::string name = p.param.title;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(CaseConversion, ChangesAsciiLettersOnly) {
    // Only A to Z and a to z change; the two-byte UTF-8 forms of Ä and ä pass through unchanged in
    // both directions.
    EXPECT_EQ(toLowerAscii("AbC-\xC3\x84\xC3\xA4Z"), "abc-\xC3\x84\xC3\xA4z");
    EXPECT_EQ(toUpperAscii("aBc-\xC3\xA4z"), "ABC-\xC3\xA4Z");
}

}  // namespace
}  // namespace formsmith
