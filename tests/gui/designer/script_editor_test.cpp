// The script editor's window over a real document: menus, the script list
// with its prompts and messages, the remembered script, the clipboard, the
// caret rules, undo from the editor and the check's marks.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "apps/designer/document/design_document.h"
#include "apps/designer/document/script_edits.h"
#include "apps/designer/editor/script_clipboard.h"
#include "apps/designer/editor/script_editor_window.h"
#include "core/project/project_reader.h"
#include "core/script/script_check.h"
#include "formkit/platform_qt.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith {
namespace {

using test::ModalAnswerer;

// Types the text into the name prompt and accepts it; a modal of any other kind fails the test and
// is closed so the editor's call can return.
ModalAnswerer::Answer enterText(const QString& text) {
    return [text](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        if (box == nullptr) {
            ADD_FAILURE() << "not an input box: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        box->setTextValue(text);
        box->accept();
    };
}

// Records the prompt's caption, label and pre-filled text into whichever pointers are given, then
// cancels; the pointers are copied into the lambda and must outlive it.
ModalAnswerer::Answer cancelInput(QString* caption = nullptr, QString* prompt = nullptr, QString* value = nullptr) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(box, nullptr);
        if (caption) *caption = box->windowTitle();
        if (prompt) *prompt = box->labelText();
        if (value) *value = box->textValue();
        box->reject();
    };
}

// A project holding nothing but the given scripts.
ProjectModel scripts(std::vector<ScriptRecord> records) {
    ProjectModel model;
    model.scripts = std::move(records);
    return model;
}

// document is declared before editor, so it is built first and destroyed last; the editor holds a
// pointer to it for its whole life.
class ScriptEditor : public ::testing::Test {
protected:
    // The document is reset before prepare so the editor reads the new project; tests call this
    // more than once to switch projects.
    void open(ProjectModel model) {
        document.reset(std::move(model));
        editor.prepare();
        editor.show();
    }
    QAction* action(const char* name) {
        auto* found = editor.findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget* lines() { return editor.findChild<QListWidget*>("ListBox2"); }
    QListWidget* commands() { return editor.findChild<QListWidget*>("ListBox1"); }
    QComboBox* selector() { return editor.findChild<QComboBox*>("ComboBox1"); }
    QString status() { return editor.findChild<QLabel*>("SEStatus")->text(); }
    QStringList shownLines() {
        QStringList texts;
        for (int i = 0; i < lines()->count(); ++i) texts << lines()->item(i)->text();
        return texts;
    }
    QStringList selectorEntries() {
        QStringList texts;
        for (int i = 0; i < selector()->count(); ++i) texts << selector()->itemText(i);
        return texts;
    }
    // Changes only the selection; the current row stays where it was.
    void select(std::initializer_list<int> rows) {
        lines()->clearSelection();
        for (int row : rows) lines()->item(row)->setSelected(true);
    }
    std::vector<std::string> stored(int script = 0) const {
        return document.model().scripts[static_cast<std::size_t>(script)].lines;
    }
    void expectNoStrayDialogs(const ModalAnswerer& answers) {
        EXPECT_EQ(answers.remaining(), 0);
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    }

    DesignDocument document;
    ScriptEditorWindow editor{&document};
};

TEST_F(ScriptEditor, MenusCarryTheirCaptionsAndShortcuts) {
    open({});
    EXPECT_EQ(editor.windowTitle(), "Script Editor");
    const struct {
        const char* name;
        const char* caption;
        QKeySequence keys;
    } items[] = {
        {"New1", "&New...", {}},
        {"Rename1", "&Rename...", {}},
        {"Delete1", "&Delete", {}},
        {"EditAsText1", "Edit as &text...", {}},
        {"CheckScripts1", "&Check scripts", {}},
        {"Exit1", "E&xit", {}},
        {"Undo1", "&Undo", QKeySequence::Undo},
        {"Redo1", "&Redo", QKeySequence::Redo},
        {"Cut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste1", "&Paste (insert)", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Delete2", "&Delete", QKeySequence(Qt::Key_Delete)},
        {"SelectAll1", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Help1", "&Help", {}},
    };
    // Each action is looked up by object name and must carry the listed caption and shortcut; an
    // empty sequence means no shortcut at all.
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        QAction* found = action(item.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), item.caption);
        EXPECT_EQ(found->shortcut(), item.keys);
    }
    QStringList menus;
    for (QAction* menu : editor.findChild<QMenuBar*>("MainMenu1")->actions()) menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&Script", "&Edit", "&Help"}));
    // Row 16 before row 17 shows the list is unsorted: sorted, "Ln" would come before "Lowercase",
    // since n precedes o.
    ASSERT_EQ(commands()->count(), 45);
    EXPECT_EQ(commands()->item(16)->text(), "Lowercase");  // the table's order, not sorted
    EXPECT_EQ(commands()->item(17)->text(), "Ln");
    // Clicking a command shows its name and description in the status panel, after a leading
    // space.
    QTest::mouseClick(commands()->viewport(), Qt::LeftButton, {},
                      commands()->visualItemRect(commands()->item(1)).center());
    EXPECT_EQ(status(), " Assign: assign value to variable");
}

TEST_F(ScriptEditor, ShowsTheRememberedScriptAcrossProjects) {
    open(scripts({{"Total", {"Exit"}}, {"Card", {}}, {"beta", {}}}));
    // The selector sorts without regard to case: a case-sensitive sort would put "Card" and
    // "Total" before "beta".
    EXPECT_EQ(selectorEntries(), (QStringList{"beta", "Card", "Total"}));  // sorted
    EXPECT_EQ(editor.currentScript(), 2);                                  // alphabetically first
    EXPECT_EQ(selector()->currentText(), "beta");
    // Even an empty script shows one row, the empty end line.
    EXPECT_EQ(shownLines(), QStringList{""});  // just the end line
    // Selector entry 2 is "Total", which is script 0 in the model: entries follow the sorted
    // order, currentScript the model's.
    selector()->setCurrentIndex(2);
    emit selector()->activated(2);
    EXPECT_EQ(editor.currentScript(), 0);
    EXPECT_EQ(shownLines(), (QStringList{"Exit", ""}));
    // Closing stores the shown script's name for the next time the editor opens.
    editor.close();
    EXPECT_EQ(editor.lastScriptName(), "Total");

    const struct {
        const char* name;
        std::vector<ScriptRecord> scripts;
        int current;
    } cases[] = {
        {"same name elsewhere", {{"A", {}}, {"Total", {"Exit"}}}, 1},
        {"case differs: none current", {{"A", {}}, {"TOTAL", {}}}, -1},
    };
    // On reopening, the remembered name finds the script of exactly that name at any index; a name
    // differing only in case selects nothing, and then the list shows no rows, not even the end
    // line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(scripts(c.scripts));
        EXPECT_EQ(editor.currentScript(), c.current);
        EXPECT_EQ(shownLines().size(), c.current < 0 ? 0 : 2);
        editor.close();
    }
}

