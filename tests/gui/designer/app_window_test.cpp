// The main window's strip: menus with their items, shortcuts and help
// context numbers, the tool bar's hints, the component kind group kept in
// step with the Component menu, the Undo and Redo items, and its place.
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>

#include "apps/designer/app/help_viewer.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/surface/design_window.h"
#include "apps/designer/surface/drag_handle.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/gui/keygen/key_press_helpers.h"

namespace formsmith::test {
namespace {

using AppWindowTest = DesignerAppTest;

// Flattens a menu into its item texts in order, with "-" for each separator, so a whole menu can
// be compared with one expected list.
QStringList itemTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* item : menu->actions()) texts << (item->isSeparator() ? "-" : item->text());
    return texts;
}

// Checks the menu bar's titles, then each named menu's title, its integer "helpContext" property
// and its item texts, in order.
TEST_F(AppWindowTest, MenusCarryTheirItemsAndHelpContextNumbers) {
    struct MenuCase {
        const char* objectName;
        QString title;
        int helpContext;
        QStringList items;
    };
    // Each row is found by object name with findChild, which searches all of the window's
    // descendants, so PageMenu1 is reached although the bar below lists no Page title.
    const MenuCase cases[] = {
        {"File1",
         "&File",
         300,
         {"&New", "&Open", "&Save", "Save &as", "&Close", "-", "Create public &key", "-", "E&xit"}},
        {"Edit2", "&Edit", 0, {"Undo", "Redo"}},
        {"Component1",
         "&Component",
         400,
         {"&Label", "&Edit", "&Memo", "&Button", "&CheckBox", "L&istBox", "C&omboBox", "&RadioGroup", "&SpinEdit", "-",
          "&Delete"}},
        {"Project1",
         "&Project",
         500,
         {"&Form caption...", "&Startup script...", "E&xit script...", "&Decimal separator...", "&Page", "&Compile",
          "Compile &portable...", "&Run", "Script &editor...", "Snap to &grid"}},
        {"PageMenu1",
         "&Page",
         0,
         {"&Add new page...", "&Delete current page", "&Move current page", "&Change page caption...", "&Tab width...",
          "OnChange &script..."}},
        {"View1", "&View", 550, {"&Properties"}},
        {"Help1", "&Help", 600, {"&Contents", "&About"}},
    };
    // The bar must show exactly these six titles in this order.
    QStringList barTitles;
    for (const QAction* top : window().menuBar()->actions()) barTitles << top->text();
    EXPECT_EQ(barTitles, QStringList({"&File", "&Edit", "&Component", "&Project", "&View", "&Help"}));
    for (const MenuCase& c : cases) {
        // SCOPED_TRACE labels any failure inside this round with the menu's object name.
        SCOPED_TRACE(c.objectName);
        auto* menu = window().findChild<QMenu*>(c.objectName);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), c.title);
        // toInt gives 0 when the property is unset, so a 0 row passes for an explicit 0 and also
        // for no property at all.
        EXPECT_EQ(menu->property("helpContext").toInt(), c.helpContext);
        EXPECT_EQ(itemTexts(menu), c.items);
    }
}

