// The project lifecycle on the real main window: captions, enabling, the
// save prompt's three answers for New, Open, Close and Exit, failed saves,
// and opening files with read errors.
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>

#include "apps/designer/surface/design_window.h"
#include "core/project/project_reader.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/support/file_size_limit.h"

namespace formsmith::test {
namespace {

// Ends every line, the last one included, with CR LF, so {"a", "b"} gives "a\r\nb\r\n".
QByteArray projectBytes(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines) text += QByteArray(line) + "\r\n";
    return text;
}

// The bytes on disk that tests compare against after a refused, cancelled or failed save: a form
// captioned Shop holding one label.
const QByteArray kShop =
    projectBytes({"control=form", "width=400", "height=300", "caption=Shop", "control=label", "page=-1", "name=Title",
                  "left=8", "top=8", "width=41", "height=16", "fontheight=16", "caption=Garden gnomes"});
// The file that an Open which goes on loads in place of shop.fss.
const QByteArray kOther = projectBytes({"control=form", "width=320", "height=240", "caption=Other form"});

using LifecycleTest = DesignerAppTest;

// Walks one project from none, through New, an edit and its undo, to Close, checking after each
// step the caption, the design window and which commands are enabled.
TEST_F(LifecycleTest, NoProjectThenNewThenCloseFollowTheStateTable) {
    struct Expect {
        const char* when;
        QString caption;
        bool open;
    };
    // Project commands follow the open state; New, Open, the component kinds and help stay enabled
    // whether or not a project is open.
    auto check = [&](const Expect& expect) {
        SCOPED_TRACE(expect.when);
        EXPECT_EQ(caption(), expect.caption);
        EXPECT_EQ(window().projectOpen(), expect.open);
        EXPECT_EQ(window().designWindow()->isVisible(), expect.open);
        for (const char* name : {"Save1", "Saveas1", "Close1", "Compile1", "Run1", "Snaptogrid1", "Delete1"})
            EXPECT_EQ(action(name)->isEnabled(), expect.open) << name;
        for (const char* name : {"SaveBtn", "RunBtn"})
            EXPECT_EQ(window().findChild<QToolButton*>(name)->isEnabled(), expect.open) << name;
        for (const char* name :
             {"New1", "Open1", "Createpublickey1", "Exit1", "Label1", "SpinEdit1", "Contents1", "About1"})
            EXPECT_TRUE(action(name)->isEnabled()) << name;
        for (const char* name : {"NewBtn", "OpenBtn", "LabelBtn", "SpinEditBtn"})
            EXPECT_TRUE(window().findChild<QToolButton*>(name)->isEnabled()) << name;
    };
    check({"at start", "Formsmith 1.50", false});
    action("New1")->trigger();
    check({"after New", "Formsmith 1.50 - Untitled.fss", true});
    editCaption("Changed");
    // Two spaces and an asterisk after the file name mark unsaved changes.
    check({"after a change", "Formsmith 1.50 - Untitled.fss  *", true});
    // Undo back to the saved state clears the mark, so the modified flag is measured against the
    // saved text rather than set by any edit.
    document().undo();
    check({"after undoing back to the saved state", "Formsmith 1.50 - Untitled.fss", true});
    action("Close1")->trigger();
    check({"after Close", "Formsmith 1.50", false});
    EXPECT_EQ(window().projectFileName(), "");
}

// A new project starts unmodified, with a 472 by 337 form and no components, scripts or pages, and
// it has no file until its first save.
TEST_F(LifecycleTest, NewShowsAnEmptyFormAndItsFirstSaveAsksForTheName) {
    window().newProject();
    const ProjectModel& model = document().model();
    EXPECT_EQ(model.form.width, 472);
    EXPECT_EQ(model.form.height, 337);
    EXPECT_EQ(model.form.caption, "Your Caption Here");
    EXPECT_TRUE(model.components.empty());
    EXPECT_TRUE(model.scripts.empty());
    EXPECT_TRUE(model.pages.empty());
    EXPECT_FALSE(document().isModified());

    editCaption("Spring sale");
    SeenFileDialog seen;
    // Answers are queued in the order the dialogs are expected; seen records how the Save as
    // dialog was set up.
    m_answers.then(chooseFile(path("Untitled.fss"), &seen));
    action("Save1")->trigger();
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.title, "Save as");
    EXPECT_EQ(seen.proposedName, "Untitled.fss");
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss");
    // Reads the file back with the project reader rather than through the window, so the check
    // covers what reached the disk.
    const ReadResult saved = readProjectText(readBytes(path("Untitled.fss")).toStdString());
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.model.form.caption, "Spring sale");
    EXPECT_EQ(saved.model.form.width, 472);

    // Named now: the next Save writes without asking.
    editCaption("Summer sale");
    // No answer is queued here because the project now has a file name.
    action("Save1")->trigger();
    EXPECT_EQ(readProjectText(readBytes(path("Untitled.fss")).toStdString()).model.form.caption, "Summer sale");
}