TEST_F(ScriptEditor, SelectorEntriesStandForTablePositions) {
    // Names alike but for letter case, as a hand-written project may hold.
    open(scripts({{"Total", {"Exit"}}, {"TOTAL", {"Beep"}}, {"TotalOfTwentyLetters", {}}}));
    // With names alike but for case, each entry must lead to its own model index, not to the first
    // name matching without case; the shown rows are that script's lines plus the end line.
    for (int entry = 0; entry < selector()->count(); ++entry) {
        SCOPED_TRACE(entry);
        selector()->setCurrentIndex(entry);
        emit selector()->activated(entry);
        const int script = editor.currentScript();
        EXPECT_EQ(selector()->itemText(entry), qtplatform::qstr(document.model().scripts[static_cast<std::size_t>(script)].name));
        EXPECT_EQ(shownLines().size(), static_cast<qsizetype>(stored(script).size()) + 1);
    }
}

TEST_F(ScriptEditor, NewRenameAndDeleteAskAndRefuseWithTheirMessages) {
    const struct {
        const char* name;
        const char* command;
        std::vector<ModalAnswerer::Answer> answers;
        const char* message;  // the box shown, or "" for none
        std::vector<std::string> names;
        int steps;
    } cases[] = {
        {"new", "New1", {enterText("Send")}, "", {"Total", "Card", "Send"}, 1},
        {"new cancelled", "New1", {cancelInput()}, "", {"Total", "Card"}, 0},
        {"new empty", "New1", {enterText("")}, "", {"Total", "Card"}, 0},
        {"new 21 letters", "New1", {enterText("A12345678901234567890")},
         "Names must be 1 to 20 characters long.", {"Total", "Card"}, 0},
        {"new blank", "New1", {enterText("Two words")}, "Only letters and numbers allowed in names.",
         {"Total", "Card"}, 0},
        {"new taken", "New1", {enterText("card")}, "\"card\" name is already being used.", {"Total", "Card"}, 0},
        {"rename", "Rename1", {enterText("Sum")}, "", {"Sum", "Card"}, 1},
        {"rename to own other case", "Rename1", {enterText("TOTAL")}, "", {"TOTAL", "Card"}, 1},
        {"rename unchanged marks", "Rename1", {enterText("Total")}, "", {"Total", "Card"}, 1},
        {"rename cancelled", "Rename1", {cancelInput()}, "", {"Total", "Card"}, 0},
        {"rename empty", "Rename1", {enterText("")}, "Names must be 1 to 20 characters long.", {"Total", "Card"}, 0},
        {"rename taken", "Rename1", {enterText("CARD")}, "\"CARD\" name is already being used.", {"Total", "Card"},
         0},
        {"delete", "Delete1", {}, "Delete script \"Total\"?", {"Card"}, 1},
    };
    // Per case: "card" is refused because "Card" exists, so names clash without regard to case,
    // yet renaming Total to TOTAL passes since the only clash is with itself; an unchanged rename
    // still costs one undo step; an empty new name is dropped silently while an empty rename shows
    // the length message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(scripts({{"Total", {"Exit"}}, {"Card", {}}}));
        // Entry 1 is Total, since the sorted entries are Card, Total.
        selector()->setCurrentIndex(1);
        emit selector()->activated(1);  // Total
        ASSERT_EQ(editor.currentScript(), 0);
        ModalAnswerer answers;
        for (const auto& answer : c.answers) answers.then(answer);
        // The delete confirmation is answered Yes; every other message has only OK.
        if (*c.message) answers.answerBox(std::string_view(c.name) == "delete" ? "&Yes" : "OK");
        action(c.command)->trigger();
        expectNoStrayDialogs(answers);
        ASSERT_EQ(answers.boxes.size(), *c.message ? 1u : 0u);
        if (*c.message) {
            EXPECT_EQ(answers.boxes.front().text, c.message);
        }
        std::vector<std::string> names;
        for (const ScriptRecord& record : document.model().scripts) names.push_back(record.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(document.undoStack()->count(), c.steps);
        // The modified flag must follow the undo steps, so refused or cancelled commands leave the
        // project unmodified.
        EXPECT_EQ(document.isModified(), c.steps > 0);
        editor.close();
    }
}

