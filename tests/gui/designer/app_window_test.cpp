// The main window's strip: menus with their items, shortcuts and help
// context numbers, the tool bar's hints, the component kind group kept in
// step with the Component menu, the Undo and Redo items, and its place.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "apps/designer/surface/design_window.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/gui/keygen/key_press_helpers.h"

namespace formsmith::test {
namespace {

using AppWindowTest = DesignerAppTest;

QStringList itemTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* item : menu->actions()) texts << (item->isSeparator() ? "-" : item->text());
    return texts;
}

TEST_F(AppWindowTest, MenusCarryTheirItemsAndHelpContextNumbers) {
    struct MenuCase {
        const char* objectName;
        QString title;
        int helpContext;
        QStringList items;
    };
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
        {"Help1", "&Help", 600, {"&Contents", "&About"}},
    };
    QStringList barTitles;
    for (const QAction* top : window().menuBar()->actions()) barTitles << top->text();
    EXPECT_EQ(barTitles, QStringList({"&File", "&Edit", "&Component", "&Project", "&Help"}));
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.objectName);
        auto* menu = window().findChild<QMenu*>(c.objectName);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), c.title);
        EXPECT_EQ(menu->property("helpContext").toInt(), c.helpContext);
        EXPECT_EQ(itemTexts(menu), c.items);
    }
}

TEST_F(AppWindowTest, ShortcutsOfContentsUndoAndRedo) {
    EXPECT_EQ(action("Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(action("Undo1")->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    EXPECT_EQ(action("Redo1")->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                                 QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    EXPECT_TRUE(action("Snaptogrid1")->isChecked());
}

TEST_F(AppWindowTest, ToolButtonsCarryTheirHintsInOrder) {
    const QStringList names = {"NewBtn",        "OpenBtn",     "SaveBtn",     "LabelBtn",   "EditBtn",
                               "MemoBtn",       "ButtonBtn",   "CheckBoxBtn", "ListBoxBtn", "ComboBoxBtn",
                               "RadioGroupBtn", "SpinEditBtn", "RunBtn",      "ScriptEdBtn"};
    const QStringList hints = {"File/New",   "File/Open", "File/Save",   "Label",        "Edit",
                               "Memo",       "Button",    "CheckBox",    "ListBox",      "ComboBox",
                               "RadioGroup", "SpinEdit",  "Run project", "Script Editor"};
    int lastX = -1;
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        auto* button = window().findChild<QToolButton*>(names[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), hints[i]);
        EXPECT_EQ(button->size(), QSize(29, 29));
        EXPECT_GT(button->mapTo(&window(), QPoint(0, 0)).x(), lastX) << "left to right";
        lastX = button->mapTo(&window(), QPoint(0, 0)).x();
    }
}

TEST_F(AppWindowTest, KindButtonsAllowAllUpAndFollowTheMenu) {
    auto button = [&](const char* name) { return window().findChild<QToolButton*>(name); };
    auto downButtons = [&] {
        QStringList down;
        for (const char* name : {"LabelBtn", "EditBtn", "MemoBtn", "ButtonBtn", "CheckBoxBtn", "ListBoxBtn",
                                 "ComboBoxBtn", "RadioGroupBtn", "SpinEditBtn"})
            if (button(name)->isChecked()) down << name;
        return down;
    };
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
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(window().componentTool(), step.tool);
        EXPECT_EQ(window().designWindow()->componentTool(), step.tool);
        EXPECT_EQ(downButtons(), step.down);
        EXPECT_EQ(checkedItems(), step.checked);
    }
}

TEST_F(AppWindowTest, UndoAndRedoItemsNameTheCommandAndFollowTheCleanState) {
    window().newProject();
    EXPECT_FALSE(action("Undo1")->isEnabled());
    editCaption("Summer");
    EXPECT_EQ(action("Undo1")->text(), "Undo Form caption");
    EXPECT_TRUE(action("Undo1")->isEnabled());
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
    QApplication::setActiveWindow(&window());
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document().model().form.caption, "Your Caption Here");
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss");
    EXPECT_EQ(action("Redo1")->text(), "Redo Form caption");
    QTest::keyClick(&window(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(document().model().form.caption, "Summer");
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
    QApplication::setActiveWindow(&window());
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document().model().form.caption, "Summer");
}

