// The script check: one small project per mistake, with the lines it must
// print, beside the near misses that run correctly and must print nothing;
// and the example order form, which must give no finding at all.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/project/project_reader.h"
#include "core/script/script_check.h"

namespace formsmith {
namespace {

// A form with one component of each kind the cases name; each case brings
// its own form keys (events) and scripts.
const std::string kComponents =
    "control=edit\npage=0\nname=Edit1\n"
    "control=listbox\npage=0\nname=List1\nline=a\n"
    "control=radiogroup\npage=0\nname=Radio1\nline=a\nline=b\n"
    "control=checkbox\npage=0\nname=Check1\n"
    "control=spinedit\npage=0\nname=Spin1\n"
    "control=label\npage=0\nname=Label1\n";

// One parameterized case: a name that titles the test and its failure output, the text placed
// between the form record and the shared components (form keys such as startevent= and script
// blocks), and every finding text the check must print, in order; an empty list asserts that the
// project gives no finding at all.
struct CheckCase {
    const char* name;
    std::string scripts;  // form keys and script blocks
    std::vector<std::string> expected;
};

// GoogleTest looks this function up to print a parameter; printing only the name keeps a failing
// case's message short instead of dumping its whole project text.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Builds one script block in the project text: the script record, its name, then one line= key per
// entry in order, so entry i becomes line i+1 in findings; for example script("S", {"Exit"}) gives
// "control=script\nname=S\nline=Exit\n", and an empty vector gives a script with no lines.
std::string script(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = "control=script\nname=" + name + "\n";
    for (const std::string& line : lines) text += "line=" + line + "\n";
    return text;
}

// The case text sits right after the form record, so keys like startevent= belong to the form, and
// the components come last; a failed read is reported without stopping the test, and the findings
// are still listed in the order checkScripts gives them, each turned into its printed text.
std::vector<std::string> findingLines(const std::string& scripts, const std::string& components = kComponents) {
    const ReadResult read = readProjectText("control=form\npage=P\n" + scripts + components);
    EXPECT_TRUE(read.ok()) << read.error;
    std::vector<std::string> lines;
    for (const ScriptFinding& finding : checkScripts(read.model)) lines.push_back(findingText(finding));
    return lines;
}

// 101 labels L0 to L100, then a jump to the last of them, which the run's
// label table (a hundred labels) never holds.
std::string tooManyLabels() {
    std::vector<std::string> lines;
    for (int i = 0; i <= 100; ++i) lines.push_back("Label(L" + std::to_string(i) + ")");
    lines.push_back("GoTo(L100)");
    lines.push_back("GoTo(l99)");
    return script("S", lines);
}

// Findings read "script \"name\", line N: ..." with N counting from 1. In the first case the
// remark and the empty fifth line give nothing, and "Increment (v01,...)" is unknown because the
// blank before the bracket stays in the command; in the key case 127 A's is a wrong length, 127
// A's plus G holds a non-hex digit, and 64 f's and 384 zeros are accepted.
const CheckCase kCases[] = {
    // Commands.
    {"unknown command",
     script("S", {"Asign(v01,\"1\")", "ReportClear", "Increment (v01,\"1\")", "; a remark", ""}),
     {"script \"S\", line 1: unknown command \"asign\"", "script \"S\", line 3: unknown command \"increment \""}},
    {"command in any letter case", script("S", {"ASSIGN(v01,\"1\")", "reportclear"}), {}},

    // Labels.
    {"jump to a missing label",
     script("S", {"Assign(v01,\"1\")", "GoTo(Nowhere)", "GoToIf(v01,=,number,\"1\",Gone)", "Label(Here)"}),
     {"script \"S\", line 2: GoTo: the script has no label \"Nowhere\"",
      "script \"S\", line 3: GoToIf: the script has no label \"Gone\""}},
    {"label jumped to in another letter case", script("S", {"GoTo(TOP)", "Label(Top)", "GoTo(top)"}), {}},
    {"label of another script",
     script("A", {"Label(Top)"}) + script("B", {"GoTo(Top)"}),
     {"script \"B\", line 1: GoTo: the script has no label \"Top\""}},
    {"duplicate labels",
     script("S", {"Label(Top)", "Label(Middle)", "Label(TOP)", "GoTo(Top)"}),
     {"script \"S\", line 3: Label: label \"TOP\" is already in line 1 (letter case is ignored)"}},
    {"labels past the hundredth",
     tooManyLabels(),
     {"script \"S\", line 101: Label: label \"L100\" comes after the script's first 100 labels, so no jump reaches "
      "it",
      "script \"S\", line 102: GoTo: label \"L100\" comes after the script's first 100 labels, so no jump reaches "
      "it"}},

    // Public keys.
    {"encryption key that is not a public key",
     script("S", {"ReportEncryptStart(Error)", "ReportEncryptStart(" + std::string(127, 'A') + ")",
                  "ReportEncryptStart(" + std::string(127, 'A') + "G)", "ReportEncryptStart(" + std::string(64, 'f') + ")",
                  "ReportEncryptStart(" + std::string(384, '0') + ")", "ReportEncryptStop"}),
     {"script \"S\", line 1: ReportEncryptStart: the public key is not 64, 128, 192, 256 or 384 hexadecimal digits",
      "script \"S\", line 2: ReportEncryptStart: the public key is not 64, 128, 192, 256 or 384 hexadecimal digits",
      "script \"S\", line 3: ReportEncryptStart: the public key is not 64, 128, 192, 256 or 384 hexadecimal digits"}},

    // Script names.
    {"RunScript of a missing script",
     script("S", {"RunScript(Other)", "RunScript(s)", "RunScript(S2)", "RunScript(S)"}) + script("S2", {}),
     {"script \"S\", line 1: RunScript: no script is named \"Other\" (letter case counts)",
      "script \"S\", line 2: RunScript: no script is named \"s\" (letter case counts)"}},
    {"form events naming no script",
     "startevent=Begin\nexitevent=\npageevent=flip\n" + script("Flip", {}),
     {"form: start script: no script is named \"Begin\" (letter case counts)",
      "form: page-change script: no script is named \"flip\" (letter case counts)"}},
    {"form events naming scripts", "startevent=Begin\nexitevent=End\n" + script("Begin", {}) + script("End", {}), {}},

    // Components and properties.
    {"component or property that matches nothing",
     script("S", {"GetComponent(v01,Edit9.text)", "GetComponent(v01,edit1.text)", "GetComponent(v02,Edit1.TEXT)",
                  "GetComponent(v03,Edit1)", "GetComponent(v04,List1.add)", "SetComponent(List1.count,\"1\")",
                  "SetComponent(Radio1.selecteditem,\"a\")", "SetComponent(Label1.text,\"a\")"}),
     {"script \"S\", line 1: GetComponent: no component is named \"Edit9\" (letter case counts)",
      "script \"S\", line 2: GetComponent: no component is named \"edit1\" (letter case counts)",
      "script \"S\", line 3: GetComponent: edit \"Edit1\" has no property \"TEXT\" to read",
      "script \"S\", line 4: GetComponent: \"Edit1\" names no property; write component.property",
      "script \"S\", line 5: GetComponent: listbox \"List1\" has no property \"add\" to read",
      "script \"S\", line 6: SetComponent: listbox \"List1\" has no property \"count\" to set",
      "script \"S\", line 7: SetComponent: radiogroup \"Radio1\" has no property \"selecteditem\" to set",
      "script \"S\", line 8: SetComponent: label \"Label1\" has no property \"text\" to set"}},
    {"properties each kind has",
     script("S", {"SetComponent(Radio1.itemindex,\"1\")", "SetComponent(Spin1.value,5)",
                  "SetComponent(Check1.checked,\"0\")", "GetComponent(v01,Radio1.selecteditem)",
                  "SetComponent(Label1.caption,v01)", "SetComponent(List1.delete,v01)"}),
     {}},
    {"a component's event naming no script",
     "control=edit\npage=0\nname=Edit2\nevent=Nope\n"
     "control=label\npage=0\nname=Label2\nevent=Nope\n" +
         script("S", {}),
     {"component \"Edit2\": event: no script is named \"Nope\" (letter case counts)"}},

    // Targets.
    {"target that is not a variable reference",
     script("S", {"Assign(V01,\"1\")", "Increment(v1,\"1\")", "GetComponent(total,Edit1.text)", "Assign(v01,\"1\")"}),
     {"script \"S\", line 1: Assign: \"V01\" is not a variable (v00 to v99); v00 is used instead",
      "script \"S\", line 2: Increment: \"v1\" is not a variable (v00 to v99); v00 is used instead",
      "script \"S\", line 3: GetComponent: \"total\" is not a variable (v00 to v99); v00 is used instead"}},
    {"a quoted question sends its answer to v00", script("S", {"MessageOkCancel(\"Sure?\")", "Message(v00)"}), {}},

    // Number positions.
    {"bare word or number in a number position",
     script("S", {"Assign(v01,\"1\")", "Increment(v01,5)", "Copy(v02,one,\"2\")", "GoToIf(v01,>,number,10,L)",
                  "GoToIf(v01,>,String,abc,L)", "SetComponent(Radio1.itemindex,1)", "SetComponent(List1.delete,0)",
                  "Label(L)"}),
     {"script \"S\", line 2: Increment: 5 reads as 0; write \"5\" or a variable",
      "script \"S\", line 3: Copy: one reads as 0; write \"one\" or a variable",
      "script \"S\", line 4: GoToIf: 10 reads as 0; write \"10\" or a variable",
      "script \"S\", line 5: GoToIf: abc reads as 0; write \"abc\" or a variable",
      "script \"S\", line 6: SetComponent: 1 reads as 0; write \"1\" or a variable"}},
    {"quoted numbers and text comparisons",
     script("S", {"Assign(v01,\"1\")", "Increment(v01,\"5\")", "GoToIf(v01,=,string,abc,L)", "Assign(v02,word)",
                  "SetComponent(List1.delete,0)", "Increment(v01,0)", "Label(L)"}),
     {}},

    // Variables read and never written.
    {"variable read and written nowhere",
     script("S", {"ReportAddLine(v05)", "GoToIf(v06,=,number,v06,L)", "Label(L)", "Assign(v07,\"f\")",
                  "GetComponent(v07,List1.savetofile)", "GetComponent(v08,List1.savetofile)"}),
     {"script \"S\", line 1: ReportAddLine: v05 is read, but no line of any script writes it",
      "script \"S\", line 2: GoToIf: v06 is read, but no line of any script writes it",
      "script \"S\", line 6: GetComponent: v08 is read, but no line of any script writes it"}},
    {"variables written by GetComponent, another script or the reading line",
     script("A", {"GetComponent(v01,Edit1.text)", "ReportAddLine(v01)", "ReportAddLine(v02)", "Append(v03,\"x\")",
                  "GetComponent(v04,List1.item)", "Increment(v05,v03)", "Assign(v 6,\"1\")", "Message(v06)"}) +
         script("B", {"SystemClock(v02,Year)"}),
     {}},
};

// Parameterized over CheckCase; each element of kCases becomes its own test.
class ScriptCheckTest : public ::testing::TestWithParam<CheckCase> {};

// Compares the whole ordered list, so an extra, missing or reordered finding fails the case.
TEST_P(ScriptCheckTest, PrintsTheExpectedFindings) { EXPECT_EQ(findingLines(GetParam().scripts), GetParam().expected); }

// Builds each test name from the case name by turning every character that is not a letter or
// digit into '_', since GoogleTest accepts only those and underscores; "RunScript of a missing
// script" becomes "RunScript_of_a_missing_script". Two case names that map to the same string
// would make the instantiation fail, so names must stay distinct after this change.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& p) {
                             std::string name;
                             for (const char c : std::string(p.param.name)) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

TEST(ScriptCheck, TheExampleOrderFormGivesNoFinding) {
    // FORMSMITH_EXAMPLES is a folder path the build must define as a string literal; binary mode
    // hands the file's bytes and line endings to the reader unchanged.
    std::ifstream in(FORMSMITH_EXAMPLES "/order-form.fss", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ReadResult read = readProjectText(text);
    ASSERT_TRUE(read.ok()) << read.error;
    // More than five scripts shows the file was read in full, so a truncated or mostly empty model
    // cannot pass by giving no finding.
    ASSERT_GT(read.model.scripts.size(), 5u);
    std::vector<std::string> lines;
    for (const ScriptFinding& finding : checkScripts(read.model)) lines.push_back(findingText(finding));
    // Comparing with an empty vector, rather than only checking emptiness, makes a failure print
    // each finding's text.
    EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace formsmith

namespace formsmith {
namespace {

// A project whose scripts hold `flagged` lines that each give one certain
// finding (a jump to no label), `reads` lines that read a variable nothing
// writes, and an unknown start script.
ProjectModel flaggedProject(int scripts, int flagged, int reads) {
    ProjectModel model;
    // The start event names no script, which adds exactly one form finding; it carries no script
    // index 0, so it never counts toward inFirstScript. Each project thus gives scripts × (flagged
    // + reads) + 1 findings, e.g. 2 × 3 + 1 = 7 for "within".
    model.form.startEvent = "Nowhere";
    for (int s = 0; s < scripts; ++s) {
        ScriptRecord record{"S" + std::to_string(s), {}};
        for (int i = 0; i < flagged; ++i) record.lines.push_back("GoTo(L" + std::to_string(i) + ")");
        // Append writes v01 but reads v02, and no line writes v02, so each of these lines gives
        // one read finding.
        for (int i = 0; i < reads; ++i) record.lines.push_back("Append(v01,v02)");
        model.scripts.push_back(std::move(record));
    }
    return model;
}

TEST(ScriptCheckLimits, ListsAtMostTheLimitsAndCountsTheRest) {
    // Each row gives a project shape, the limits (the first caps findings listed per script, the
    // second the whole list), the counts listed and held back, and how many listed findings belong
    // to script 0. "per_script" has 3 × 150 + 1 = 451 findings, lists 100 per script plus the form
    // finding, 301, and holds back 150; "total" has 2001, lists 1000 and counts 1001;
    // "reads_past_the_limit" shows reads share the per-script limit with jumps (5 + 5 + 1 = 11 of
    // 19); "nothing_listed" holds back all 11, so the form finding counts against the total limit.
    const struct {
        const char* name;
        int scripts, flagged, reads;
        FindingLimits limits;
        std::size_t listed, more;
        std::size_t inFirstScript;
    } cases[] = {
        {"within", 2, 3, 0, {100, 1000}, 7, 0, 3},
        {"per_script", 3, 150, 0, {100, 1000}, 301, 150, 100},
        {"total", 20, 100, 0, {100, 1000}, 1000, 1001, 100},
        {"reads_past_the_limit", 2, 4, 5, {5, 1000}, 11, 8, 5},
        {"reads_counted_in_order", 1, 0, 3, {2, 1000}, 3, 1, 2},
        {"nothing_listed", 1, 10, 0, {0, 0}, 0, 11, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectModel project = flaggedProject(c.scripts, c.flagged, c.reads);
        // With limits, the check returns the listed findings plus a count of the rest; without, it
        // returns the full vector.
        const CheckedScripts checked = checkScripts(project, c.limits);
        EXPECT_EQ(checked.findings.size(), c.listed);
        EXPECT_EQ(checked.more, c.more);
        // Listed plus held back must equal the unlimited count, so no finding is dropped or
        // counted twice.
        EXPECT_EQ(checked.findings.size() + checked.more, checkScripts(project).size());  // nothing lost
        std::size_t first = 0;
        for (const ScriptFinding& finding : checked.findings) {
            if (finding.place == ScriptFinding::Place::Script) {
                // A script finding's index points into project.scripts and its name must be that
                // script's name.
                EXPECT_EQ(project.scripts[static_cast<std::size_t>(finding.script)].name, finding.name);
            }
            if (finding.script == 0) ++first;
        }
        EXPECT_EQ(first, c.inFirstScript);
        // The listed ones are the first ones, in order.
        const std::vector<ScriptFinding> all = checkScripts(project);
        // Only when nothing was held back can the listed findings equal the full list, so this
        // order check applies to "within" alone.
        if (c.more == 0) {
            EXPECT_EQ(checked.findings, all);
        }
    }
}

TEST(ScriptCheckLimits, ReadsWrittenLaterAreNoFindingsPastTheLimitEither) {
    ProjectModel project = flaggedProject(1, 3, 4);
    // Writer comes after S0 and writes v02, so the reads in S0 are cleared only once a later
    // script has been seen; the full check then gives 3 jumps plus the form finding, 4 in all.
    project.scripts.push_back({"Writer", {"Assign(v02,\"1\")"}});
    // With two findings per script allowed, S0's four reads lie past the limit; the sum must still
    // be 4, so those reads must not be counted as held-back findings either.
    const CheckedScripts checked = checkScripts(project, {2, 1000});
    EXPECT_EQ(checked.findings.size() + checked.more, checkScripts(project).size());
}

// moreFindingsText puts a comma before each group of three digits counted from the right, starting
// at four digits: 999 has none, 1000 reads "1,000" and 1496500 reads "1,496,500".
TEST(ScriptCheckLimits, TheRestReadsWithThousandsSeparators) {
    const struct {
        std::size_t more;
        const char* text;
    } cases[] = {{1, "and 1 more"}, {999, "and 999 more"}, {1000, "and 1,000 more"}, {1496500, "and 1,496,500 more"},
                 {12345678901, "and 12,345,678,901 more"}};
    for (const auto& c : cases) EXPECT_EQ(moreFindingsText(c.more), c.text);
}

}  // namespace
}  // namespace formsmith