TEST_F(ScriptEditor, PromptsAndTheHundredthScript) {
    open(scripts({{"Total", {}}}));
    QString caption, prompt, value;
    {
        ModalAnswerer answers;
        answers.then(cancelInput(&caption, &prompt, &value));
        action("Rename1")->trigger();
        expectNoStrayDialogs(answers);
        EXPECT_EQ(caption, "Rename script");
        EXPECT_EQ(prompt, "Enter new name for script:");
        EXPECT_EQ(value, "Total");
    }
    {
        ModalAnswerer answers;
        answers.then(cancelInput(&caption, &prompt, &value));
        action("New1")->trigger();
        expectNoStrayDialogs(answers);
        EXPECT_EQ(caption, "New script");
        EXPECT_EQ(prompt, "Name for new script:");
        EXPECT_EQ(value, "");
    }
    ProjectModel full;
    // 99 scripts, so the next New makes exactly 100.
    for (int i = 0; i < 99; ++i) full.scripts.push_back({"S" + std::to_string(i), {}});
    open(full);
    {
        ModalAnswerer answers;
        answers.then(enterText("Last"));
        action("New1")->trigger();
        expectNoStrayDialogs(answers);
        EXPECT_EQ(document.model().scripts.size(), 100u);
        EXPECT_EQ(selector()->currentText(), "Last");
    }
    {
        ModalAnswerer answers;
        // At 100 scripts the limit box comes before any name prompt, so only a box answer is
        // queued; a queued prompt answer would be left over.
        answers.answerBox("OK");  // before any prompt
        action("New1")->trigger();
        expectNoStrayDialogs(answers);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes.front().text, "Maximum of 100 scripts allowed.");
        EXPECT_EQ(answers.boxes.front().icon, QMessageBox::Information);
    }
    // With no scripts at all, Rename and Delete only report that none is selected.
    open({});
    for (const char* command : {"Rename1", "Delete1"}) {
        SCOPED_TRACE(command);
        ModalAnswerer answers;
        answers.answerBox("OK");
        action(command)->trigger();
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes.front().text,
                  std::string_view(command) == "Rename1" ? "No script selected for renaming." : "No script selected");
    }
}