// A file named Untitled.fss already exists, and a new project proposes that same name, so each
// save of the new project must ask before writing.
TEST_F(LifecycleTest, SecondNeverSavedProjectNeverReplacesTheFirstWithoutAsking) {
    writeBytes(path("Untitled.fss"), kShop);
    window().newProject();
    editCaption("Second form");
    // Save, then the save prompt's Yes: each asks for the name; a cancelled
    // Save as writes nothing, and stops the New that asked.
    m_answers.then(cancelDialog());
    // Cancelling the Save as dialog makes saveProject return false.
    EXPECT_FALSE(window().saveProject());
    // The prompt's Yes leads to Save as; cancelling it must stop the New as well.
    m_answers.then(clickButton(QMessageBox::Yes)).then(cancelDialog());
    action("New1")->trigger();
    // The earlier file still holds kShop byte for byte.
    EXPECT_EQ(readBytes(path("Untitled.fss")), kShop);
    EXPECT_EQ(document().model().form.caption, "Second form");
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
    // Only the earlier file is in the folder: the cancelled saves created nothing.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"Untitled.fss"}));

    // Yes, then a name: saved there, and the New goes on.
    m_answers.then(clickButton(QMessageBox::Yes)).then(chooseFile(path("second.fss")));
    // With a name chosen, the save goes to second.fss and the New replaces the form with the
    // default caption.
    action("New1")->trigger();
    EXPECT_EQ(readProjectText(readBytes(path("second.fss")).toStdString()).model.form.caption, "Second form");
    EXPECT_EQ(readBytes(path("Untitled.fss")), kShop);
    EXPECT_EQ(document().model().form.caption, "Your Caption Here");
}

TEST_F(LifecycleTest, SaveAndSaveAsWithoutAProjectSayNoProjectLoaded) {
    // Runs both commands through member-function pointers; each returns false and shows one
    // critical box.
    for (auto command : {&designer::MainWindow::saveProject, &designer::MainWindow::saveProjectAs}) {
        SeenBox seen;
        m_answers.then(clickOk(seen));
        EXPECT_FALSE((window().*command)());
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, "No project loaded.");
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
    }
}

