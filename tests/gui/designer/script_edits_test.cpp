// The script edits of the design document: each is one undo step named for
// what it did, and undo and redo restore the exact project text.
#include <gtest/gtest.h>

#include <functional>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/script_edits.h"

namespace formsmith {
namespace {

// Script 0 "Total" gets four lines, with an empty line at row 2, and script 1 "Card" gets one.
// Tests later compare the document's model with a fresh call, so every call must build an equal
// model.
ProjectModel twoScripts() {
    ProjectModel model;
    model.scripts = {{"Total", {"Assign(v01,\"5\")", "Label(top)", "", "Multiply(v01,\"2\")"}},
                     {"Card", {"CreditCardChecksum(v02,v03)"}}};
    return model;
}

TEST(ScriptEdits, EveryEditIsOneNamedStepThatUndoesAndRedoesToTheExactText) {
    DesignDocument document;
    document.reset(twoScripts());
    // The cases run in order on one document, and each builds on the ones before it. "New Script
    // Send" makes script 2 for the next case. "Insert Remark" appends at row 4, which is Total's
    // line count. The two inserted lines at row 1 push Multiply to row 5, where "Edit Multiply"
    // finds it. The rows {6, 0, 3, 0} hold a duplicate, and the step is named for three distinct
    // lines. "Paste 2 Lines" gives Card three lines, so row 2 for "Cut Line" is the second "Exit".
    const struct {
        const char* undoText;
        std::function<bool()> edit;
    } cases[] = {
        {"New Script Send", [&] { return appendScript(document, "Send"); }},
        {"Insert ReportToEmail",
         [&] { return insertScriptLines(document, 2, 0, {"ReportToEmail(\"a\",\"b\",\"c\",\"d\",\"e\",\"f\")"}); }},
        {"Insert Remark", [&] { return insertScriptLines(document, 0, 4, {"; end of the total"}); }},
        {"Insert 2 Lines", [&] { return insertScriptLines(document, 0, 1, {"Round(v01,\"2\")", "GoTo(top)"}); }},
        {"Paste 2 Lines",
         [&] { return insertScriptLines(document, 1, 1, {"Exit", "Exit"}, QStringLiteral("Paste 2 Lines")); }},
        {"Edit Multiply", [&] { return replaceScriptLine(document, 0, 5, "Multiply(v01,\"3\")"); }},
        {"Delete 3 Lines", [&] { return deleteScriptLines(document, 0, {6, 0, 3, 0}); }},
        {"Cut Line", [&] { return deleteScriptLines(document, 1, {2}, QStringLiteral("Cut")); }},
        {"Rename Script Sum", [&] { return renameScript(document, 0, "Sum"); }},
        {"Edit Script Card as Text",
         [&] { return replaceScriptLines(document, 1, {"Assign(v09,\"x\")"}, QStringLiteral("Edit Script Card as Text")); }},
        {"Delete Script Sum", [&] { return deleteScript(document, 0); }},
    };
    // texts[0] is the text just after reset. Each successful edit appends one text, so the undo
    // walk below has one entry per step to return to.
    std::vector<std::string> texts{document.projectText()};
    const QUndoStack* undo = document.undoStack();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.undoText);
        // The count is taken before each edit, so a command that merged into the previous step
        // would fail the next check.
        const int steps = undo->count();
        ASSERT_TRUE(c.edit());
        EXPECT_EQ(undo->count(), steps + 1);
        EXPECT_EQ(undo->undoText(), QString::fromUtf8(c.undoText));
        // Every step must change the text, or the undo and redo comparisons could not tell
        // neighbouring steps apart.
        EXPECT_NE(document.projectText(), texts.back());
        EXPECT_TRUE(document.isModified());
        texts.push_back(document.projectText());
    }
    // After each undo the text must match the one recorded before that edit. The loop stops at i
    // == 1, so the last comparison is with texts[0].
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        document.undo();
        EXPECT_EQ(document.projectText(), texts[i - 1]);
    }
    // Undoing to the reset state clears the modified flag, so reset sets the clean point. The
    // model is also compared field by field, beyond its text.
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.model(), twoScripts());
    // Redo replays the same steps forward and must rebuild each recorded text in turn.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        document.redo();
        EXPECT_EQ(document.projectText(), texts[i]);
    }
}