TEST_F(ScriptEditor, DeletingAScriptShowsTheFirstAndLeavesCallersAlone) {
    // C is called from B's line, and deleting it must leave that line as it is.
    open(scripts({{"B", {"RunScript(C)"}}, {"C", {"Exit"}}, {"A", {}}}));
    selector()->setCurrentIndex(2);
    emit selector()->activated(2);  // C
    ModalAnswerer answers;
    answers.answerBox("&Yes");
    action("Delete1")->trigger();
    EXPECT_EQ(selectorEntries(), (QStringList{"A", "B"}));
    // A is shown after the delete and sits at model index 1, after B.
    EXPECT_EQ(editor.currentScript(), 1);  // A, first in the sorted list
    EXPECT_EQ(stored(0), (std::vector<std::string>{"RunScript(C)"}));
    // The remembered name follows the shown script at once, without closing.
    EXPECT_EQ(editor.lastScriptName(), "A");
    ModalAnswerer no;
    // Answering No leaves both scripts.
    no.answerBox("&No");
    action("Delete1")->trigger();
    EXPECT_EQ(document.model().scripts.size(), 2u);
}

TEST_F(ScriptEditor, ClipboardRoundTripBetweenTwoScripts) {
    open(scripts({{"A", {"L1", "L2", "L3"}}, {"B", {"M1", "M2"}}}));
    ASSERT_EQ(editor.currentScript(), 0);
    // Row 3 is the end line: copy takes the selected stored lines in row order and leaves the end
    // line out, each after the "**Script**" header and each ended by CR LF.
    select({2, 0, 3});  // the end line too, out of order
    action("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "**Script**\r\nL1\r\nL3\r\n");
    selector()->setCurrentIndex(1);
    emit selector()->activated(1);
    // Row 1 in B is M2, so the block goes above it.
    lines()->setCurrentRow(1);
    action("Paste1")->trigger();
    EXPECT_EQ(stored(1), (std::vector<std::string>{"M1", "L1", "L3", "M2"}));
    // M2 moves from row 1 to row 3 and stays the caret line.
    EXPECT_EQ(lines()->currentRow(), 3);  // the caret line stays below the block
    EXPECT_TRUE(lines()->item(3)->isSelected());
    EXPECT_EQ(document.undoStack()->undoText(), "Paste 2 Lines");
}

TEST_F(ScriptEditor, ForeignOrMalformedClipboardTextIsNotPasted) {
    // Refused in turn: no header, the header in another case, after a space, with no lines after
    // it, an empty text, and with a space before its line end.
    const char* texts[] = {"L1\r\nL2", "**script**\r\nL1", " **Script**\r\nL1", "**Script**", "**Script**\r\n", "",
                           "**Script** \r\nL1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        open(scripts({{"A", {"X"}}}));
        QApplication::clipboard()->setText(text);
        ModalAnswerer answers;
        action("Paste1")->trigger();
        // A refused paste shows no message and adds no undo step.
        expectNoStrayDialogs(answers);
        EXPECT_EQ(stored(), std::vector<std::string>{"X"});
        EXPECT_EQ(document.undoStack()->count(), 0);
    }
}

TEST_F(ScriptEditor, PasteSplitsEveryLineEndAndReadsTheWholeText) {
    const std::string longLine(70000, 'x');
    const struct {
        const char* name;
        QString text;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "**Script**\r\nA\r\nB\r\n", {"A", "B"}},
        {"cr", "**Script**\rA\rB", {"A", "B"}},
        {"lf", "**Script**\nA\n\nB\n", {"A", "", "B"}},
        {"long", QString("**Script**\r\nRemark(") + QString::fromStdString(longLine) + ")\r\nZ",
         {"Remark(" + longLine + ")", "Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(scripts({{"A", {}}}));
        QApplication::clipboard()->setText(c.text);
        action("Paste1")->trigger();
        EXPECT_EQ(stored(), c.lines);
    }
    open(scripts({{"A", {}}}));
    // One NUL anywhere refuses the whole paste with a message, so nothing before it is stored
    // either.
    QApplication::clipboard()->setText(QString("**Script**\r\nA") + QChar(0) + "B\r\n");
    ModalAnswerer answers;
    answers.answerBox("OK");
    action("Paste1")->trigger();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes.front().text, "A script line cannot hold a NUL, CR or LF character.");
    EXPECT_TRUE(stored().empty());
}

TEST_F(ScriptEditor, DeleteNeverTakesTheEndLineAndSelectsTheFollower) {
    const struct {
        const char* name;
        std::vector<int> selected;
        std::vector<std::string> left;
        int caret;
    } cases[] = {
        {"middle", {1}, {"L0", "L2", "L3"}, 1},
        {"two apart", {0, 2}, {"L1", "L3"}, 1},
        {"with the end line", {3, 4}, {"L0", "L1", "L2"}, 3},
        {"end line alone", {4}, {"L0", "L1", "L2", "L3"}, -1},
        {"all", {0, 1, 2, 3}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(scripts({{"A", {"L0", "L1", "L2", "L3"}}}));
        // The caret sits on row 0 without selecting it, so only the selected rows decide what
        // goes.
        lines()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        lines()->clearSelection();
        for (int row : c.selected) lines()->item(row)->setSelected(true);
        const int steps = document.undoStack()->count();
        action("Delete2")->trigger();
        EXPECT_EQ(stored(), c.left);
        // Selecting the end line removes only the stored lines with it, and the end line alone
        // removes nothing and adds no undo step. The caret moves to the row of the line that
        // followed the last one removed: deleting rows 0 and 2 leaves L1, L3 and puts it on row 1,
        // L3.
        EXPECT_EQ(shownLines().back(), "");  // the end line
        if (c.caret >= 0) {
            EXPECT_EQ(lines()->currentRow(), c.caret);
            EXPECT_TRUE(lines()->item(c.caret)->isSelected());
            EXPECT_EQ(document.undoStack()->count(), steps + 1);
        } else {
            EXPECT_EQ(document.undoStack()->count(), steps);
        }
    }
}

TEST_F(ScriptEditor, SelectAllLeavesTheEndLineOut) {
    open(scripts({{"A", {"L0", "", "L2"}}, {"B", {}}}));
    action("SelectAll1")->trigger();
    // The empty stored line in row 1 is selected like any other; only row 3, the end line, is left
    // out.
    EXPECT_EQ(lines()->selectedItems().size(), 3);
    EXPECT_FALSE(lines()->item(3)->isSelected());
    action("Cut1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "**Script**\r\nL0\r\n\r\nL2\r\n");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(document.undoStack()->undoText(), "Cut 3 Lines");
    selector()->setCurrentIndex(1);
    emit selector()->activated(1);
    // In an empty script Select All selects nothing.
    action("SelectAll1")->trigger();
    EXPECT_TRUE(lines()->selectedItems().isEmpty());
}

TEST_F(ScriptEditor, UndoFromTheEditorAndAfterItClosed) {
    open(scripts({{"A", {"L0", "L1"}}, {"B", {}}}));
    select({1});
    action("Cut1")->trigger();
    // The Undo caption carries the step's name, singular for one line.
    EXPECT_EQ(action("Undo1")->text(), "&Undo Cut Line");
    action("Undo1")->trigger();
    EXPECT_EQ(stored(), (std::vector<std::string>{"L0", "L1"}));
    EXPECT_EQ(shownLines(), (QStringList{"L0", "L1", ""}));
    action("Redo1")->trigger();
    EXPECT_EQ(shownLines(), (QStringList{"L0", ""}));
    {
        ModalAnswerer answers;
        answers.answerBox("&Yes");
        action("Delete1")->trigger();  // A
    }
    EXPECT_EQ(selector()->currentText(), "B");
    editor.close();
    // Steps are Cut then Delete, so the first undo brings A back and the second restores the cut
    // line, returning to the unmodified state.
    document.undo();  // the deleted script comes back, then the cut line
    document.undo();
    EXPECT_EQ(document.model().scripts.size(), 2u);
    EXPECT_EQ(stored(), (std::vector<std::string>{"L0", "L1"}));
    EXPECT_FALSE(document.isModified());
    // An undo while the editor is open follows the script it shows.
    open(document.model());
    ModalAnswerer rename;
    rename.then(enterText("Z"));
    selector()->setCurrentIndex(0);
    emit selector()->activated(0);  // A
    action("Rename1")->trigger();
    EXPECT_EQ(selector()->currentText(), "Z");
    // Undoing the rename shows the script by its restored name at the same model index.
    action("Undo1")->trigger();
    EXPECT_EQ(selector()->currentText(), "A");
    EXPECT_EQ(editor.currentScript(), 0);
}

TEST_F(ScriptEditor, EditAsTextIsOneStepAndRefusesControlCharacters) {
    open(scripts({{"A", {"Exit", "GoTo(Nowhere)"}}}));
    const struct {
        const char* name;
        QString text;
        bool stored;
        std::vector<std::string> lines;
    } cases[] = {
        {"lines as typed", "Assign(v01,\"1\")\n\n; note", true, {"Assign(v01,\"1\")", "", "; note"}},
        {"empty text", "", true, {}},
        {"cr is a line break", "Exit\rExit", true, {"Exit", "Exit"}},
        {"nul", QString("Exit") + QChar(0), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = stored();
        const int steps = document.undoStack()->count();
        ModalAnswerer answers;
        QString refusal;
        // The answer fills the dialog's text, clicks OK and, when a refusal is expected, checks
        // the dialog stayed open and then cancels it.
        answers.then([&](QWidget* dialog) {
            dialog->findChild<QPlainTextEdit*>("ScriptText")->setPlainText(c.text);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            // The refusal box opens inside the click: answer it from a timer.
            QTimer refusalAnswer;
            // click() does not return while the refusal box is open, so a timer firing inside that
            // box's event loop accepts whichever message box is the active modal widget; when none
            // opens, refusal stays empty.
            QObject::connect(&refusalAnswer, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refusal = box->text();
                    box->accept();
                }
            });
            refusalAnswer.start(10);
            buttons->button(QDialogButtonBox::Ok)->click();
            if (!c.stored) {
                EXPECT_TRUE(dialog->isVisible());  // the text stays open to be mended
                buttons->button(QDialogButtonBox::Cancel)->click();
            }
        });
        action("EditAsText1")->trigger();
        expectNoStrayDialogs(answers);
        EXPECT_EQ(refusal, c.stored ? "" : "A script line cannot hold a NUL, CR or LF character.");
        if (c.stored) {
            EXPECT_EQ(stored(), c.lines);
            EXPECT_EQ(document.undoStack()->count(), steps + 1);
            // The whole text is one step named for the script, and an empty text stores a script
            // with no lines.
            EXPECT_EQ(document.undoStack()->undoText(), "Edit Script A as Text");
        } else {
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(document.undoStack()->count(), steps);
        }
    }
}

TEST_F(ScriptEditor, FlaggedLinesCarryAMarkAndTheirFinding) {
    open(scripts({{"A", {"Label(Top)", "GoTo(Nowhere)", "GoTo(top)"}}}));
    // A flagged line is one whose tooltip is not empty.
    const auto marked = [this](int row) { return !lines()->item(row)->toolTip().isEmpty(); };
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(lines()->item(1)->toolTip(), "GoTo: the script has no label \"Nowhere\"");
    EXPECT_EQ(lines()->item(1)->data(Qt::UserRole).toString(), lines()->item(1)->toolTip());  // what the mark shows
    // GoTo(top) finds Label(Top), so labels are matched without regard to case.
    EXPECT_FALSE(marked(2));
    // The check follows every change.
    select({0});
    action("Delete2")->trigger();
    // Once Label(Top) is gone, GoTo(Nowhere) moves up to row 0 with its mark, and GoTo(top) is
    // newly flagged.
    EXPECT_TRUE(marked(0));
    EXPECT_EQ(lines()->item(0)->text(), "GoTo(Nowhere)");
    EXPECT_TRUE(marked(1));  // GoTo(top) has lost its label
}

// The list follows each change by replacing only the rows that changed: after
// every edit, undo and redo it shows exactly the stored lines, with the marks
// exactly on the flagged ones.
TEST_F(ScriptEditor, TheLineListFollowsEveryChangeExactly) {
    open(scripts({{"A", {"Label(a)", "GoTo(a)", "Exit", "GoTo(b)", "Exit"}}, {"B", {}}}));
    const std::vector<std::function<void()>> edits = {
        [&] { insertScriptLines(document, 0, 0, {"Label(b)"}); },
        [&] { insertScriptLines(document, 0, 6, {"Exit", "GoTo(c)"}); },
        [&] { deleteScriptLines(document, 0, {0, 3, 4}); },
        [&] { replaceScriptLine(document, 0, 1, "Exit"); },
        [&] { replaceScriptLines(document, 0, {"GoTo(z)", "Exit", "Exit"}, QStringLiteral("Edit")); },
        [&] { insertScriptLines(document, 0, 1, {"Exit"}); },
        [&] { insertScriptLines(document, 1, 0, {"GoTo(q)"}); },  // another script
        // A duplicate label's hint names the first one's line, which the
        // next insertion above both moves: the moved mark's text follows.
        [&] { insertScriptLines(document, 0, 2, {"Label(Z)", "Label(z)"}); },
        [&] { insertScriptLines(document, 0, 0, {"Exit"}); },
        [&] { replaceScriptLine(document, 0, 0, "GoTo(y)"); },
        // Scripts coming and going around the shown one.
        [&] { appendScript(document, "C"); },
        [&] { deleteScript(document, 1); },
        [&] { insertScriptLines(document, 0, 3, {"GoTo(C)", "Label(c)"}); },
    };
    // The expected rows are the stored lines plus the empty end line. Findings for script 0 give
    // each row's note, the 1-based line minus one, with several findings on one line joined by
    // newlines; every other row must carry an empty tooltip and empty UserRole data.
    const auto expectShown = [&] {
        QStringList expected;
        for (const std::string& line : stored()) expected << QString::fromStdString(line);
        expected << "";
        EXPECT_EQ(shownLines(), expected);
        std::map<int, QString> notes;
        for (const ScriptFinding& finding : checkScripts(document.model())) {
            if (finding.script != 0) continue;
            QString& note = notes[finding.line - 1];
            note += (note.isEmpty() ? "" : "\n") + QString::fromStdString(finding.text);
        }
        for (int row = 0; row < lines()->count(); ++row) {
            const QString note = notes.contains(row) ? notes[row] : QString();
            EXPECT_EQ(lines()->item(row)->toolTip(), note) << row;
            EXPECT_EQ(lines()->item(row)->data(Qt::UserRole).toString(), note) << row;
        }
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(i);
        edits[i]();
        expectShown();
    }
    // Undoing every edit in reverse, then redoing them all, must keep the list exact after each
    // step.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        document.undo();
        expectShown();
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
        document.redo();
        expectShown();
    }
}

TEST_F(ScriptEditor, CheckScriptsListsFindingsAndOpensTheLine) {
    open(scripts({{"A", {"Exit"}}, {"B", {"Exit", "Exit", "GoTo(Nowhere)"}}}));
    ASSERT_EQ(editor.currentScript(), 0);
    QStringList listed;
    ModalAnswerer answers;
    answers.then([&](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("WarningList");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        emit list->itemDoubleClicked(list->item(0));
    });
    action("CheckScripts1")->trigger();
    expectNoStrayDialogs(answers);
    EXPECT_EQ(listed, QStringList{"script \"B\", line 3: GoTo: the script has no label \"Nowhere\""});
    EXPECT_EQ(editor.currentScript(), 1);
    EXPECT_EQ(selector()->currentText(), "B");
    EXPECT_EQ(lines()->currentRow(), 2);
}

TEST_F(ScriptEditor, HelpOpensTheEditorsTopicOrTheCommandsEntry) {
    open(scripts({{"A", {}}}));
    // The window must be active for the F1 key clicks to reach the focused list.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QSignalSpy help(&editor, &ScriptEditorWindow::helpRequested);
    action("Help1")->trigger();
    commands()->setFocus();
    // Row 9 is GetComponent, whose commands entry F1 asks for; F1 in the line list asks for the
    // editor's topic, as the Help menu does.
    commands()->setCurrentRow(9);
    QTest::keyClick(commands(), Qt::Key_F1);
    lines()->setFocus();
    QTest::keyClick(lines(), Qt::Key_F1);
    ASSERT_EQ(help.size(), 3);
    EXPECT_EQ(help[0][0].toString(), "script-language.html#script-editor");
    EXPECT_EQ(help[1][0].toString(), "commands.html#GetComponent");
    EXPECT_EQ(help[2][0].toString(), "script-language.html#script-editor");
}

TEST_F(ScriptEditor, StatusPanelShowsTheLinePosition) {
    open(scripts({{"A", {"L0", "L1"}}}));
    QTest::mouseClick(lines()->viewport(), Qt::LeftButton, {}, lines()->visualItemRect(lines()->item(2)).center());
    EXPECT_EQ(status(), " Line 3");
}

TEST_F(ScriptEditor, InsertionAsksForAScriptAndACommandFirst) {
    const struct {
        const char* name;
        std::vector<ScriptRecord> scripts;
        bool chooseCommand;
        const char* message;
    } cases[] = {
        {"no script", {}, true, "You must select a script or create a new one before adding script commands."},
        {"no command", {{"A", {}}}, false, "You must select a script command before clicking the add button."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(scripts(c.scripts));
        // With no script, a command chosen still gets the first message; with a script, no command
        // chosen gets the second.
        commands()->clearSelection();
        if (c.chooseCommand) commands()->setCurrentRow(8);  // Exit
        ModalAnswerer answers;
        answers.answerBox("OK");
        editor.findChild<QToolButton*>("InsertBtn")->click();
        expectNoStrayDialogs(answers);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes.front().text, c.message);
        EXPECT_EQ(answers.boxes.front().icon, QMessageBox::Information);
        EXPECT_EQ(document.undoStack()->count(), 0);
    }
}

TEST_F(ScriptEditor, InsertionGoesAboveTheCaretLineAndKeepsItsOrder) {
    open(scripts({{"A", {"L0", "L1"}}}));
    lines()->setCurrentRow(1);
    commands()->setCurrentRow(8);  // Exit: no parameters, no dialog
    // Exit goes in above L1, the caret line.
    editor.findChild<QToolButton*>("InsertBtn")->click();
    commands()->setCurrentRow(31);  // ReportClear, by Enter in the command list
    QTest::keyClick(commands(), Qt::Key_Return);
    // Both went in above L1, so ReportClear follows Exit.
    EXPECT_EQ(stored(), (std::vector<std::string>{"L0", "Exit", "ReportClear", "L1"}));
    EXPECT_EQ(lines()->currentRow(), 3);  // the line that was current
    EXPECT_TRUE(lines()->item(3)->isSelected());
    // Each insertion is its own undo step, named for its command.
    EXPECT_EQ(document.undoStack()->count(), 2);
    EXPECT_EQ(document.undoStack()->undoText(), "Insert ReportClear");
    document.undo();
    document.undo();
    EXPECT_EQ(stored(), (std::vector<std::string>{"L0", "L1"}));
}

TEST_F(ScriptEditor, WithNoCaretLineInsertionGoesBeforeTheEndLineInView) {
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) many.push_back("L" + std::to_string(i));
    open(scripts({{"A", many}}));
    // The window is sized so the list cannot show all 301 rows, and the new row at the bottom is
    // out of view unless the list scrolls to it.
    editor.resize(696, 480);
    lines()->setCurrentItem(nullptr);
    lines()->scrollToTop();
    ASSERT_EQ(lines()->currentRow(), -1);
    commands()->setCurrentRow(8);
    editor.insertCommand();
    // With no caret line, the line goes in just before the end line, at the end of the script.
    ASSERT_EQ(stored().size(), 301u);
    EXPECT_EQ(stored().back(), "Exit");
    EXPECT_EQ(shownLines().back(), "");  // the end line stays last
    const QRect shown = lines()->visualItemRect(lines()->item(300));
    EXPECT_TRUE(lines()->viewport()->rect().contains(shown)) << "the inserted line is out of view";
}

