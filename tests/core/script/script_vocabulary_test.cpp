// The script vocabulary the editor writes lines with: the canonical line,
// commands by name, the split for editing, the property and label lists,
// the label rules and the public key read from a key file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/project/project_reader.h"
#include "core/script/script_line.h"
#include "core/script/script_vocabulary.h"

namespace formsmith {
namespace {

TEST(ScriptVocabulary, CanonicalLines) {
    struct Case {
        const char* name;
        std::vector<std::string> parameters;
        const char* line;
    };
    // canonicalLine joins the name and parameters as Name(p1,p2,...) with commas and no blanks,
    // keeps quoted empties as written, and leaves out the brackets when there are no parameters,
    // as "Exit" shows.
    const Case cases[] = {
        {"Assign", {"v01", "\"0\""}, "Assign(v01,\"0\")"},
        {"GoToIf", {"v00", "<", "number", "\"10\"", "Again"}, "GoToIf(v00,<,number,\"10\",Again)"},
        {"Exit", {}, "Exit"},
        {"ReportToEmail", {"\"\"", "\"\"", "\"mail\"", "\"\"", "\"\"", "\"\""},
         "ReportToEmail(\"\",\"\",\"mail\",\"\",\"\",\"\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(canonicalLine(c.name, c.parameters), c.line);
    }
    // remarkLine always puts "; " before the text, so an empty remark still reads "; ".
    EXPECT_EQ(remarkLine("Compute totals"), "; Compute totals");
    EXPECT_EQ(remarkLine(""), "; ");
}

TEST(ScriptVocabulary, EveryCommandIsFoundByItsNameInAnyLetterCase) {
    for (const CommandRow& row : commandTable()) {
        SCOPED_TRACE(std::string(row.name));
        std::string name(row.name);
        // Getting the same row pointer in original, lower and upper case shows the lookup ignores
        // ASCII letter case and returns the table's own row.
        EXPECT_EQ(findCommandByName(name), &row);
        EXPECT_EQ(findCommandByName(toLowerAscii(name)), &row);
        EXPECT_EQ(findCommandByName(toUpperAscii(name)), &row);
    }
    // Both ";" and "Remark" find the remark row; a trailing blank, an unknown or an empty name
    // gives nullptr, so names are not trimmed before lookup.
    EXPECT_EQ(findCommandByName(";")->name, "Remark");
    EXPECT_EQ(findCommandByName("REMARK")->name, "Remark");
    EXPECT_EQ(findCommandByName("Foo"), nullptr);
    EXPECT_EQ(findCommandByName("Assign "), nullptr);
    EXPECT_EQ(findCommandByName(""), nullptr);
}

TEST(ScriptVocabulary, RolesHaveNamesAndTheCheckedOnesSitInRawPositions) {
    for (const CommandRow& row : commandTable()) {
        for (int k = 0; k < row.parameterCount(); ++k) {
            const ParameterInfo& info = row.parameters[static_cast<std::size_t>(k)];
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(k + 1));
            EXPECT_FALSE(parameterRoleName(info.role).empty());
            // The four roles named here only ever occupy Raw parameters in the table; every role
            // used has a non-empty display name, while None alone gives an empty one.
            if (info.role == ParameterRole::PublicKey || info.role == ParameterRole::Script ||
                info.role == ParameterRole::ComponentProperty || info.role == ParameterRole::Type) {
                EXPECT_EQ(info.kind, ParameterKind::Raw);
            }
        }
    }
    EXPECT_EQ(parameterRoleName(ParameterRole::ComponentProperty), "component.property");
    EXPECT_EQ(parameterRoleName(ParameterRole::None), "");
}

TEST(ScriptVocabulary, SplitKeepsTheCommandAsWrittenAndEveryParameterRaw) {
    struct Case {
        const char* line;
        const char* command;
        std::vector<std::string> parameters;
        bool parentheses;
        int extra;
    };
    // Unlike parseScriptLine, the split keeps the command as written, says whether brackets were
    // present and counts parameters past the kept ones: "A(1,...,8)" keeps six and reports 2
    // extra. A remark becomes command "Remark" with the text after ";" as its first parameter, the
    // blank after the semicolon not included, and a bare ";" gives an empty one.
    const Case cases[] = {
        {"Assign(v01,\"abc\")", "Assign", {"v01", "\"abc\""}, true, 0},
        {"ASSIGN(V01,v02)", "ASSIGN", {"V01", "v02"}, true, 0},
        {"Message(\"a,b\")", "Message", {"\"a,b\""}, true, 0},
        {"Message(\"a)b\") tail", "Message", {"\"a)b\""}, true, 0},
        {"Assign(v01, \"x\")", "Assign", {"v01", " \"x\""}, true, 0},
        {"Exit()", "Exit", {")"}, true, 0},
        {"Exit", "Exit", {}, false, 0},
        {"; Compute totals", "Remark", {"Compute totals"}, false, 0},
        {";abc", "Remark", {"abc"}, false, 0},
        {";", "Remark", {""}, false, 0},
        {"A(1,2,3,4,5,6,7,8)", "A", {"1", "2", "3", "4", "5", "6"}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SplitLine split = splitScriptLine(c.line);
        EXPECT_EQ(split.command, c.command);
        EXPECT_EQ(split.hasParentheses, c.parentheses);
        EXPECT_EQ(split.extraParameters, c.extra);
        for (int k = 1; k <= kMaxParameters; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            EXPECT_EQ(split.parameter(k), i < c.parameters.size() ? c.parameters[i] : std::string()) << k;
        }
    }
    // A remark keeps its whole text, however long.
    const std::string longText(1000, 'x');
    // The remark text is not cut to any parameter length: all 1000 characters come back.
    EXPECT_EQ(splitScriptLine("; " + longText).parameter(1), longText);
}

TEST(ScriptVocabulary, ValuesThatWouldChangeHowTheLineSplitsAreCaught) {
    // readsBackTheSame tells whether the parameters, written into a line of the command, split
    // back into the same values. Paired quotes, a quoted comma or a quoted bracket survive;
    // "\"a\",\"b\"" fails because its comma lies outside both quoted parts and splits the value in
    // two, and a value with three quotes fails in the first position as in the second.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"v01", "\"a,b\""}, true},
        {{"v01", "\"say \"hi\" now\""}, true},
        {{"v01", "\"a)b\""}, true},
        {{"v01", "\"a\",\"b\""}, false},
        {{"v01", "\"a\"b\""}, false},
        {{"\"a\"b\"", "v02"}, false},
    };
    for (const auto& [parameters, same] : cases) {
        SCOPED_TRACE(parameters[0] + " " + parameters[1]);
        EXPECT_EQ(readsBackTheSame("Assign", parameters), same);
    }
}

// Reads a form record plus the given component records through the project reader; a failed read
// is reported without stopping the test.
ProjectModel projectWith(const std::string& components) {
    const ReadResult read = readProjectText("control=form\npage=P\n" + components);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.model;
}

TEST(ScriptVocabulary, PropertyListsFollowTheComponentsAndThePropertyTable) {
    const ProjectModel project = projectWith(
        "control=label\npage=0\nname=Label1\ncontrol=listbox\npage=0\nname=List1\n"
        "control=radiogroup\npage=0\nname=Radio1\ncontrol=spinedit\npage=0\nname=Spin1\n"
        "control=listbox\npage=0\nname=Another\n");
    // Each component gives its properties as Name.property, components in project order and
    // properties in the table's order; the lists differ, so count, item, savetofile and
    // selecteditem are only read from a listbox, while add, clear, delete and loadfromfile are
    // only set.
    EXPECT_EQ(componentPropertyList(project, PropertyAccess::Read),
              (std::vector<std::string>{"Label1.caption", "List1.count", "List1.item", "List1.itemindex",
                                        "List1.savetofile", "List1.selecteditem", "Radio1.itemindex",
                                        "Radio1.selecteditem", "Spin1.value", "Another.count", "Another.item",
                                        "Another.itemindex", "Another.savetofile", "Another.selecteditem"}));
    EXPECT_EQ(componentPropertyList(project, PropertyAccess::Set),
              (std::vector<std::string>{"Label1.caption", "List1.add", "List1.clear", "List1.delete",
                                        "List1.itemindex", "List1.loadfromfile", "Radio1.itemindex", "Spin1.value",
                                        "Another.add", "Another.clear", "Another.delete", "Another.itemindex",
                                        "Another.loadfromfile"}));
    // listBoxNames keeps project order, and an empty project gives an empty property list.
    EXPECT_EQ(listBoxNames(project), (std::vector<std::string>{"List1", "Another"}));
    EXPECT_TRUE(componentPropertyList(ProjectModel{}, PropertyAccess::Read).empty());
}

TEST(ScriptVocabulary, LabelsAreTheLinesTheInterpreterJumpsTo) {
    const std::vector<std::string> lines = {"Label(Top)",    "label(lower)", " Label(Blank)", "Label(TOP)",
                                            "Label(Again) ", "GoTo(Top)",    "Label()",       "; Label(No)"};
    // Only lines the interpreter takes as labels count: the command matches in any letter case,
    // but a blank before it makes another command, so " Label(Blank)" is no label; a blank after
    // the bracket is ignored; "Label()" and the remark give nothing, and "TOP" repeats "Top"
    // ignoring case, so only the first spelling is listed.
    EXPECT_EQ(labelNames(lines), (std::vector<std::string>{"Top", "lower", "Again"}));
}

TEST(ScriptVocabulary, LabelNameRules) {
    const std::vector<std::string> lines = {"LABEL(AGAIN)", "Label(Again2)", "Label(Trail) ", "Assign(v01,v02)"};
    struct Case {
        const char* name;
        int excluded;
        LabelVerdict verdict;
        const char* message;
    };
    const Case cases[] = {
        {"Again", -1, LabelVerdict::AlreadyUsed, "Label \"Again\" already used in this script."},
        {"again", -1, LabelVerdict::AlreadyUsed, "Label \"again\" already used in this script."},
        {"Again", 0, LabelVerdict::Accepted, ""},
        {"Trail", -1, LabelVerdict::AlreadyUsed, "Label \"Trail\" already used in this script."},
        {"Again3", -1, LabelVerdict::Accepted, ""},
        {"1st", -1, LabelVerdict::Accepted, ""},
        {"20", -1, LabelVerdict::Accepted, ""},
        {"abcdefghijklmnopqrst", -1, LabelVerdict::Accepted, ""},
        {"abcdefghijklmnopqrstu", -1, LabelVerdict::BadLength, "Labels must be from 1 to 20 characters"},
        {"", -1, LabelVerdict::BadLength, "Labels must be from 1 to 20 characters"},
        {"two words", -1, LabelVerdict::BadCharacter, "Only letters and numbers allowed in labels"},
        {"a-b", -1, LabelVerdict::BadCharacter, "Only letters and numbers allowed in labels"},
        {"caf\xc3\xa9", -1, LabelVerdict::BadCharacter, "Only letters and numbers allowed in labels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelVerdict verdict = checkLabelName(c.name, lines, c.excluded);
        EXPECT_EQ(verdict, c.verdict);
        // labelVerdictText gives an empty text for an accepted name and repeats the name in quotes
        // only for AlreadyUsed.
        EXPECT_EQ(labelVerdictText(verdict, c.name), c.message);
    }
}

class PublicKeyFile : public ::testing::Test {
protected:
    // Each test gets its own folder in the temp directory, named after the test, created here and
    // removed with all its files in TearDown.
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("fs_key_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (m_folder / name).string();
        // Binary mode writes "\r\n" as given, so the reader sees the exact line endings of each
        // case.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path m_folder;
};

TEST_F(PublicKeyFile, EachKeySizeAndTheFirstKeyLineWins) {
    const std::string k512(128, 'A'), k768(192, 'b'), k1024(256, 'C'), k1536(384, '1'), kX(64, 'E');
    // A key line is PublicKey=, PublicKey768=, PublicKey1024=, PublicKey1536= or PublicKeyX25519=,
    // holding 128, 192, 256, 384 or 64 hex digits; lines ending in "\r\n", "\n" or nothing are
    // read, other keys such as PrivateKey are skipped, and when two key lines appear the first
    // wins even if a shorter key follows.
    const std::pair<std::string, std::string> cases[] = {
        {"Version=FS12\r\nPrivateKey=" + std::string(40, '9') + "\r\nPublicKey=" + k512 + "\r\n", k512},
        {"PublicKey768=" + k768 + "\r\n", k768},
        {"PublicKey1024=" + k1024, k1024},
        {"PublicKey1536=" + k1536 + "\n", k1536},
        {"PublicKeyX25519=" + kX + "\r\n", kX},
        {"PublicKey1024=" + k1024 + "\r\nPublicKey=" + k512 + "\r\n", k1024},
    };
    for (const auto& [text, key] : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        const PublicKeyRead read = readPublicKey(write("key.fsk", text));
        ASSERT_TRUE(read.key.has_value()) << read.message;
        EXPECT_EQ(*read.key, key);
        EXPECT_TRUE(isPublicKeyText(key));
    }
}

TEST_F(PublicKeyFile, AnythingElseIsAnErrorWithItsReason) {
    const std::string bad = write("bad.fsk", "PublicKey=" + std::string(127, 'A') + ")\r\n");
    const std::string shortKey = write("short.fsk", "PublicKey=" + std::string(100, 'A') + "\r\n");
    const std::string none = write("none.fsk", "Version=FS12\r\nPrivateKey=1234\r\n");
    const std::string big = write("big.fsk", std::string(64 * 1024 + 1, 'x'));
    const std::string missing = (m_folder / "missing.fsk").string();
    const std::string folder = m_folder.string();
    // Each failure gives no key and a message naming the path as passed: a key with a stray ")" or
    // of 100 digits is not valid, a file with no key line holds none, a file of 64 KiB plus one
    // byte is not a key file, a missing path cannot be opened, and a folder is no regular file.
    const std::pair<std::string, std::string> cases[] = {
        {bad, "The public key in " + bad + " is not valid"},
        {shortKey, "The public key in " + shortKey + " is not valid"},
        {none, none + " holds no public key"},
        {big, big + " is not a key file"},
        {missing, "Error opening " + missing},
        {folder, folder + " is not a regular file"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const PublicKeyRead read = readPublicKey(path);
        EXPECT_FALSE(read.key.has_value());
        EXPECT_EQ(read.message, message);
    }
}

TEST(ScriptVocabulary, PublicKeyTextAndProposedFileName) {
    // Hex digits in either letter case pass at an accepted length; 65 digits, a trailing non-hex
    // "g" and the empty text are refused.
    EXPECT_TRUE(isPublicKeyText(std::string(64, 'a')));
    EXPECT_TRUE(isPublicKeyText(std::string(256, 'F')));
    EXPECT_FALSE(isPublicKeyText("Error"));
    EXPECT_FALSE(isPublicKeyText(std::string(65, 'a')));
    EXPECT_FALSE(isPublicKeyText(std::string(127, 'a') + "g"));
    EXPECT_FALSE(isPublicKeyText(""));
    // For this input the proposed name is the first eight characters followed by ".fsk".
    EXPECT_EQ(proposedKeyFileName("1EDF08E9F329B7C0"), "1EDF08E9.fsk");
}

}  // namespace
}  // namespace formsmith
