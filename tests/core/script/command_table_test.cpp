// The command table: the catalogue in the editor's order, unique names,
// keywords the parser produces, status texts, parameter lists, the dialog
// family and help text of each command, and the fixed choice lists that the
// GoToIf and SystemClock handlers read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/script/command_table.h"
#include "core/script/script_line.h"
#include "tests/core/script/script_fixture.h"

namespace formsmith {
namespace {

// The expected list is not alphabetical ("Lowercase" comes before "Ln"), so sorting the table by
// name would fail this test; a new command has to go into this list at its editor position and
// also raise the count below.
TEST(CommandTable, HoldsTheCatalogueInEditorOrder) {
    const std::vector<std::string> expected = {"Append",
                                               "Assign",
                                               "Copy",
                                               "CreditCardChecksum",
                                               "Decrement",
                                               "DefaultEmailProgram",
                                               "Delete",
                                               "Divide",
                                               "Exit",
                                               "GetComponent",
                                               "GoTo",
                                               "GoToIf",
                                               "Increment",
                                               "Label",
                                               "Length",
                                               "Log",
                                               "Lowercase",
                                               "Ln",
                                               "Message",
                                               "MessageOkCancel",
                                               "Modulo",
                                               "Multiply",
                                               "PadLeft",
                                               "PadRight",
                                               "PageNumber",
                                               "Position",
                                               "Power",
                                               "Prefix",
                                               "Remark",
                                               "ReportAddLine",
                                               "ReportAddList",
                                               "ReportClear",
                                               "ReportEncryptStart",
                                               "ReportEncryptStop",
                                               "ReportToClipboard",
                                               "ReportToEmail",
                                               "ReportToFile",
                                               "ReportToListBox",
                                               "ReportToPrinter",
                                               "Round",
                                               "RunScript",
                                               "SetComponent",
                                               "SystemClock",
                                               "Truncate",
                                               "Uppercase"};
    std::vector<std::string> names;
    for (const CommandRow& row : commandTable()) names.emplace_back(row.name);
    // The size is checked on its own first, so a missing or extra row shows as a plain count
    // mismatch before the longer list comparison.
    EXPECT_EQ(names.size(), 45u);
    EXPECT_EQ(names, expected);
}

// set::insert returns false in .second for a name or keyword already seen, and streaming the value
// names the duplicate in the failure message.
TEST(CommandTable, NamesAndKeywordsAreUnique) {
    std::set<std::string_view> names;
    std::set<std::string_view> keywords;
    for (const CommandRow& row : commandTable()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(keywords.insert(row.keyword).second) << row.keyword;
    }
}

// For every row this builds the simplest line the editor would write, checks that the parser turns
// it back into the row's keyword, and checks that findCommand returns a pointer to this very row
// in the table.
TEST(CommandTable, KeywordIsWhatTheParserMakesOfTheCanonicalLine) {
    for (const CommandRow& row : commandTable()) {
        SCOPED_TRACE(std::string(row.name));
        ASSERT_NE(row.handler, nullptr);
        // The canonical line: "; text" for a remark, the bare name without
        // parameters, name(...) otherwise.
        std::string line;
        // Remark is the one row whose keyword is ";" rather than its lower-cased name, so its line
        // starts with a semicolon. Every other command with parameters gets the single argument
        // "v01" whatever its real count: "GoToIf(v01)" must still give "gotoif", so the test
        // relies on the parser taking the keyword without checking the argument count.
        if (row.name == "Remark") {
            line = "; text";
        } else if (row.parameterCount() == 0) {
            line = std::string(row.name);
        } else {
            line = std::string(row.name) + "(v01)";
        }
        EXPECT_EQ(parseScriptLine(line).command, row.keyword);
        EXPECT_EQ(findCommand(row.keyword), &row);
    }
}

// Every status text must be "Name: " followed by at least one more character; for Exit the prefix
// is "Exit: " (6 characters), so statusText must be longer than 6. A shorter text makes substr
// return the whole text, so the comparison fails rather than throwing.
TEST(CommandTable, StatusTextStartsWithTheName) {
    for (const CommandRow& row : commandTable()) {
        const std::string prefix = std::string(row.name) + ": ";
        EXPECT_EQ(row.statusText.substr(0, prefix.size()), prefix);
        EXPECT_GT(row.statusText.size(), prefix.size());
    }
}

// findCommand matches the stored keyword exactly, with no case folding or trimming: the display
// name "Assign", the word "remark" (Remark's keyword is ";") and "assign " with a trailing space
// all miss.
TEST(CommandTable, LookupIsByLowerCaseKeywordOnly) {
    EXPECT_EQ(findCommand("Assign"), nullptr);
    EXPECT_EQ(findCommand("remark"), nullptr);
    EXPECT_EQ(findCommand(""), nullptr);
    EXPECT_EQ(findCommand("assign "), nullptr);
    ASSERT_NE(findCommand("gotoif"), nullptr);
    EXPECT_EQ(findCommand("gotoif")->name, "GoToIf");
    EXPECT_EQ(findCommand(";")->name, "Remark");
}

// A sample of rows that covers zero parameters, a mix of kinds, six repeated Text parameters and
// Remark's single FreeText.
TEST(CommandTable, ParameterListsMatchTheCatalogue) {
    const std::pair<const char*, std::vector<ParameterKind>> cases[] = {
        {"exit", {}},
        {"reportclear", {}},
        {"assign", {ParameterKind::Target, ParameterKind::Text}},
        {"append", {ParameterKind::TargetIn, ParameterKind::Text}},
        {"copy", {ParameterKind::Target, ParameterKind::Numeric, ParameterKind::Numeric}},
        {"gotoif",
         {ParameterKind::TextOrNumber, ParameterKind::Raw, ParameterKind::Raw, ParameterKind::TextOrNumber,
          ParameterKind::Raw}},
        {"reporttoemail", std::vector<ParameterKind>(6, ParameterKind::Text)},
        {"reportencryptstart", {ParameterKind::Raw}},
        {"messageokcancel", {ParameterKind::TargetIn}},
        {";", {ParameterKind::FreeText}},
    };
    for (const auto& [keyword, kinds] : cases) {
        SCOPED_TRACE(keyword);
        const CommandRow* row = findCommand(keyword);
        ASSERT_NE(row, nullptr);
        // ASSERT stops this case before the loop indexes parameters past the row's real length.
        ASSERT_EQ(row->parameterCount(), static_cast<int>(kinds.size()));
        for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(row->parameters[i].kind, kinds[i]);
    }
}

// Every command must appear in exactly one family list. Its dialog must equal that family, and its
// parameter count must equal the family's field count; for example Copy and Delete both take
// three.
TEST(CommandTable, EachCommandHasItsDialogFamily) {
    using D = DialogFamily;
    const std::map<D, std::vector<std::string_view>> families = {
        {D::NoParameters, {"Exit", "ReportClear", "ReportEncryptStop", "ReportToClipboard", "ReportToPrinter"}},
        {D::Variable, {"CreditCardChecksum", "Length", "Log", "Lowercase", "Ln", "PageNumber", "Uppercase"}},
        {D::Value, {"Message", "MessageOkCancel", "ReportAddLine"}},
        {D::VariableValue,
         {"Append", "Assign", "Decrement", "Divide", "Increment", "Modulo", "Multiply", "PadLeft", "PadRight",
          "Position", "Power", "Prefix", "Round", "Truncate"}},
        {D::VariableStartLength, {"Copy", "Delete"}},
        {D::GetProperty, {"GetComponent"}},
        {D::SetProperty, {"SetComponent"}},
        {D::GoToLabel, {"GoTo"}},
        {D::GoToIf, {"GoToIf"}},
        {D::SystemClock, {"SystemClock"}},
        {D::Email, {"ReportToEmail"}},
        {D::ListBox, {"ReportAddList", "ReportToListBox"}},
        {D::MailProgram, {"DefaultEmailProgram"}},
        {D::ScriptName, {"RunScript"}},
        {D::LabelPrompt, {"Label"}},
        {D::RemarkPrompt, {"Remark"}},
        {D::FileNamePrompt, {"ReportToFile"}},
        {D::PublicKeyFile, {"ReportEncryptStart"}},
    };
    // How many parameters each family's line carries.
    const std::map<D, int> fields = {
        {D::NoParameters, 0},
        {D::Variable, 1},
        {D::Value, 1},
        {D::VariableValue, 2},
        {D::VariableStartLength, 3},
        {D::GetProperty, 2},
        {D::SetProperty, 2},
        {D::GoToLabel, 1},
        {D::GoToIf, 5},
        {D::SystemClock, 2},
        {D::Email, 6},
        {D::ListBox, 1},
        {D::MailProgram, 3},
        {D::ScriptName, 1},
        {D::LabelPrompt, 1},
        {D::RemarkPrompt, 1},
        {D::FileNamePrompt, 1},
        {D::PublicKeyFile, 1},
    };
    std::size_t listed = 0;
    for (const auto& [family, names] : families) {
        for (const std::string_view name : names) {
            SCOPED_TRACE(std::string(name));
            // The row is found by display name, not keyword, because the family lists use the
            // names the editor shows.
            const auto rows = commandTable();
            const auto row =
                std::find_if(rows.begin(), rows.end(), [name](const CommandRow& r) { return r.name == name; });
            ASSERT_NE(row, rows.end());
            EXPECT_EQ(row->dialog, family);
            // fields.at throws if a family appears in the families map but not here, so both maps
            // must be extended together.
            EXPECT_EQ(row->parameterCount(), fields.at(family));
            ++listed;
        }
    }
    // Since every listed name was found, this equality fails when a new table row has no family,
    // which keeps the lists complete.
    EXPECT_EQ(listed, commandTable().size());
}

// The 26 names below are exactly the 7 Variable, 3 Value, 14 VariableValue and 2
// VariableStartLength commands. Every other row must carry empty help, and dialogHelpFor(name)
// must return the same view as the row's field.
TEST(CommandTable, DialogHelpTextsOfTheVariableAndValueDialogs) {
    const std::map<std::string_view, std::string_view> expected = {
        {"Append", "Append value/variable to destination variable"},
        {"Assign", "Assign value/variable to destination variable"},
        {"Copy", "Copy substring from destination specified by start/length and save result in destination"},
        {"CreditCardChecksum", "Assign 1 if true or 0 if false to variable that contains a valid credit card number"},
        {"Decrement", "Decrement destination variable by value/variable"},
        {"Delete", "Delete substring specified by start/length from destination"},
        {"Divide", "Divide destination variable by value/variable"},
        {"Increment", "Increment destination variable by value/variable"},
        {"Length", "Calculate string length of variable and return result in variable"},
        {"Log", "Calculate common (base 10) logarithm of variable and return result in variable"},
        {"Lowercase", "Convert text in variable to lowercase"},
        {"Ln", "Calculate natural (base e) logarithm of variable and return result in variable"},
        {"Message", "Display raw message or contents of selected variable to user"},
        {"MessageOkCancel", "Display Ok/Cancel message"},
        {"Modulo", "Divide destination variable by value/variable and save remainder in destination variable"},
        {"Multiply", "Multiply destination variable by value/variable"},
        {"PadLeft", "Prefix destination variable with spaces until length equals value/variable"},
        {"PadRight", "Append destination variable with spaces until length equals value/variable"},
        {"PageNumber", "Return current page number to variable"},
        {"Position",
         "Get string position of value/variable inside destination variable and return result in destination variable"},
        {"Power", "Raise destination variable to the power of value/variable"},
        {"Prefix", "Prefix value/variable to destination variable"},
        {"ReportAddLine", "Add raw string or contents of selected variable to current report"},
        {"Round", "Round destination variable to decimal places in value/variable"},
        {"Truncate", "Truncate destination variable to decimal places in value/variable"},
        {"Uppercase", "Convert text in variable to uppercase"},
    };
    for (const CommandRow& row : commandTable()) {
        SCOPED_TRACE(std::string(row.name));
        const auto it = expected.find(row.name);
        // Rows missing from the map are compared with a default string_view, that is, empty help.
        EXPECT_EQ(row.dialogHelp, it == expected.end() ? std::string_view{} : it->second);
        EXPECT_EQ(dialogHelpFor(row.name), row.dialogHelp);
        // Exactly the four dialogs with a help label carry one.
        const bool helped = row.dialog == DialogFamily::Variable || row.dialog == DialogFamily::Value ||
                            row.dialog == DialogFamily::VariableValue ||
                            row.dialog == DialogFamily::VariableStartLength;
        EXPECT_EQ(!row.dialogHelp.empty(), helped);
    }
    // Looked up by the name exactly as the catalogue spells it.
    for (const char* name : {"assign", "ASSIGN", "Assign ", "", "Nothing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dialogHelpFor(name), "");
    }
}

// Collects the word of each choice in span order, so the comparisons below check order as well as
// contents; Choice is deduced from the span each accessor returns.
template <typename Choice>
std::vector<std::string_view> wordsOf(std::span<const Choice> choices) {
    std::vector<std::string_view> words;
    for (const Choice& choice : choices) words.push_back(choice.word);
    return words;
}

TEST(CommandTable, ChoiceListsInTheEditorsOrder) {
    using W = std::vector<std::string_view>;
    EXPECT_EQ(wordsOf(comparisonTests()), (W{"=", "<>", ">", ">=", "<", "<="}));
    EXPECT_EQ(wordsOf(comparisonTypes()), (W{"number", "string"}));
    EXPECT_EQ(wordsOf(clockSettings()), (W{"Year", "Month", "Day", "Hour", "Minute", "Second"}));
    // Each list also has to be free of duplicates and empty words: the set is smaller than the
    // vector exactly when a word repeats.
    for (const W& words : {wordsOf(comparisonTests()), wordsOf(comparisonTypes()), wordsOf(clockSettings())}) {
        const std::set<std::string_view> unique(words.begin(), words.end());
        EXPECT_EQ(unique.size(), words.size());
        EXPECT_EQ(unique.count(""), 0u);
    }
}

// Adds scripts that run on their own and helpers for driving GoToIf and SystemClock through the
// interpreter.
class ChoiceHandlerTest : public test::ScriptTest {
protected:
    // Runs the lines as a script of their own (each call adds a new one).
    void runAlone(std::vector<std::string> lines) {
        // Each call registers a fresh name ("S1", "S2", ...), so the scripts added within one test
        // never share a name.
        const std::string name = "S" + std::to_string(++m_scripts);
        addScript(name, std::move(lines));
        interpreter.runEvent(name);
    }

    // Runs a GoToIf with the given test and type on the two values and tells
    // whether it jumped.
    bool goToIfJumps(std::string_view test, std::string_view type, const std::string& left, const std::string& right) {
        // Preset v03 to "no"; the GoTo(End) skips the second Assign unless GoToIf jumped to Yes.
        // An empty host log is required even for unknown test words, so a bad word must neither
        // fault nor show a message.
        setVar(1, left);
        setVar(2, right);
        // For example test ">" and type "number" give "GoToIf(v01,>,number,v02,Yes)", with the
        // test and type as bare words.
        runAlone({"Assign(v03,\"no\")", "GoToIf(v01," + std::string(test) + "," + std::string(type) + ",v02,Yes)",
                  "GoTo(End)", "Label(Yes)", "Assign(v03,\"yes\")", "Label(End)"});
        EXPECT_TRUE(host.log.empty());
        return var(3) == "yes";
    }

private:
    // Number of scripts added by runAlone so far, used to build the next unique name.
    int m_scripts = 0;
};

// Each entry gives the outcome for left "1", "2" and "3" against right "2". With single-digit
// values, text order and number order agree, so one table serves both comparison types.
TEST_F(ChoiceHandlerTest, GoToIfAcceptsEveryListedTestAndNoOther) {
    // Whether each test holds for left below, equal to and above right.
    const std::map<ComparisonTest, std::array<bool, 3>> meaning = {
        {ComparisonTest::Equal, {false, true, false}},   {ComparisonTest::NotEqual, {true, false, true}},
        {ComparisonTest::Greater, {false, false, true}}, {ComparisonTest::GreaterOrEqual, {false, true, true}},
        {ComparisonTest::Less, {true, false, false}},    {ComparisonTest::LessOrEqual, {true, true, false}},
    };
    const std::array<std::string, 3> lefts = {"1", "2", "3"};
    for (const ComparisonTypeChoice& type : comparisonTypes()) {
        for (const ComparisonChoice& choice : comparisonTests()) {
            SCOPED_TRACE(std::string(choice.word) + " " + std::string(type.word));
            // The lookup must return the list's own element, not a copy.
            EXPECT_EQ(findComparisonTest(choice.word), &choice);
            for (std::size_t i = 0; i < lefts.size(); ++i)
                EXPECT_EQ(goToIfJumps(choice.word, type.word, lefts[i], "2"), meaning.at(choice.test)[i])
                    << "left " << lefts[i];
        }
    }
    // Near-misses and words with a surrounding space are rejected, and a GoToIf with such a word
    // never jumps for any left value.
    for (const char* word : {"==", "=>", "=<", "!=", "><", "eq", "", " =", "= "}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(findComparisonTest(word), nullptr);
        for (const std::string& left : lefts) EXPECT_FALSE(goToIfJumps(word, "number", left, "2"));
    }
}

// Only the exact type word listed as text switches to text comparison; every other word, in any
// case, compares as numbers.
TEST_F(ChoiceHandlerTest, GoToIfComparesAsTextOnlyForTheListedTextType) {
    // "10" is above "9" as a number and below it as text.
    for (const ComparisonTypeChoice& type : comparisonTypes()) {
        SCOPED_TRACE(std::string(type.word));
        EXPECT_EQ(comparisonTypeOf(type.word), type.type);
        // "10" > "9" jumps only for the numeric type, because as text '1' sorts before '9'.
        EXPECT_EQ(goToIfJumps(">", type.word, "10", "9"), type.type == ComparisonType::Numeric);
    }
    // Type words are matched case-sensitively, unlike the SystemClock settings below.
    for (const char* word : {"String", "STRING", "text", "", "strings"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(comparisonTypeOf(word), ComparisonType::Numeric);
        EXPECT_TRUE(goToIfJumps(">", word, "10", "9"));
    }
}

// The clock parts are pairwise distinct, so a setting that read the wrong part would be seen. v01
// is preset to "keep" so a line that writes nothing is visible.
TEST_F(ChoiceHandlerTest, SystemClockReadsEveryListedSettingInAnyCase) {
    host.clock = {2031, 11, 27, 23, 58, 41};
    std::set<int> seen;
    for (const ClockSetting& setting : clockSettings()) {
        const std::string word(setting.word);
        // part is a pointer to member of the clock, so Month reads 11 and Year reads 2031.
        const int expected = host.clock.*setting.part;
        seen.insert(expected);
        // Each setting must be found as listed, in lower case and in upper case, and must write
        // the part as a decimal string.
        for (const std::string& spelling : {word, toLowerAscii(word), toUpperAscii(word)}) {
            SCOPED_TRACE(spelling);
            EXPECT_EQ(findClockSetting(spelling), &setting);
            setVar(1, "keep");
            runAlone({"SystemClock(v01," + spelling + ")"});
            EXPECT_EQ(var(1), std::to_string(expected));
        }
    }
    // Each setting reads its own part of the time.
    EXPECT_EQ(seen.size(), clockSettings().size());
    // Unknown, plural, empty or split words find no setting, and the SystemClock line then leaves
    // v01 untouched.
    for (const char* word : {"Week", "Years", "", "Yea r"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(findClockSetting(word), nullptr);
        setVar(1, "keep");
        runAlone({std::string("SystemClock(v01,") + word + ")"});
        EXPECT_EQ(var(1), "keep");
    }
}

}  // namespace
}  // namespace formsmith