// A project opened under a parameter dialog (by whatever way) takes no
// answer given for the one the dialog asked about, whether inserting or
// editing.
TEST_F(ScriptEditor, AnAnswerForAReplacedProjectIsDropped) {
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"insert Assign",
         [this] {
             lines()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
             commands()->setCurrentRow(1);  // Assign: its dialog asks, its fresh answer is whole
             editor.insertCommand();
         }},
        {"edit Assign",
         [this] {
             lines()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
             editor.editLine();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(scripts({{"A", {"Assign(v01,\"5\")"}}}));
        // Closed once on A, the editor shows a script of that name in the
        // other project too, at the same place: only the project tells them apart.
        editor.accept();
        editor.prepare();
        editor.show();
        const ProjectModel other = scripts({{"A", {"Exit"}}});
        ModalAnswerer answers;
        answers.then([&](QWidget* dialog) {
            // The project is replaced while the parameter dialog is open; OK must then store
            // nothing into the new project, which stays equal and unmodified.
            document.reset(other);
            auto* ok = dialog->findChild<QPushButton*>("OkButton");
            ASSERT_NE(ok, nullptr) << dialog->windowTitle().toStdString();
            ok->click();
        });
        c.ask();
        expectNoStrayDialogs(answers);
        EXPECT_EQ(document.model().scripts, other.scripts) << document.projectText();
        EXPECT_FALSE(document.isModified());
    }
}