TEST(ScriptEdits, TheRightLinesGoAndComeBack) {
    DesignDocument document;
    document.reset(twoScripts());
    // Rows 3 and 1 are given out of order and still remove Multiply and Label, leaving Assign and
    // the empty line.
    ASSERT_TRUE(deleteScriptLines(document, 0, {3, 1}));
    EXPECT_EQ(document.model().scripts[0].lines, (std::vector<std::string>{"Assign(v01,\"5\")", ""}));
    // Row 1 inserts before the empty line, which now sits at row 1.
    ASSERT_TRUE(insertScriptLines(document, 0, 1, {"A", "B"}));
    EXPECT_EQ(document.model().scripts[0].lines, (std::vector<std::string>{"Assign(v01,\"5\")", "A", "B", ""}));
    // With script 0 gone, Card moves down to index 0.
    ASSERT_TRUE(deleteScript(document, 0));
    ASSERT_EQ(document.model().scripts.size(), 1u);
    EXPECT_EQ(document.model().scripts[0].name, "Card");
    document.undo();  // the deleted script comes back with its lines, in its place
    EXPECT_EQ(document.model().scripts[0].lines, (std::vector<std::string>{"Assign(v01,\"5\")", "A", "B", ""}));
    EXPECT_EQ(document.model().scripts[1].name, "Card");
}

TEST(ScriptEdits, RefusedEditsChangeNothing) {
    DesignDocument document;
    document.reset(twoScripts());
    // Each refusal must return false, push no command and leave the model equal to twoScripts(),
    // which is why all cases can share one document. The NUL case builds its string with an
    // explicit length of 6 so the embedded NUL survives. Row 4 is past the end for a replace,
    // since Total has rows 0 to 3. Card has only row 0, so rows 1 and 7 delete nothing.
    const struct {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"no such script", [&] { return insertScriptLines(document, 2, 0, {"Exit"}); }},
        {"negative script", [&] { return renameScript(document, -1, "X"); }},
        {"nul", [&] { return insertScriptLines(document, 0, 0, {std::string("Exit\0x", 6)}); }},
        {"cr", [&] { return replaceScriptLine(document, 0, 0, "Exit\r"); }},
        {"lf", [&] { return replaceScriptLines(document, 0, {"Exit", "A\nB"}, QStringLiteral("Edit")); }},
        {"row past the end", [&] { return replaceScriptLine(document, 0, 4, "Exit"); }},
        {"nothing to delete", [&] { return deleteScriptLines(document, 1, {1, 7}); }},
        {"nothing to insert", [&] { return insertScriptLines(document, 0, 0, {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.edit());
        EXPECT_EQ(document.undoStack()->count(), 0);
        EXPECT_EQ(document.model(), twoScripts());
    }
    ProjectModel full;
    // The model is filled to exactly kMaxScripts scripts named S0, S1 and so on, so one more
    // append must be refused.
    for (int i = 0; i < kMaxScripts; ++i) full.scripts.push_back({"S" + std::to_string(i), {}});
    document.reset(full);
    EXPECT_FALSE(appendScript(document, "One"));
    EXPECT_EQ(document.model().scripts.size(), static_cast<std::size_t>(kMaxScripts));
}

TEST(ScriptEdits, ScriptNamesAreCheckedWithTheirOwnMessages) {
    ProjectModel model;
    model.scripts = {{"Main", {}}, {"Total", {}}};
    // except is the index of the script skipped by the duplicate check, and -1 compares against
    // all of them. The table shows that 20 characters pass and 21 fail, that a leading digit is
    // allowed, and that duplicates match regardless of case. Each message quotes the name as
    // given.
    const struct {
        int except;
        const char* name;
        ScriptNameCheck check;
        const char* message;
    } cases[] = {
        {-1, "Send", ScriptNameCheck::Ok, ""},
        {-1, "A1234567890123456789", ScriptNameCheck::Ok, ""},
        {-1, "9lives", ScriptNameCheck::Ok, ""},
        {-1, "", ScriptNameCheck::Length, "Names must be 1 to 20 characters long."},
        {-1, "A12345678901234567890", ScriptNameCheck::Length, "Names must be 1 to 20 characters long."},
        {-1, "two words", ScriptNameCheck::Characters, "Only letters and numbers allowed in names."},
        {-1, "under_score", ScriptNameCheck::Characters, "Only letters and numbers allowed in names."},
        {-1, "caf\xC3\xA9", ScriptNameCheck::Characters, "Only letters and numbers allowed in names."},
        {-1, "main", ScriptNameCheck::InUse, "\"main\" name is already being used."},
        {0, "MAIN", ScriptNameCheck::Ok, ""},  // the script itself is not compared
        {0, "TOTAL", ScriptNameCheck::InUse, "\"TOTAL\" name is already being used."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check and its message are tested separately, and Ok maps to an empty message.
        EXPECT_EQ(checkScriptName(model, c.except, c.name), c.check);
        EXPECT_EQ(scriptNameMessage(c.check, c.name), c.message);
    }
}

}  // namespace
}  // namespace formsmith