// Save as proposes the current name, filters for .fss files, adds the fss suffix and confirms
// before overwriting.
TEST_F(LifecycleTest, SaveAsAsksForTheNameAndTakesIt) {
    window().newProject();
    editCaption("Renamed");
    SeenFileDialog seen;
    m_answers.then(chooseFile(path("shop.fss"), &seen));
    EXPECT_TRUE(window().saveProjectAs());
    EXPECT_EQ(seen.title, "Save as");
    EXPECT_EQ(seen.nameFilters, QStringList({"Script files (*.fss)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "fss");
    EXPECT_EQ(seen.proposedName, "Untitled.fss");
    EXPECT_TRUE(seen.confirmsOverwrite);
    EXPECT_EQ(window().projectFileName(), path("shop.fss"));
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss");
    // The file holds exactly the document's project text.
    EXPECT_EQ(readBytes(path("shop.fss")).toStdString(), document().projectText());

    // Cancel keeps the name and the changes.
    editCaption("Again");
    m_answers.then(cancelDialog());
    // A cancelled Save as leaves the file name, the edit and the modified mark unchanged.
    EXPECT_FALSE(window().saveProjectAs());
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss  *");
}

// The operations that pass through the save prompt, each with what it does
// after the prompt let it go on.
enum class Operation { New, Open, Close, Exit };

// The File menu item that runs `operation`.
const char* itemOf(Operation operation) {
    // Maps each operation to the object name of its menu action.
    switch (operation) {
    case Operation::New:
        return "New1";
    case Operation::Open:
        return "Open1";
    case Operation::Close:
        return "Close1";
    case Operation::Exit:
        return "Exit1";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}
// Each answer becomes a QMessageBox button at the start of the test.
enum class Answer { Yes, No, Cancel };

// The name is used as the test name and printed by PrintTo.
struct PromptCase {
    const char* name;
    Operation operation;
    Answer answer;
};

// Lets gtest print a failing case by its name.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class SavePromptTest : public DesignerAppTest, public ::testing::WithParamInterface<PromptCase> {};

// Opens shop.fss, changes it, then runs one operation and gives one answer to the save prompt.
TEST_P(SavePromptTest, AnswerDecidesWhatIsSavedAndWhetherTheOperationGoesOn) {
    const PromptCase& c = GetParam();
    writeBytes(path("shop.fss"), kShop);
    writeBytes(path("other.fss"), kOther);
    window().openProjectFile(path("shop.fss"));
    ASSERT_EQ(caption(), "Formsmith 1.50 - shop.fss");
    editCaption("Changed shop");
    const std::string changedText = document().projectText();

    SeenBox prompt;
    const QMessageBox::StandardButton button = c.answer == Answer::Yes  ? QMessageBox::Yes
                                               : c.answer == Answer::No ? QMessageBox::No
                                                                        : QMessageBox::Cancel;
    m_answers.then(clickButton(button, &prompt));
    // Only Open goes on to a file dialog after Yes or No; after Cancel no file dialog comes, so no
    // answer for one is queued.
    if (c.operation == Operation::Open && c.answer != Answer::Cancel) m_answers.then(chooseFile(path("other.fss")));
    action(itemOf(c.operation))->trigger();

    EXPECT_EQ(prompt.count, 1);
    EXPECT_EQ(prompt.text, "Save changes to shop.fss?");
    EXPECT_EQ(prompt.icon, QMessageBox::Question);
    // Only Yes writes the changed text; No and Cancel leave kShop on disk.
    EXPECT_EQ(readBytes(path("shop.fss")).toStdString(), c.answer == Answer::Yes ? changedText : kShop.toStdString());

    // Cancel keeps everything: the file name, the edit, the modified mark and the window.
    if (c.answer == Answer::Cancel) {
        EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss  *");
        EXPECT_TRUE(window().projectOpen());
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(document().model().form.caption, "Changed shop");
        return;
    }
    // What follows the prompt depends on the operation.
    switch (c.operation) {
    case Operation::New:
        EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss");
        EXPECT_EQ(document().model().form.caption, "Your Caption Here");
        break;
    case Operation::Open:
        EXPECT_EQ(caption(), "Formsmith 1.50 - other.fss");
        EXPECT_EQ(document().model().form.caption, "Other form");
        break;
    case Operation::Close:
        EXPECT_EQ(caption(), "Formsmith 1.50");
        EXPECT_FALSE(window().projectOpen());
        break;
    case Operation::Exit:
        EXPECT_FALSE(window().isVisible());
        EXPECT_FALSE(window().designWindow()->isVisible());
        // After Exit both windows are hidden, so the modified check below is skipped.
        return;
    }
    // New, Open and Close each end with a project that has no unsaved changes.
    EXPECT_FALSE(document().isModified());
}

// Twelve cases: each of the four operations with each of the three answers, named after their
// case.
INSTANTIATE_TEST_SUITE_P(
    EveryOperationAndAnswer, SavePromptTest,
    ::testing::Values(
        PromptCase{"NewYes", Operation::New, Answer::Yes}, PromptCase{"NewNo", Operation::New, Answer::No},
        PromptCase{"NewCancel", Operation::New, Answer::Cancel}, PromptCase{"OpenYes", Operation::Open, Answer::Yes},
        PromptCase{"OpenNo", Operation::Open, Answer::No}, PromptCase{"OpenCancel", Operation::Open, Answer::Cancel},
        PromptCase{"CloseYes", Operation::Close, Answer::Yes}, PromptCase{"CloseNo", Operation::Close, Answer::No},
        PromptCase{"CloseCancel", Operation::Close, Answer::Cancel},
        PromptCase{"ExitYes", Operation::Exit, Answer::Yes}, PromptCase{"ExitNo", Operation::Exit, Answer::No},
        PromptCase{"ExitCancel", Operation::Exit, Answer::Cancel}),
    [](const ::testing::TestParamInfo<PromptCase>& param) { return std::string(param.param.name); });

// The prompt left without a button: Escape or the window's close box.
enum class Dismiss { Escape, CloseBox };

// One operation and one way of leaving the prompt without a button.
struct DismissCase {
    const char* name;
    Operation operation;
    Dismiss dismiss;
};

void PrintTo(const DismissCase& c, std::ostream* os) { *os << c.name; }

class SavePromptDismissTest : public DesignerAppTest, public ::testing::WithParamInterface<DismissCase> {};

// Leaving the prompt without a button must behave exactly like Cancel for every operation.
TEST_P(SavePromptDismissTest, ActsAsCancel) {
    const DismissCase& c = GetParam();
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    editCaption("Changed shop");
    QString asked;
    // Handles the prompt itself: checks that it is a message box, keeps its text, then leaves by
    // Escape or by closing.
    m_answers.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // The failure names the class of whatever modal widget came instead.
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        asked = box->text();
        if (c.dismiss == Dismiss::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    action(itemOf(c.operation))->trigger();  // Open: no file dialog may follow
    EXPECT_EQ(asked, "Save changes to shop.fss?");
    // Nothing was saved.
    EXPECT_EQ(readBytes(path("shop.fss")), kShop);
    EXPECT_TRUE(window().projectOpen());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(document().model().form.caption, "Changed shop");
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss  *");
}

// Eight cases: four operations, each with both ways of leaving.
INSTANTIATE_TEST_SUITE_P(EveryOperation, SavePromptDismissTest,
                         ::testing::Values(DismissCase{"NewEscape", Operation::New, Dismiss::Escape},
                                           DismissCase{"OpenEscape", Operation::Open, Dismiss::Escape},
                                           DismissCase{"CloseEscape", Operation::Close, Dismiss::Escape},
                                           DismissCase{"ExitEscape", Operation::Exit, Dismiss::Escape},
                                           DismissCase{"NewCloseBox", Operation::New, Dismiss::CloseBox},
                                           DismissCase{"OpenCloseBox", Operation::Open, Dismiss::CloseBox},
                                           DismissCase{"CloseCloseBox", Operation::Close, Dismiss::CloseBox},
                                           DismissCase{"ExitCloseBox", Operation::Exit, Dismiss::CloseBox}),
                         [](const ::testing::TestParamInfo<DismissCase>& param) {
                             return std::string(param.param.name);
                         });

// A project without changes closes without any prompt.
TEST_F(LifecycleTest, CleanProjectIsLeftWithoutAPrompt) {
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    action("Close1")->trigger();
    EXPECT_FALSE(window().projectOpen());
    // m_answers reports any question that came.
}

// Yes saves first; cancelling the open dialog afterwards keeps the project, which is now saved, so
// its caption has no mark.
TEST_F(LifecycleTest, CancellingTheOpenDialogAfterYesKeepsTheSavedProjectOpen) {
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    editCaption("Kept");
    m_answers.then(clickButton(QMessageBox::Yes)).then(cancelDialog());
    action("Open1")->trigger();
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss");
    EXPECT_EQ(document().model().form.caption, "Kept");
    EXPECT_EQ(readBytes(path("shop.fss")).toStdString(), document().projectText());
}

// A save that cannot be written must leave the old file, show the system's reason and keep the
// unsaved changes.
TEST_F(LifecycleTest, FailedSaveKeepsTheOldFileShowsTheReasonAndStaysModified) {
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    // A caption of 4000 characters makes the text far larger than the limit below.
    editCaption(std::string(4000, 'x'));
    SeenBox seen;
    m_answers.then(clickOk(seen));
    {
        // While this object lives, the file size limit is only 100 bytes above kShop; the block
        // ends it before the checks read files.
        FileSizeLimit limit(static_cast<rlim_t>(kShop.size() + 100));
        EXPECT_FALSE(window().saveProject());
    }
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // The message names the file in quotes and then the system's error text.
    EXPECT_EQ(seen.text, "Cannot create file \"" + path("shop.fss") + "\". File too large");
    EXPECT_EQ(readBytes(path("shop.fss")), kShop);
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss  *");
    // Only shop.fss remains in the folder after the failed save.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"shop.fss"})) << "no temporary file is left";
}

// Yes in the prompt, then a save failure: after the error box is confirmed, the Close does not go
// on.
TEST_F(LifecycleTest, FailedSaveInThePromptStopsTheOperation) {
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    editCaption(std::string(4000, 'y'));
    SeenBox error;
    // Three dialogs in order: the prompt, answered Yes, then the error box, confirmed with OK.
    m_answers.then(clickButton(QMessageBox::Yes)).then(clickOk(error));
    {
        FileSizeLimit limit(static_cast<rlim_t>(kShop.size() + 100));
        action("Close1")->trigger();
    }
    EXPECT_EQ(error.count, 1);
    EXPECT_TRUE(window().projectOpen());
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(readBytes(path("shop.fss")), kShop);
}

// The Open dialog proposes no name and is in open mode; the chosen file's label is built.
TEST_F(LifecycleTest, OpenDialogAsksForProjectFiles) {
    writeBytes(path("shop.fss"), kShop);
    SeenFileDialog seen;
    m_answers.then(chooseFile(path("shop.fss"), &seen));
    action("Open1")->trigger();
    EXPECT_EQ(seen.nameFilters, QStringList({"Script files (*.fss)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "fss");
    EXPECT_EQ(seen.proposedName, "");
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss");
    EXPECT_EQ(window().projectFileName(), path("shop.fss"));
    ASSERT_EQ(document().model().components.size(), 1u);
    EXPECT_EQ(document().model().components[0].caption, "Garden gnomes");
}

// No prompt comes because shop.fss has no changes; the missing file gives one error box and
// shop.fss stays open.
TEST_F(LifecycleTest, UnreadableFileLeavesTheOpenProjectOpen) {
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    SeenBox seen;
    m_answers.then(clickOk(seen));
    window().openProjectFile(path("missing.fss"));
    EXPECT_EQ(seen.text, "Cannot open file \"" + path("missing.fss") + "\". No such file or directory");
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss");
    EXPECT_EQ(document().model().form.caption, "Shop");
}

// message is the first line of the error text; line counts lines of text from 1 and key is the key
// on that line; componentsBuilt is how many components exist when the error is shown.
struct ReadErrorCase {
    const char* name;
    QByteArray text;
    std::string message;  // then a line naming the file, the line and the key
    int line;
    const char* key;
    std::size_t componentsBuilt;
};

void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }

class OpenWithReadErrorTest : public DesignerAppTest, public ::testing::WithParamInterface<ReadErrorCase> {};

// The error box comes only after what was read has been built, and the project is then treated as
// clean under the broken file's name.
TEST_P(OpenWithReadErrorTest, WhatWasReadIsBuiltThenTheMessageShownAndTheProjectIsClean) {
    const ReadErrorCase& c = GetParam();
    writeBytes(path("broken.fss"), c.text);
    SeenBox seen;
    bool builtWhenShown = false;
    // Checks the state at the moment the box appears, not after it is closed.
    m_answers.then([&](QWidget* modal) {
        builtWhenShown =
            window().designWindow()->isVisible() && document().model().components.size() == c.componentsBuilt;
        clickOk(seen)(modal);
    });
    window().openProjectFile(path("broken.fss"));
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.text, QString::fromStdString(c.message) + "\nIn " + path("broken.fss") +
                             QString(", line %1, key \"%2\".").arg(c.line).arg(c.key));
    EXPECT_TRUE(builtWhenShown);
    EXPECT_EQ(document().model().components.size(), c.componentsBuilt);
    EXPECT_FALSE(document().isModified());
    EXPECT_EQ(caption(), "Formsmith 1.50 - broken.fss");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OpenWithReadErrorTest,
    ::testing::Values(ReadErrorCase{"NotAnInteger",
                                    projectBytes({"control=form", "caption=Broken", "control=edit", "page=-1",
                                                  "name=First", "control=edit", "page=-1", "name=Second", "left=1O"}),
                                    invalidIntegerMessage("1O"), 9, "left", 2},
                      ReadErrorCase{"NoSuchPage",
                                    projectBytes({"control=form", "control=button", "page=-1", "name=Before",
                                                  "control=label", "page=3"}),
                                    listIndexMessage(3), 6, "page", 1}),
    [](const ::testing::TestParamInfo<ReadErrorCase>& param) { return std::string(param.param.name); });

// Each script takes three lines; the first 100 are kept in order and 20 are reported.
TEST_F(LifecycleTest, OnlyTheFirstHundredOfOneHundredTwentyScriptsAreKeptAndOpenSaysSo) {
    QByteArray text = projectBytes({"control=form", "caption=Scripts"});
    // Script names run from S1 to S120.
    for (int i = 1; i <= 120; ++i) text += "control=script\r\nname=S" + QByteArray::number(i) + "\r\nline=Exit\r\n";
    writeBytes(path("scripts.fss"), text);
    SeenBox seen;
    m_answers.then(clickOk(seen));
    window().openProjectFile(path("scripts.fss"));
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.text, "20 scripts were left out (a project holds at most 100).");
    const auto& scripts = document().model().scripts;
    ASSERT_EQ(scripts.size(), 100u);
    EXPECT_EQ(scripts.front().name, "S1");
    EXPECT_EQ(scripts.back().name, "S100");
    // The next save keeps only these: the project shows that it differs from its file.
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(caption(), "Formsmith 1.50 - scripts.fss  *");
}

TEST_F(LifecycleTest, ComponentsOutsideThePagesOfAPagedFormGoOnTheFirstPage) {
    // Drawn over the tab bar, such a label could be neither seen nor reached.
    writeBytes(path("paged.fss"),
               projectBytes({"control=form", "page=One", "page=Two", "control=button", "page=1", "control=label",
                             "Page=-1", "left=9", "caption=over the tabs", "control=edit", "page=-4"}));
    SeenBox seen;
    m_answers.then(clickOk(seen));
    window().openProjectFile(path("paged.fss"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.text, "2 components outside the pages were put on the first page (the first in line 7).");
    const auto& components = document().model().components;
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].page, 1);
    EXPECT_EQ(components[1].page, 0);
    EXPECT_EQ(components[1].left, 9);
    EXPECT_EQ(components[1].caption, "over the tabs");
    EXPECT_EQ(components[2].page, 0);
    EXPECT_TRUE(document().isModified());
}

// 257 labels against a table of 256: one is left out, and the message uses the singular.
TEST_F(LifecycleTest, ComponentsPastTheTableAreCountedOneByOne) {
    QByteArray text = projectBytes({"control=form"});
    for (int i = 1; i <= 257; ++i) text += "control=label\r\npage=-1\r\n";
    writeBytes(path("labels.fss"), text);
    SeenBox seen;
    m_answers.then(clickOk(seen));
    window().openProjectFile(path("labels.fss"));
    EXPECT_EQ(seen.text, "1 component was left out (a project holds at most 256).");
    EXPECT_EQ(document().model().components.size(), 256u);
    EXPECT_TRUE(document().isModified());
}

// What Open refuses, leaving the open project exactly as it was.
struct RefusedCase {
    const char* name;
    // Returns false when the file cannot be made here, which makes the test skip.
    std::function<bool(const QString& file)> make;  // false: cannot be made here
    QString (*message)(const QString& file);
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// The message ends in a period.
QString notAProject(const QString& file) { return file + " is not a project file."; }
// This message has no period at the end.
QString notRegular(const QString& file) { return file + " is not a regular file"; }

// Captures the bytes by value, so the lambda keeps its own copy after the case list is built.
std::function<bool(const QString&)> withBytes(const QByteArray& bytes) {
    return [bytes](const QString& file) {
        writeBytes(file, bytes);
        return true;
    };
}

class OpenRefusedTest : public DesignerAppTest, public ::testing::WithParamInterface<RefusedCase> {};

// A changed project is open; the No answer leaves shop.fss unsaved, and then Open refuses the
// file.
TEST_P(OpenRefusedTest, SaysWhyAndKeepsTheOpenProject) {
    const RefusedCase& c = GetParam();
    writeBytes(path("shop.fss"), kShop);
    window().openProjectFile(path("shop.fss"));
    editCaption("Unsaved change");
    const QString file = path("input.fss");
    // Only the device case returns false, when making device nodes is not permitted.
    if (!c.make(file)) GTEST_SKIP() << "needs the privilege to make device nodes";
    QFileInfo before(file);
    // Kept so the end of the test can show that Open wrote nothing to the input.
    const qint64 sizeBefore = before.size();

    SeenBox prompt;
    SeenBox seen;
    // The save prompt comes before the file is checked, then one critical box.
    m_answers.then(clickButton(QMessageBox::No, &prompt)).then(clickOk(seen));
    window().openProjectFile(file);
    EXPECT_EQ(prompt.count, 1);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.text, c.message(file));
    EXPECT_EQ(window().projectFileName(), path("shop.fss"));
    EXPECT_EQ(document().model().form.caption, "Unsaved change");
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(caption(), "Formsmith 1.50 - shop.fss  *");
    EXPECT_EQ(readBytes(path("shop.fss")), kShop);
    EXPECT_EQ(QFileInfo(file).size(), sizeBefore) << "nothing was written";
}

// 4096 bytes, each from a formula with values 0 to 250: i=0 gives 7 and i=1 gives 138.
QByteArray pseudoRandomBytes() {
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
    return bytes;
}

// Five contents refused as not a project, three kinds of non-regular file, and one file over the
// size limit. The UTF-16 literal is split after "\xFE" so that the c is not read as a hex digit;
// its 26 bytes are 2 for the mark and 2 for each of the 12 characters.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefusedTest,
    ::testing::Values(
        RefusedCase{"Empty", withBytes(""), notAProject},
        RefusedCase{"PlainText", withBytes("Two gnomes, please.\n"), notAProject},
        RefusedCase{"EncryptedOrder", withBytes("-----Begin Encrypted Block-----\r\n0A1B2C\r\n"), notAProject},
        RefusedCase{"RandomBytes", withBytes(pseudoRandomBytes()), notAProject},
        RefusedCase{"Utf16",
                    withBytes(QByteArray("\xFF\xFE"
                                         "c\0o\0n\0t\0r\0o\0l\0=\0f\0o\0r\0m\0",
                                         26)),
                    notAProject},
        RefusedCase{"Folder", [](const QString& file) { return QDir().mkdir(file); }, notRegular},
        RefusedCase{"Fifo",
                    [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; },
                    notRegular},
        RefusedCase{"Device",
                    [](const QString& file) {
                        // Creating a character device needs privilege; failure returns false and
                        // the case skips.
                        return ::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
                    },
                    notRegular},
        RefusedCase{"TooLarge",
                    [](const QString& file) {
                        // Starts with a valid first line, so only its size can be the reason for
                        // the refusal.
                        QFile huge(file);
                        // The resize makes the file (64 << 20) + 1 = 67108865 bytes.
                        return huge.open(QIODevice::WriteOnly) && huge.write("control=form\r\n") > 0 &&
                               huge.resize((qint64{64} << 20) + 1);
                    },
                    [](const QString& file) { return file + " is too large to be a project"; }}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// The literal is split after the mark so the c is not read as a hex digit; the explicit 57 is 3 +
// 14 + 15 + 13 + 12 and keeps the NUL.
TEST_F(LifecycleTest, ByteOrderMarkAndNulBytesOpenAndSaveWhole) {
    // An editor's byte-order mark before the first line; a NUL inside a
    // caption that once ended the reading there.
    const QByteArray text(
        "\xEF\xBB\xBF"
        "control=form\r\ncaption=Te\0st\r\ntabwidth=90\r\npage=First\r\n",
        57);
    writeBytes(path("odd.fss"), text);
    window().openProjectFile(path("odd.fss"));
    // A five-byte string, so the NUL and the "st" after it are compared too.
    EXPECT_EQ(document().model().form.caption, std::string("Te\0st", 5));
    EXPECT_EQ(document().model().form.tabWidth, 90);
    EXPECT_EQ(document().model().pages, std::vector<std::string>{"First"});
    EXPECT_FALSE(document().isModified());
    editCaption(document().model().form.caption + "!");
    ASSERT_TRUE(window().saveProject());
    const QByteArray saved = readBytes(path("odd.fss"));
    // The saved file starts with the first line, without the byte-order mark.
    EXPECT_TRUE(saved.startsWith("control=form\r\n"));
    // 16 bytes, the NUL included, so the caption is written whole.
    EXPECT_TRUE(saved.contains(QByteArray("caption=Te\0st!\r\n", 16)));
    EXPECT_TRUE(saved.contains("page=First\r\n"));
}

// The second save must write exactly the bytes of the first.
TEST_F(LifecycleTest, SavedReopenedAndSavedAgainGivesTheSameBytes) {
    // Written by hand with keys in capitals, defaults left out and a caption
    // holding "=", the first save normalises; from then on it is stable.
    writeBytes(path("hand.fss"),
               projectBytes({"junk before the first block", "CONTROL=Form", "WIDTH=500", "caption=a=b", "control=label",
                             "page=-1", "left=8", "control=radiogroup", "page=-1", "line=One", "control=spinedit",
                             "page=-1", "maxvalue=5", "value=9"}));
    window().openProjectFile(path("hand.fss"));
    EXPECT_EQ(document().model().form.caption, "a=b");
    ASSERT_TRUE(window().saveProject());
    // The first save's normalised bytes, which the later save must repeat.
    const QByteArray first = readBytes(path("hand.fss"));
    action("Close1")->trigger();
    window().openProjectFile(path("hand.fss"));
    ASSERT_TRUE(window().saveProject());
    EXPECT_EQ(readBytes(path("hand.fss")), first);
}

// Places six components with the mouse and checks that save, reopen and save again give the same
// bytes.
TEST_F(LifecycleTest, FormPlacedFromScratchSurvivesSaveReopenSaveByteForByte) {
    window().newProject();
    auto* surface = window().designWindow();
    auto place = [&](const char* button, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        // Clicks the kind's button only when it is not checked, since clicking a checked button
        // would release it.
        if (!window().findChild<QToolButton*>(button)->isChecked())
            QTest::mouseClick(window().findChild<QToolButton*>(button), Qt::LeftButton);
        QTest::mouseClick(surface, Qt::LeftButton, modifiers, at);
    };
    place("LabelBtn", QPoint(13, 21));
    // A Shift click keeps the edit kind chosen, so the next edit is placed without clicking the
    // button again.
    place("EditBtn", QPoint(100, 20), Qt::ShiftModifier);
    place("EditBtn", QPoint(100, 60));
    place("RadioGroupBtn", QPoint(20, 100));
    place("SpinEditBtn", QPoint(250, 100));
    place("CheckBoxBtn", QPoint(250, 150));
    // A label, two edits, a radio group, a spin edit and a check box.
    ASSERT_EQ(document().model().components.size(), 6u);
    EXPECT_EQ(window().componentTool(), 0) << "a plain click releases the kind";
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");

    m_answers.then(chooseFile(path("scratch.fss")));
    ASSERT_TRUE(window().saveProjectAs());
    const QByteArray first = readBytes(path("scratch.fss"));
    // The second edit got the name Edit2.
    EXPECT_TRUE(first.contains("name=Edit2\r\n"));
    EXPECT_TRUE(first.contains("control=radiogroup\r\n"));
    action("Close1")->trigger();
    window().openProjectFile(path("scratch.fss"));
    EXPECT_EQ(document().model().components.size(), 6u);
    EXPECT_FALSE(document().isModified());
    ASSERT_TRUE(window().saveProject());
    // Reopening and saving unchanged gives back the first file exactly.
    EXPECT_EQ(readBytes(path("scratch.fss")), first);
}

}  // namespace
}  // namespace formsmith::test