TEST_F(AppWindowTest, StripLiesAcrossTheTopOfTheScreen) {
    const QRect screen = window().screen()->geometry();
    EXPECT_EQ(window().pos(), screen.topLeft());
    EXPECT_EQ(window().width(), screen.width());
    auto* status = window().findChild<QLabel*>("StatusLine");
    ASSERT_NE(status, nullptr);
    emit window().designWindow()->statusTextChanged(" x=5  y=7");
    EXPECT_EQ(status->text(), " x=5  y=7");
}

TEST_F(AppWindowTest, ItemsStillBeingBuiltStayDisabledWithAProjectOpen) {
    window().newProject();
    for (const char* name : {"Title1", "Startupscript1", "Exitscript1", "Decimalseparator1", "Page1", "Scripteditor1",
                             "Addnewpage1", "OnChangescript1"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(window().findChild<QToolButton*>("ScriptEdBtn")->isEnabled());
}

TEST_F(AppWindowTest, ContentsWithoutTheHelpPagesSaysSo) {
    window().setHelpFolder(path("help"));
    SeenBox seen;
    m_answers.then(clickOk(seen));
    action("Contents1")->trigger();
    EXPECT_EQ(seen.text, "Unable to open " + path("help/index.html"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(window().helpViewer(), nullptr);
}

TEST_F(AppWindowTest, SnapToGridAndDeleteReachTheDesignWindow) {
    window().newProject();
    EXPECT_TRUE(window().designWindow()->snapToGrid());
    action("Snaptogrid1")->trigger();
    EXPECT_FALSE(window().designWindow()->snapToGrid());
    action("Snaptogrid1")->trigger();
    EXPECT_TRUE(window().designWindow()->snapToGrid());

    action("Label1")->trigger();
    QTest::mouseClick(window().designWindow(), Qt::LeftButton, {}, QPoint(13, 21));
    ASSERT_EQ(document().model().components.size(), 1u);
    EXPECT_EQ(document().model().components[0].left, 16);
    EXPECT_EQ(action("Undo1")->text().left(5), "Undo ");
    SeenBox question;
    m_answers.then(clickButton(QMessageBox::Yes, &question));
    action("Delete1")->trigger();
    EXPECT_EQ(question.text, "Delete selected component?");
    EXPECT_TRUE(document().model().components.empty());
    EXPECT_EQ(caption(), "Formsmith 1.50 - Untitled.fss  *");
}

TEST_F(AppWindowTest, CreatePublicKeyAsksBeforeReplacingAKeyFile) {
    const QString keyPath = path("merchant.fsk");
    writeBytes(keyPath, "old key");
    SeenFileDialog seen;
    SeenBox question;
    m_answers.then(chooseKeySize(512)).then(pressTwentyKeys()).then(chooseFile(keyPath, &seen));
    m_answers.then(clickButton(QMessageBox::No, &question)).then(cancelDialog());
    action("Createpublickey1")->trigger();
    EXPECT_TRUE(seen.confirmsOverwrite);
    EXPECT_EQ(seen.title, "Save as");
    EXPECT_EQ(question.count, 1);
    EXPECT_EQ(readBytes(keyPath), "old key");

    m_answers.then(chooseKeySize(0)).then(pressTwentyKeys()).then(chooseFile(keyPath));
    m_answers.then(clickButton(QMessageBox::Yes));
    action("Createpublickey1")->trigger();
    EXPECT_TRUE(readBytes(keyPath).startsWith("Version=FS12\r\nPrivateKey="));
}

}  // namespace
}  // namespace formsmith::test