// Besides Contents, Undo and Redo, this also checks that Snap to grid starts checked and that
// Properties is checkable on F11. Redo's shortcuts() is compared as a whole list, so it must hold
// exactly both sequences, with Ctrl+Shift+Z first.
TEST_F(AppWindowTest, ShortcutsOfContentsUndoAndRedo) {
    EXPECT_EQ(action("Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(action("Undo1")->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    EXPECT_EQ(action("Redo1")->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                                 QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    EXPECT_TRUE(action("Snaptogrid1")->isChecked());
    EXPECT_EQ(action("Properties1")->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_TRUE(action("Properties1")->isCheckable());
}

// The three lists are parallel: index i gives a button's object name, its tooltip and the name a
// screen reader hears.
TEST_F(AppWindowTest, ToolButtonsCarryTheirHintsInOrder) {
    const QStringList names = {"NewBtn",        "OpenBtn",     "SaveBtn",     "LabelBtn",   "EditBtn",
                               "MemoBtn",       "ButtonBtn",   "CheckBoxBtn", "ListBoxBtn", "ComboBoxBtn",
                               "RadioGroupBtn", "SpinEditBtn", "RunBtn",      "ScriptEdBtn"};
    const QStringList hints = {"File/New",   "File/Open", "File/Save",   "Label",        "Edit",
                               "Memo",       "Button",    "CheckBox",    "ListBox",      "ComboBox",
                               "RadioGroup", "SpinEdit",  "Run project", "Script Editor"};
    const QStringList spoken = {"New project",      "Open project",      "Save project",        "Place a label",
                                "Place an edit",    "Place a memo",      "Place a button",      "Place a check box",
                                "Place a list box", "Place a combo box", "Place a radio group", "Place a spin edit",
                                "Run project",      "Script editor"};
    // Starting at -1 lets the first button sit at x=0; each later button must lie strictly right
    // of the one before, so the names list also fixes the visual order.
    int lastX = -1;
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        auto* button = window().findChild<QToolButton*>(names[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), hints[i]);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), spoken[i]) << "a screen reader's name for the glyph";
        // Every button here must be exactly 29 by 29 pixels.
        EXPECT_EQ(button->size(), QSize(29, 29));
        // mapTo gives the button's origin in window coordinates, so buttons in different tool bars
        // are compared on one axis.
        EXPECT_GT(button->mapTo(&window(), QPoint(0, 0)).x(), lastX) << "left to right";
        lastX = button->mapTo(&window(), QPoint(0, 0)).x();
    }
}

// The kind buttons and the Component menu items act as one exclusive group that may also have
// nothing chosen. Each step drives one side, then checks both sides and the tool number held by
// the main window and by the design window.
TEST_F(AppWindowTest, KindButtonsAllowAllUpAndFollowTheMenu) {
    auto button = [&](const char* name) { return window().findChild<QToolButton*>(name); };
    // Collects the names of the kind buttons that are down, in the fixed order given, for
    // comparison with a one-name or empty list.
    auto downButtons = [&] {
        QStringList down;
        for (const char* name : {"LabelBtn", "EditBtn", "MemoBtn", "ButtonBtn", "CheckBoxBtn", "ListBoxBtn",
                                 "ComboBoxBtn", "RadioGroupBtn", "SpinEditBtn"})
            if (button(name)->isChecked()) down << name;
        return down;
    };
    // Same as downButtons but for the checked Component menu items.
    auto checkedItems = [&] {
        QStringList checked;
        for (const char* name :
             {"Label1", "Edit1", "Memo1", "Button1", "CheckBox1", "ListBox1", "ComboBox1", "RadioGroup1", "SpinEdit1"})
            if (action(name)->isChecked()) checked << name;
        return checked;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int tool;
        QStringList down;
        QStringList checked;
    };
    // Tool numbers follow the menu order from 1: Label 1, Edit 2, Memo 3, SpinEdit 9, and 0 means
    // none. Choosing the current kind again releases it, for example Memo clicked twice goes 3
    // then 0. The last step emits the design window's componentToolReleased with 2 while Edit is
    // chosen, and expects tool 0 with nothing down or checked.
    const Step steps[] = {
        {"click Label", [&] { QTest::mouseClick(button("LabelBtn"), Qt::LeftButton); }, 1, {"LabelBtn"}, {"Label1"}},
        {"click Memo", [&] { QTest::mouseClick(button("MemoBtn"), Qt::LeftButton); }, 3, {"MemoBtn"}, {"Memo1"}},
        {"click Memo again", [&] { QTest::mouseClick(button("MemoBtn"), Qt::LeftButton); }, 0, {}, {}},
        {"menu SpinEdit", [&] { action("SpinEdit1")->trigger(); }, 9, {"SpinEditBtn"}, {"SpinEdit1"}},
        {"menu Label", [&] { action("Label1")->trigger(); }, 1, {"LabelBtn"}, {"Label1"}},
        {"menu Label again", [&] { action("Label1")->trigger(); }, 0, {}, {}},
        {"menu Edit", [&] { action("Edit1")->trigger(); }, 2, {"EditBtn"}, {"Edit1"}},
        {"placed without Shift", [&] { emit window().designWindow()->componentToolReleased(2); }, 0, {}, {}},
    };
    // The steps run in order on one window, so each starts from the state the previous step left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Both windows are checked, so every change must also reach the design window's tool
        // number.
        EXPECT_EQ(window().componentTool(), step.tool);
        EXPECT_EQ(window().designWindow()->componentTool(), step.tool);
        EXPECT_EQ(downButtons(), step.down);
        EXPECT_EQ(checkedItems(), step.checked);
    }
}

