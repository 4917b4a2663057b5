// Compile and Run show the script check's findings first: the list, then
// "Compile anyway" goes on and "Cancel" writes and starts nothing; a
// project without findings compiles without the list.
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "apps/designer/app/script_warnings_dialog.h"
#include "apps/designer/editor/script_editor_window.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

// The project is made of CRLF-terminated key=value lines. The script Total holds two lines the
// script check flags, and the edit control's event refers to Total.
const QByteArray kFlawedProject =
    "control=form\r\ncaption=Shop\r\npage=P\r\n"
    "control=script\r\nname=Total\r\n"
    "line=Increment(v01,5)\r\n"
    "line=GoTo(Done)\r\n"
    "control=edit\r\npage=0\r\nname=Edit1\r\nevent=Total\r\n";

// The findings must appear in this order, with 1-based script line numbers.
const QStringList kFlawedFindings = {
    "script \"Total\", line 1: Increment: 5 reads as 0; write \"5\" or a variable",
    "script \"Total\", line 2: GoTo: the script has no label \"Done\"",
};

struct DialogCase {
    const char* name;
    const char* command;  // the action triggered
    const char* button;   // the dialog's button clicked; nullptr: Return pressed
    bool compiles;
};

// gtest uses this to print a failing parameter as its case name.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class ScriptWarningsDialogTest : public DesignerAppTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(ScriptWarningsDialogTest, ListsTheFindingsBeforeCompiling) {
    const DialogCase& c = GetParam();
    // Formsmith.dat is written next to the project before any compile, as in the other tests
    // below.
    writeBytes(path("Formsmith.dat"), "template");
    writeBytes(path("shop.fss"), kFlawedProject);
    window().openProjectFile(path("shop.fss"));
    ASSERT_TRUE(window().projectOpen());

    QStringList listed;
    QString title;
    // m_answers takes handlers for modal windows in the order they open. This first one answers
    // the warnings dialog. It copies the title and items before answering, because the dialog is
    // gone once the action returns.
    m_answers.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<designer::ScriptWarningsDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        title = dialog->windowTitle();
        auto* list = dialog->findChild<QListWidget*>("WarningList");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        // Pressing Return must cancel, since the ReturnCancels case expects no executable.
        if (c.button == nullptr) {
            QTest::keyClick(dialog, Qt::Key_Return);
            return;
        }
        auto* button = dialog->findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr);
        button->click();
    });
    SeenBox seen;
    // The success box gets a handler only when compiling goes on, so a cancelled run is expected
    // to open no further modal.
    if (c.compiles) m_answers.then(clickOk(seen));
    action(c.command)->trigger();

    EXPECT_EQ(title, "Script warnings");
    EXPECT_EQ(listed, kFlawedFindings);
    // A cancelled Run writes no executable, and the checks below show no program is waited for and
    // the window is not minimized.
    EXPECT_EQ(QFileInfo::exists(path("shop.exe")), c.compiles);
    if (c.compiles) {
        EXPECT_EQ(seen.text, path("shop.exe") + " has been created.");
    }
    EXPECT_FALSE(window().waitingForProgram());
    EXPECT_FALSE(window().isMinimized());
}

INSTANTIATE_TEST_SUITE_P(Answers, ScriptWarningsDialogTest,
                         ::testing::Values(DialogCase{"CompileCancelled", "Compile1", "CancelCompile", false},
                                           DialogCase{"RunCancelled", "Run1", "CancelCompile", false},
                                           DialogCase{"ReturnCancels", "Compile1", nullptr, false},
                                           DialogCase{"CompileAnyway", "Compile1", "CompileAnyway", true}),
                         [](const ::testing::TestParamInfo<DialogCase>& p) { return std::string(p.param.name); });

// A double click on a finding cancels the compile and opens the script
// editor at that line; Project/Script editor... opens it where it was.
TEST_F(DesignerAppTest, DoubleClickOnAFindingOpensTheEditorAtItsLine) {
    writeBytes(path("Formsmith.dat"), "template");
    writeBytes(path("shop.fss"), kFlawedProject);
    window().openProjectFile(path("shop.fss"));
    ASSERT_TRUE(window().projectOpen());
    m_answers.then([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("WarningList");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        emit list->itemDoubleClicked(list->item(1));
    });
    int script = -2;
    int caret = -2;
    QString title;
    m_answers.then([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* editor = qobject_cast<ScriptEditorWindow*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        script = editor->currentScript();
        caret = editor->findChild<QListWidget*>("ListBox2")->currentRow();
        editor->close();
    });
    action("Compile1")->trigger();
    EXPECT_EQ(title, "Script Editor");
    EXPECT_EQ(script, 0);
    EXPECT_EQ(caret, 1);
    // The double click cancelled the compile, so no executable exists.
    EXPECT_FALSE(QFileInfo::exists(path("shop.exe")));
    // Opening the editor again from the menu returns to script 0, and the editor remembers the
    // name "Total".
    m_answers.then([&](QWidget* modal) {
        script = qobject_cast<ScriptEditorWindow*>(modal)->currentScript();
        modal->close();
    });
    action("Scripteditor1")->trigger();
    EXPECT_EQ(script, 0);
    EXPECT_EQ(window().scriptEditor()->lastScriptName(), "Total");
}

TEST_F(DesignerAppTest, TheExampleFormCompilesWithoutTheWarningList) {
    writeBytes(path("Formsmith.dat"), "template");
    // The example comes from FORMSMITH_EXAMPLES and is copied into the test's directory before it
    // is opened.
    QFile example(QStringLiteral(FORMSMITH_EXAMPLES "/order-form.fss"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    writeBytes(path("order-form.fss"), example.readAll());
    window().openProjectFile(path("order-form.fss"));
    ASSERT_TRUE(window().projectOpen());
    SeenBox seen;
    m_answers.then(clickOk(seen));
    action("Compile1")->trigger();
    // The success box is the only modal answered, so the warnings list never opened for the
    // example.
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, path("order-form.exe") + " has been created.");
}

}  // namespace
}  // namespace formsmith::test