TEST_F(ScriptEditor, EditingKeepsTheCaretLineAndIsOneStep) {
    open(scripts({{"A", {"Assign(v01,\"5\")", "Exit"}}}));
    QStringList captions;
    ModalAnswerer answers;
    answers.then([&](QWidget* dialog) {
        captions << dialog->windowTitle();
        static_cast<QDialog*>(dialog)->accept();
    });
    lines()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(lines(), Qt::Key_Return);
    expectNoStrayDialogs(answers);
    EXPECT_EQ(captions, QStringList{"Assign"});
    // Accepting the dialog unchanged still records one Edit step.
    EXPECT_EQ(stored(), (std::vector<std::string>{"Assign(v01,\"5\")", "Exit"}));
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_EQ(document.undoStack()->undoText(), "Edit Assign");
    EXPECT_EQ(lines()->currentRow(), 0);
    EXPECT_TRUE(lines()->item(0)->isSelected());
    // The end line has nothing to edit.
    lines()->setCurrentRow(2);
    // No answers are queued, so any dialog from editing the end line would show up as unexpected.
    ModalAnswerer none;
    editor.editLine();
    expectNoStrayDialogs(none);
    EXPECT_EQ(document.undoStack()->count(), 1);
}

}  // namespace
}  // namespace formsmith