// On a new project Undo starts disabled. One caption edit enables it and names the command in its
// text, and the title gains a trailing "  *" that goes away when undo returns to the clean state.
TEST_F(AppWindowTest, UndoAndRedoItemsNameTheCommandAndFollowTheCleanState) {
    window().newProject();
    EXPECT_FALSE(action("Undo1")->isEnabled());
    editCaption("Summer");
    EXPECT_EQ(action("Undo1")->text(), "Undo Set Form Caption");
    EXPECT_TRUE(action("Undo1")->isEnabled());
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
    // Activation is set before the key clicks so the shortcuts fire on the window; it is set again
    // before the last pair.
    QApplication::setActiveWindow(&window());
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
    // After undo the caption is back to the new project's default.
    EXPECT_EQ(document().model().form.caption, "Your Caption Here");
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss");
    EXPECT_EQ(action("Redo1")->text(), "Redo Set Form Caption");
    // Ctrl+Y is the second Redo shortcut; redoing brings back both the caption and the modified
    // mark.
    QTest::keyClick(&window(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(document().model().form.caption, "Summer");
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
    QApplication::setActiveWindow(&window());
    // Undo followed by Ctrl+Shift+Z leaves the caption at "Summer", so the first Redo shortcut
    // works as well.
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document().model().form.caption, "Summer");
}

// The strip's top-left must equal the screen geometry's top-left and its width the screen's width.
// The status label must show the design window's statusTextChanged text unchanged, leading and
// doubled spaces included.
TEST_F(AppWindowTest, StripLiesAcrossTheTopOfTheScreen) {
    const QRect screen = window().screen()->geometry();
    EXPECT_EQ(window().pos(), screen.topLeft());
    EXPECT_EQ(window().width(), screen.width());
    auto* status = window().findChild<QLabel*>("StatusLine");
    ASSERT_NE(status, nullptr);
    emit window().designWindow()->statusTextChanged(" x=5  y=7");
    EXPECT_EQ(status->text(), " x=5  y=7");
}

// All eleven project items are disabled with no project and enabled after newProject, while the
// Script editor item and its tool button stay disabled even with a project open.
TEST_F(AppWindowTest, ProjectItemsFollowTheOpenProjectAndTheScriptEditorWaits) {
    const char* const projectItems[] = {"Title1",    "Startupscript1",     "Exitscript1",        "Decimalseparator1",
                                        "Page1",     "Addnewpage1",        "Deletecurrentpage1", "Movecurrentpage1",
                                        "Tabwidth1", "Changepagecaption1", "OnChangescript1"};
    for (const char* name : projectItems) EXPECT_FALSE(action(name)->isEnabled()) << name;
    window().newProject();
    for (const char* name : projectItems) EXPECT_TRUE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(action("Scripteditor1")->isEnabled());
    EXPECT_FALSE(window().findChild<QToolButton*>("ScriptEdBtn")->isEnabled());
}

// The help folder names a path in the temporary folder that nothing creates, so Contents finds no
// index.html. The recorded box must be a critical error naming the full path, and no help viewer
// is made.
TEST_F(AppWindowTest, ContentsWithoutTheHelpPagesSaysSo) {
    window().setHelpFolder(path("help"));
    SeenBox seen;
    // The answer is queued before the trigger because the box opens during the trigger call.
    m_answers.then(clickOk(seen));
    action("Contents1")->trigger();
    EXPECT_EQ(seen.text, "Unable to open " + path("help/index.html"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(window().helpViewer(), nullptr);
}

// Snap to grid starts on, and each trigger of its item flips the design window's setting.
TEST_F(AppWindowTest, SnapToGridAndDeleteReachTheDesignWindow) {
    window().newProject();
    EXPECT_TRUE(window().designWindow()->snapToGrid());
    action("Snaptogrid1")->trigger();
    EXPECT_FALSE(window().designWindow()->snapToGrid());
    action("Snaptogrid1")->trigger();
    EXPECT_TRUE(window().designWindow()->snapToGrid());

    // With Label chosen, a click at (13,21) places one component whose left edge ends at 16 rather
    // than 13, because snapping is on.
    action("Label1")->trigger();
    QTest::mouseClick(window().designWindow(), Qt::LeftButton, {}, QPoint(13, 21));
    ASSERT_EQ(document().model().components.size(), 1u);
    EXPECT_EQ(document().model().components[0].left, 16);
    // Only the "Undo " prefix is checked, so the placing command's name is left open.
    EXPECT_EQ(action("Undo1")->text().left(5), "Undo ");
    SeenBox question;
    // Delete asks a question first; Yes removes the component and leaves the project marked
    // modified.
    m_answers.then(clickButton(QMessageBox::Yes, &question));
    action("Delete1")->trigger();
    EXPECT_EQ(question.text, "Delete selected component?");
    EXPECT_TRUE(document().model().components.empty());
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
}

// First run: size 512, the twenty key presses, the existing key file, then No to the replace
// question and a cancel for the dialog that follows. The dialog must be titled "Save as" and
// marked as confirming overwrite, exactly one question box appears, and the file keeps its old
// bytes.
TEST_F(AppWindowTest, CreatePublicKeyAsksBeforeReplacingAKeyFile) {
    const QString keyPath = path("merchant.fsk");
    writeBytes(keyPath, "old key");
    SeenFileDialog seen;
    SeenBox question;
    m_answers.then(chooseKeySize(512)).then(pressTwentyKeys()).then(chooseFile(keyPath, &seen));
    // Answers are used in the order queued; after No, the next dialog is cancelled.
    m_answers.then(clickButton(QMessageBox::No, &question)).then(cancelDialog());
    action("Createpublickey1")->trigger();
    EXPECT_TRUE(seen.confirmsOverwrite);
    EXPECT_EQ(seen.title, "Save as");
    EXPECT_EQ(question.count, 1);
    EXPECT_EQ(readBytes(keyPath), "old key");

    // Second run, with chooseKeySize(0): Yes replaces the file, which then starts with the header
    // shown. TearDown fails if any queued answer is left unused, so each chain must match the
    // dialogs exactly.
    m_answers.then(chooseKeySize(0)).then(pressTwentyKeys()).then(chooseFile(keyPath));
    m_answers.then(clickButton(QMessageBox::Yes));
    action("Createpublickey1")->trigger();
    EXPECT_TRUE(readBytes(keyPath).startsWith("Version=FS12\r\nPrivateKey="));
}

// Shared by the two shortcut tests; its order matches the expected shortcut list in the first one.
const char* const kFileItems[] = {"New1", "Open1", "Save1", "Saveas1", "Close1", "Exit1"};

// Each File item must have the listed portable shortcut and also be in the design window's
// actions. Then every shortcut of every action under the window must belong to only one action.
TEST_F(AppWindowTest, FileItemsCarryTheUsualShortcutsAndNoShortcutIsTakenTwice) {
    const QStringList expected = {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+W", "Ctrl+Q"};
    for (std::size_t i = 0; i < std::size(kFileItems); ++i) {
        SCOPED_TRACE(kFileItems[i]);
        QAction* item = action(kFileItems[i]);
        // The size_t index is cast to qsizetype to index the QStringList.
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), expected[static_cast<qsizetype>(i)]);
        EXPECT_TRUE(window().designWindow()->actions().contains(item)) << "works in the design window too";
    }
    // Maps each portable shortcut text to the first action that claimed it; a second claimant
    // fails with both names.
    QHash<QString, QString> owners;
    for (const QAction* item : window().findChildren<QAction*>()) {
        for (const QKeySequence& keys : item->shortcuts()) {
            const QString text = keys.toString(QKeySequence::PortableText);
            EXPECT_FALSE(owners.contains(text)) << text.toStdString() << ": " << owners.value(text).toStdString()
                                                << " and " << item->objectName().toStdString();
            owners.insert(text, item->objectName());
        }
    }
    // Ctrl+Z must end up owned by Undo1.
    EXPECT_EQ(owners.value("Ctrl+Z"), "Undo1");
}

// Each press sends a File shortcut to the strip or the design window and checks that only the
// matching item fired. The order matters: Close closes the project, so New is sent to the strip,
// and Exit is pressed in the design window, which must be visible again by then.
TEST_F(AppWindowTest, FileShortcutsWorkInTheStripAndInTheDesignWindow) {
    writeBytes(path("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    window().openProjectFile(path("shop.fss"));
    struct Press {
        const char* item;
        QKeySequence keys;
        bool inDesignWindow;
        ModalAnswerer::Answer answer;  // for the dialog it opens
    };
    const Press presses[] = {
        {"Save1", QKeySequence(Qt::CTRL | Qt::Key_S), true, nullptr},
        {"Saveas1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true, cancelDialog()},
        {"Open1", QKeySequence(Qt::CTRL | Qt::Key_O), false, cancelDialog()},
        {"Close1", QKeySequence(Qt::CTRL | Qt::Key_W), true, nullptr},
        {"New1", QKeySequence(Qt::CTRL | Qt::Key_N), false, nullptr},
        {"Exit1", QKeySequence(Qt::CTRL | Qt::Key_Q), true, nullptr},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.item);
        // Fresh spies for each press make every count start at zero.
        std::map<QString, std::unique_ptr<QSignalSpy>> spies;
        for (const char* name : kFileItems)
            spies[name] = std::make_unique<QSignalSpy>(action(name), &QAction::triggered);
        // A press whose item opens no dialog queues no answer. An unexpected dialog would show up
        // in the list TearDown checks.
        if (press.answer) m_answers.then(press.answer);
        QWidget* target = press.inDesignWindow ? static_cast<QWidget*>(window().designWindow()) : &window();
        ASSERT_TRUE(target->isVisible());
        QApplication::setActiveWindow(target);
        // Only the first combination of each sequence is sent, since every shortcut here is a
        // single key with modifiers.
        const QKeyCombination keys = press.keys[0];
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
        // The bool from the name comparison becomes 1 or 0, so the matching item must fire exactly
        // once and the others never.
        for (const char* name : kFileItems) EXPECT_EQ(spies[name]->count(), name == QString(press.item)) << name;
    }
    // Exit is the last press. SetUp turned off quitting when the last window closes, so the test
    // program goes on after the strip hides.
    EXPECT_FALSE(window().isVisible()) << "Exit closed the designer";
}

// For each of New, Open and Close, Memo (tool 3) is chosen first. The command must then release it
// in both windows, on the button and on the menu item.
TEST_F(AppWindowTest, NewOpenAndCloseReleaseTheChosenKind) {
    writeBytes(path("shop.fss"), "control=form\r\ncaption=Shop\r\n");
    struct Command {
        const char* what;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"New", [&] { action("New1")->trigger(); }},
        {"Open",
         [&] {
             // Open shows a file dialog, answered with shop.fss.
             m_answers.then(chooseFile(path("shop.fss")));
             action("Open1")->trigger();
         }},
        {"Close", [&] { action("Close1")->trigger(); }},
    };
    window().newProject();
    for (const Command& command : commands) {
        SCOPED_TRACE(command.what);
        // Close in the previous round leaves no project, so a new one is made only when needed;
        // each command then starts with a project open.
        if (!window().projectOpen()) window().newProject();
        QTest::mouseClick(window().findChild<QToolButton*>("MemoBtn"), Qt::LeftButton);
        ASSERT_EQ(window().componentTool(), 3);
        command.run();
        EXPECT_EQ(window().componentTool(), 0);
        EXPECT_EQ(window().designWindow()->componentTool(), 0);
        EXPECT_FALSE(window().findChild<QToolButton*>("MemoBtn")->isChecked());
        EXPECT_FALSE(action("Memo1")->isChecked());
    }
    // Close runs last, so the loop ends with no project open.
    EXPECT_FALSE(window().projectOpen());
}

// Opens a project of a form and two controls in three ways. Each time nothing may be selected
// after opening, even after the design window is activated and takes focus. Clicking control 2
// must then select it and show the move handle.
TEST_F(AppWindowTest, AfterOpenNothingIsSelectedEvenWhenTheDesignWindowIsActivated) {
    const QByteArray project =
        "control=form\r\nwidth=400\r\nheight=300\r\ncaption=Shop\r\n"
        "control=edit\r\npage=-1\r\nname=Qty\r\nleft=16\r\ntop=16\r\nwidth=80\r\nheight=21\r\n"
        "control=button\r\npage=-1\r\nname=Buy\r\nleft=16\r\ntop=48\r\nwidth=80\r\nheight=25\r\n";
    // Two files with the same content let each round open a different file from the one already
    // open.
    writeBytes(path("shop.fss"), project);
    writeBytes(path("other.fss"), project);
    struct Way {
        const char* what;
        std::function<void(const QString&)> open;
    };
    const Way ways[] = {
        {"File/Open",
         [&](const QString& file) {
             m_answers.then(chooseFile(file));
             action("Open1")->trigger();
         }},
        {"the command line", [&](const QString& file) { window().openProjectFile(file); }},
        {"a later start",
         [&](const QString& file) {
             // The file is passed second in the argument list, after "-".
             window().activateFromOtherStart({"-", file});
         }},
    };
    DesignWindow* design = window().designWindow();
    QString file = path("other.fss");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Alternates files; starting from other.fss, the rounds open shop, other, shop.
        file = file == path("shop.fss") ? path("other.fss") : path("shop.fss");
        // The strip is the active window while the project opens, as after a menu command.
        QApplication::setActiveWindow(&window());
        way.open(file);
        ASSERT_EQ(window().projectFileName(), file);
        EXPECT_EQ(document().selected(), 0);
        // The window manager activates the design window afterwards.
        design->activateWindow();
        // Waits until the design window is reported active, then handles pending events so any
        // reaction to the activation has run before the checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(design));
        QCoreApplication::processEvents();
        EXPECT_EQ(document().selected(), 0);
        // A hidden Move handle shows that no selection is drawn, not only that the document's
        // index is 0.
        EXPECT_FALSE(design->handle(Handle::Move)->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), design);
        // Selecting a control still works, and the next open clears it.
        QTest::mouseClick(design->control(2), Qt::LeftButton);
        EXPECT_EQ(document().selected(), 2);
        EXPECT_TRUE(design->handle(Handle::Move)->isVisible());
    }
}

// For a new project and for forms wider and taller than the screen, the design frame must start
// below the strip's frame and inside the available area. The help viewer must then fit inside the
// available area each time it is shown.
TEST_F(AppWindowTest, DesignWindowOpensBelowTheStripAndTheHelpViewerWhollyOnTheScreen) {
    const QRect available = window().screen()->availableGeometry();
    writeBytes(path("wide.fss"), "control=form\r\nwidth=3000\r\nheight=200\r\ncaption=Wide\r\n");
    writeBytes(path("tall.fss"), "control=form\r\nwidth=300\r\nheight=760\r\ncaption=Tall\r\n");
    for (const QString& file : {QString(), path("wide.fss"), path("tall.fss")}) {
        SCOPED_TRACE(file.toStdString());
        // A form larger than the screen is shown at the screen's size, which
        // marks it modified: the next Open or Close asks to save it.
        if (window().document()->isModified()) m_answers.then(clickButton(QMessageBox::No));
        if (file.isEmpty())
            window().newProject();
        else
            window().openProjectFile(file);
        const QRect design = window().designWindow()->frameGeometry();
        // Strictly greater: the design frame's top lies below the strip frame's bottom row.
        EXPECT_GT(design.top(), window().frameGeometry().bottom()) << "the tool bar stays visible";
        EXPECT_GE(design.left(), available.left());
        EXPECT_GE(design.top(), available.top());
    }
    // The last form opened may still be marked modified, so its save prompt is answered No before
    // closing.
    if (window().document()->isModified()) m_answers.then(clickButton(QMessageBox::No));
    window().closeProject();

    // FORMSMITH_BIN_DIR is a compile-time string joined with "/help", so these help pages exist,
    // unlike the missing folder in the earlier test.
    window().setHelpFolder(QString::fromUtf8(FORMSMITH_BIN_DIR "/help"));
    // Shown again after it was closed where the screen no longer holds it (a smaller screen, say).
    for (const char* when : {"first shown", "shown again"}) {
        SCOPED_TRACE(when);
        action("Contents1")->trigger();
        designer::HelpViewer* viewer = window().helpViewer();
        ASSERT_NE(viewer, nullptr);
        const QRect frame = viewer->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GT(frame.top(), window().frameGeometry().bottom()) << "the screen has room below the strip";
        viewer->close();
        // After closing, the viewer is moved so only 100 pixels of room are left before the
        // bottom-right edge. Showing it again in the next round must bring it back wholly inside
        // the available area.
        viewer->move(available.right() - 100, available.bottom() - 100);
    }
}

}  // namespace
}  // namespace formsmith::test
