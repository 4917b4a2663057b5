// The command table: the catalogue in the editor's order, unique names,
// keywords the parser produces, status texts and parameter lists.
#include <gtest/gtest.h>

#include <set>

#include "core/script/command_table.h"
#include "core/script/script_line.h"

namespace formsmith {
namespace {

TEST(CommandTable, HoldsTheCatalogueInEditorOrder) {
    const std::vector<std::string> expected = {
        "Append", "Assign", "Copy", "CreditCardChecksum", "Decrement", "DefaultEmailProgram", "Delete", "Divide",
        "Exit", "GetComponent", "GoTo", "GoToIf", "Increment", "Label", "Length", "Log", "Lowercase", "Ln",
        "Message", "MessageOkCancel", "Modulo", "Multiply", "PadLeft", "PadRight", "PageNumber", "Position",
        "Power", "Prefix", "Remark", "ReportAddLine", "ReportAddList", "ReportClear", "ReportEncryptStart",
        "ReportEncryptStop", "ReportToClipboard", "ReportToEmail", "ReportToFile", "ReportToListBox",
        "ReportToPrinter", "Round", "RunScript", "SetComponent", "SystemClock", "Truncate", "Uppercase"};
    std::vector<std::string> names;
    for (const CommandRow& row : commandTable()) names.emplace_back(row.name);
    EXPECT_EQ(names.size(), 45u);
    EXPECT_EQ(names, expected);
}

TEST(CommandTable, NamesAndKeywordsAreUnique) {
    std::set<std::string_view> names;
    std::set<std::string_view> keywords;
    for (const CommandRow& row : commandTable()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(keywords.insert(row.keyword).second) << row.keyword;
    }
}

TEST(CommandTable, KeywordIsWhatTheParserMakesOfTheCanonicalLine) {
    for (const CommandRow& row : commandTable()) {
        SCOPED_TRACE(std::string(row.name));
        ASSERT_NE(row.handler, nullptr);
        // The canonical line: "; text" for a remark, the bare name without
        // parameters, name(...) otherwise.
        std::string line;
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

TEST(CommandTable, StatusTextStartsWithTheName) {
    for (const CommandRow& row : commandTable()) {
        const std::string prefix = std::string(row.name) + ": ";
        EXPECT_EQ(row.statusText.substr(0, prefix.size()), prefix);
        EXPECT_GT(row.statusText.size(), prefix.size());
    }
}

TEST(CommandTable, LookupIsByLowerCaseKeywordOnly) {
    EXPECT_EQ(findCommand("Assign"), nullptr);
    EXPECT_EQ(findCommand("remark"), nullptr);
    EXPECT_EQ(findCommand(""), nullptr);
    EXPECT_EQ(findCommand("assign "), nullptr);
    ASSERT_NE(findCommand("gotoif"), nullptr);
    EXPECT_EQ(findCommand("gotoif")->name, "GoToIf");
    EXPECT_EQ(findCommand(";")->name, "Remark");
}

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
        ASSERT_EQ(row->parameterCount(), static_cast<int>(kinds.size()));
        for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(row->parameters[i].kind, kinds[i]);
    }
}

}  // namespace
}  // namespace formsmith
