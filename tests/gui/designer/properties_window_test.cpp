// The Properties window on real widgets: each editor family edits through
// the same commands as the popup menus (the same project text, one undo step
// of the same name), the object list selects any component, also one lying
// under another, the window follows selection, drags and undo, the form's
// settings with nothing selected, and View/Properties remembered between runs.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apps/designer/app/properties_window.h"
#include "apps/designer/document/component_edits.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/document/form_edits.h"
#include "apps/designer/surface/component_menus.h"
#include "apps/designer/surface/design_window.h"
#include "apps/designer/surface/drag_handle.h"
#include "formkit/form_size.h"
#include "tests/gui/designer/app_test_support.h"
#include "tests/support/gui/modal_answerer.h"

namespace formsmith::test {
namespace {

using designer::PropertiesWindow;

// A record from the kind's design defaults, with the given name and position.
ComponentRecord component(ComponentKind kind, const std::string& name, int left, int top) {
    ComponentRecord record = designDefaults(kind);
    record.name = name;
    record.left = left;
    record.top = top;
    return record;
}

// A form with one component of each kind, an edit lying under the memo, and
// three scripts.
ProjectModel sampleModel() {
    // The list order gives the indices: Label1 is 1 and SpinEdit1 is 10. Edit2 at (16, 80) comes
    // before Memo1 at (8, 72), so the memo lies over it.
    ProjectModel model = newProjectModel();
    model.components = {
        component(ComponentKind::Label, "Label1", 8, 8),
        component(ComponentKind::Edit, "Edit1", 8, 40),
        component(ComponentKind::Edit, "Edit2", 16, 80),  // under Memo1
        component(ComponentKind::Memo, "Memo1", 8, 72),
        component(ComponentKind::Button, "Button1", 200, 8),
        component(ComponentKind::CheckBox, "CheckBox1", 200, 48),
        component(ComponentKind::ListBox, "ListBox1", 200, 80),
        component(ComponentKind::ComboBox, "ComboBox1", 320, 8),
        component(ComponentKind::RadioGroup, "RadioGroup1", 320, 48),
        component(ComponentKind::SpinEdit, "SpinEdit1", 320, 160),
    };
    // SpinEdit1 starts at 15, so an upper limit of 10 and a lower limit of 20 each change its
    // value.
    model.components.back().value = 15;
    // The scripts are unsorted and "begin" is lower case, so a list sorted with letter case aside
    // reads begin, Check, Total.
    model.scripts = {{"Total", {}}, {"Check", {}}, {"begin", {}}};
    return model;
}

// One document with its design window, opened on `model`.
struct Surface {
    // The document opens the model and the window is rebuilt from it between setLoading(true) and
    // setLoading(false).
    explicit Surface(const ProjectModel& model)
        : document(std::make_unique<DesignDocument>()), window(std::make_unique<DesignWindow>(document.get())) {
        window->setLoading(true);
        document->open(model, false);
        window->rebuild();
        window->setLoading(false);
    }
    // The window is declared after the document, so it is destroyed first, while the document
    // still exists.
    ~Surface() { window->setCloseAllowed(true); }

    // A linear search over indices 1..count; 0 means not found, which is also the form's index, so
    // callers assert that it is non-zero.
    int indexOf(const std::string& name) const {
        for (int i = 1; i <= document->componentCount(); ++i)
            if (document->component(i).name == name) return i;
        return 0;
    }

    std::unique_ptr<DesignDocument> document;
    std::unique_ptr<DesignWindow> window;
};

// The line must end with CRLF, so "value=1" does not match "value=10"; a text of two lines, such
// as "name=begin\r\ncontrol=listbox", can be matched too.
bool contains(const std::string& text, const std::string& line) {
    return text.find(line + "\r\n") != std::string::npos;
}

class PropertiesWindowTest : public ::testing::Test {
public:
    // The fixture members are built before SetUp(); only shown gets a Properties window, while
    // direct receives the same edits through menus or commands for comparison.
    void SetUp() override {
        shown.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window.get()));
        properties = std::make_unique<PropertiesWindow>(shown.document.get(), shown.window.get());
        properties->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
    }
    void TearDown() override {
        // Every queued answer must have been used, and no modal may have appeared without one.
        EXPECT_EQ(answers.remaining(), 0) << "answers left over";
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
        // The Properties window is destroyed here, while both surfaces and the answerer still
        // exist.
        properties.reset();
    }

    template <typename T>
    T* editor(const QString& name) {
        // EXPECT rather than ASSERT, so a missing editor is reported and null is returned to the
        // caller.
        auto* found = properties->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox* objectList() { return editor<QComboBox>("ObjectList"); }

    // Chooses the entry `row` of `box` from its popup, as a click does.
    static void choose(QComboBox* box, int row) {
        // A row of -1, from findText() not finding the text, fails here.
        ASSERT_GE(row, 0);
        // The popup is opened and its row clicked at its centre, as a user would; the wait ends
        // when the popup has closed.
        box->showPopup();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!view->isVisible());
    }
    static void choose(QComboBox* box, const QString& text) { choose(box, box->findText(text)); }

    // Types `text` into a line edit in place of its text and presses Enter.
    static void typeInto(QLineEdit* edit, const QString& text, bool enter = true) {
        // Select-all and Backspace clear the field, then each character is typed; with enter false
        // the text stays uncommitted.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        if (enter) QTest::keyClick(edit, Qt::Key_Return);
    }

    // The object list's row equals the component index, because row 0 is the form.
    void select(const std::string& name) {
        const int index = shown.indexOf(name);
        ASSERT_NE(index, 0) << name;
        choose(objectList(), index);
        ASSERT_EQ(shown.document->selected(), index);
    }

    // Both surfaces open the same sample, so a name has the same index on each.
    Surface shown{sampleModel()};
    Surface direct{sampleModel()};
    std::unique_ptr<PropertiesWindow> properties;
    ModalAnswerer answers;
};

// --- every editor family gives the popup menus' project text and undo step --

struct FamilyCase {
    // One Properties editor case and its counterpart through the popup menu or the command.
    const char* what;
    const char* component;
    // What the merchant does in the window, with the component selected.
    std::function<void(PropertiesWindowTest&)> inWindow;
    // The same command as the popup menu calls it.
    std::function<void(ComponentEdits&, int index)> command;
    const char* undoText;
    std::function<std::string()> expectedLine;  // a line of the project text the edit makes
    // The component's popup menu item that makes the same change, and how
    // its prompt is answered; properties without a menu item (a check box's
    // mark, a spin edit's value, the bounds) compare with `command`.
    const char* menuItem = nullptr;
    // menuAnswer queues the answers to the menu item's prompt before the item is clicked.
    std::function<void(PropertiesWindowTest&)> menuAnswer = {};
};

std::function<std::string()> line(const char* text) {
    return [text] { return std::string(text); };
}

// The typeface the dialog answer picked, so the menu's command gets the same.
QString chosenFace;

// Answers the next input dialog with text and accepts it.
std::function<void(PropertiesWindowTest&)> answerInput(const char* text) {
    return [text](PropertiesWindowTest& t) {
        t.answers.then([text](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            box->setTextValue(text);
            box->accept();
        });
    };
}

// Answers the script dialog by typing the name into its combo box and clicking OK.
std::function<void(PropertiesWindowTest&)> answerScript(const char* name) {
    return [name](PropertiesWindowTest& t) {
        t.answers.then([name](QWidget* modal) {
            auto* names = modal->findChild<QComboBox*>("ComboBox1");
            ASSERT_NE(names, nullptr);
            names->setEditText(name);
            modal->findChild<QPushButton*>("OkButton")->click();
        });
    };
}

// Opens `index`'s popup menu on `surface` and clicks the item named `item`,
// in its submenu where it has one.
void chooseFromMenu(ComponentMenus& menus, const Surface& surface, int index, const char* item) {
    // The menu pops up at window point (10, 10), and the menu for the component's kind is looked
    // up.
    menus.popup(index, surface.window->mapToGlobal(QPoint(10, 10)));
    QMenu* menu = menus.menu(surface.document->component(index).kind);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto* action = menu->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    QMenu* shows = menu;
    // When the item lives in a submenu, that submenu's entry is highlighted and Right opens it, so
    // the click lands in the menu that shows the item.
    if (auto* holder = qobject_cast<QMenu*>(action->parent()); holder != nullptr && holder != menu) {
        menu->setActiveAction(holder->menuAction());
        QTest::keyClick(menu, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(holder));
        shows = holder;
    }
    QTest::mouseClick(shows, Qt::LeftButton, {}, shows->actionGeometry(action).center());
    // Any popup still open after the click is closed, so the next case starts with no menu
    // showing.
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
}

// The string editor gets the whole text with newline separators, then OK.
void answerStringEditor(PropertiesWindowTest& t, const QString& text) {
    t.answers.then([text](QWidget* modal) {
        auto* memo = modal->findChild<QPlainTextEdit*>("Memo1");
        ASSERT_NE(memo, nullptr);
        memo->setPlainText(text);
        modal->findChild<QPushButton*>("OkButton")->click();
    });
}

using PropertiesFamilies = PropertiesWindowTest;

// The window edit and the menu or command edit must give the same project text and one undo step
// of the same name; both are undone at the end, so each case starts from the sample.
void runFamilyCase(PropertiesWindowTest& t, const FamilyCase& c) {
    t.select(c.component);
    DesignDocument& document = *t.shown.document;
    const std::string before = document.projectText();
    // The stack index, not the count, is compared, so one applied step counts once.
    const int steps = document.undoStack()->index();
    c.inWindow(t);
    const std::string after = document.projectText();
    EXPECT_EQ(document.undoStack()->index(), steps + 1) << "one undo step";
    EXPECT_EQ(document.undoStack()->undoText(), c.undoText);
    const std::string expected = c.expectedLine();
    EXPECT_TRUE(contains(after, expected)) << after;
    // The expected line must be new, so that a pass cannot come from the sample already holding
    // it.
    EXPECT_FALSE(contains(before, expected)) << "the sample already had it";

    const int index = t.direct.indexOf(c.component);
    if (c.menuItem != nullptr) {
        // The same change through the component's real popup menu.
        ComponentMenus menus(t.direct.document.get(), t.direct.window.get());
        if (c.menuAnswer) c.menuAnswer(t);
        chooseFromMenu(menus, t.direct, index, c.menuItem);
    } else {
        ComponentEdits edits(t.direct.document.get());
        t.direct.document->setSelected(index);
        // The component is selected first, as it is when its popup menu is used.
        c.command(edits, index);
    }
    EXPECT_EQ(after, t.direct.document->projectText()) << "the popup menu gives the same text";
    EXPECT_EQ(t.direct.document->undoStack()->undoText(), c.undoText);

    // Undoing the window's step must give back the exact text from before.
    document.undo();
    EXPECT_EQ(document.projectText(), before);
    t.direct.document->undo();
}

// The cases run in this order on the same two surfaces; the typeface case needs its window step to
// run before its menu answer, because chosenFace is set there.
const FamilyCase kFamilyCases[] = {
    {"text: name", "Edit1", [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_name"), "Amount"); },
     [](ComponentEdits& e, int i) { e.rename(i, "Amount"); }, "Rename Edit1", line("name=Amount"), "Name2",
     answerInput("Amount")},
    {"text: a label's caption widens it", "Label1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_caption"), "Total due, with tax:"); },
     [](ComponentEdits& e, int i) { e.setCaption(i, "Total due, with tax:"); }, "Set Caption of Label1",
     line("caption=Total due, with tax:"), "Caption1", answerInput("Total due, with tax:")},
    {"text: an edit's text", "Edit1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_text"), "0.00"); },
     [](ComponentEdits& e, int i) { e.setText(i, "0.00"); }, "Set Text of Edit1", line("text=0.00"), "Text1",
     answerInput("0.00")},
    {"integer: columns held to 16", "RadioGroup1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_columns"), "20"); },
     [](ComponentEdits& e, int i) { e.setColumns(i, "20"); }, "Set Columns of RadioGroup1", line("columns=16"),
     "Columns1", answerInput("20")},
    {"integer: an upper limit clamps the value", "SpinEdit1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_maxvalue"), "10"); },
     [](ComponentEdits& e, int i) { e.setLimit(i, true, "10"); }, "Set MaxValue of SpinEdit1", line("value=10"),
     "MaxValue1", answerInput("10")},
    {"integer: a lower limit above the upper one wins", "SpinEdit1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_minvalue"), "20"); },
     [](ComponentEdits& e, int i) { e.setLimit(i, false, "20"); }, "Set MinValue of SpinEdit1", line("value=20"),
     "MinValue1", answerInput("20")},
    {"integer: the value", "SpinEdit1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_value"), "7"); },
     [](ComponentEdits& e, int i) { e.setValue(i, "7"); }, "Change SpinEdit1", line("value=7")},
    {"integer: tab order", "ListBox1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_taborder"), "0"); },
     [](ComponentEdits& e, int i) { e.setTabOrder(i, "0"); }, "Set Tab order of ListBox1",
     // The first component block, after the scripts', is the list box's.
     line("name=begin\r\ncontrol=listbox"), "Taborder6", answerInput("0")},
    {"integer: left", "Button1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QLineEdit>("property_left"), "232"); },
     [](ComponentEdits& e, int i) {
         // Top stays at 8, Button1's top in the sample, so only the left changes.
         e.move(i, {232, 8}, QSize(1000, 1000), false);
     },
     "Move Button1", line("left=232")},
    {"flag: bold",
     "Label1",
     [](PropertiesWindowTest& t) { t.editor<QCheckBox>("property_bold")->click(); },
     [](ComponentEdits& e, int i) { e.setBold(i, true); },
     "Set Bold of Label1",
     line("bold=true"),
     "Bold1",
     {}},
    {"flag: read-only",
     "Memo1",
     [](PropertiesWindowTest& t) { t.editor<QCheckBox>("property_readonly")->click(); },
     [](ComponentEdits& e, int i) { e.setReadOnly(i, true); },
     "Set Read-only of Memo1",
     line("readonly=true"),
     "Readonly2",
     {}},
    {"flag: checked", "CheckBox1", [](PropertiesWindowTest& t) { t.editor<QCheckBox>("property_checked")->click(); },
     [](ComponentEdits& e, int i) { e.setChecked(i, true); }, "Check CheckBox1", line("checked=true")},
    {"word: alignment",
     "Label1",
     [](PropertiesWindowTest& t) { t.choose(t.editor<QComboBox>("property_align"), "Center"); },
     [](ComponentEdits& e, int i) { e.setAlignment(i, Alignment::Center); },
     "Set Alignment of Label1",
     line("align=center"),
     "Center1",
     {}},
    {"word: scroll bars",
     "Memo1",
     [](PropertiesWindowTest& t) { t.choose(t.editor<QComboBox>("property_scrollbars"), "Both"); },
     [](ComponentEdits& e, int i) { e.setScrollBars(i, ScrollBars::Both); },
     "Set Scroll bars of Memo1",
     line("scrollbars=both"),
     "Both1",
     {}},
    {"lines: a combo box's items", "ComboBox1",
     [](PropertiesWindowTest& t) {
         // The answer is queued before the click, because the click opens the string editor and
         // waits for it.
         answerStringEditor(t, "Tea\nCoffee\nCocoa");
         t.editor<QPushButton>("property_line")->click();
     },
     [](ComponentEdits& e, int i) {
         // Three items; "line=Coffee" is the middle one's line in the project text.
         e.setLines(i, {"Tea", "Coffee", "Cocoa"});
     },
     "Set Items of ComboBox1", line("line=Coffee"), "Items2",
     [](PropertiesWindowTest& t) { answerStringEditor(t, "Tea\nCoffee\nCocoa"); }},
    {"lines: a memo's text", "Memo1",
     [](PropertiesWindowTest& t) {
         answerStringEditor(t, "Dear customer,\n\nthank you.");
         t.editor<QPushButton>("property_line")->click();
     },
     [](ComponentEdits& e, int i) {
         // The empty middle line comes from "\n\n" in the text typed.
         e.setLines(i, {"Dear customer,", "", "thank you."});
     },
     "Set Text of Memo1", line("line=thank you."), "Text2",
     [](PropertiesWindowTest& t) { answerStringEditor(t, "Dear customer,\n\nthank you."); }},
    {"colour", "Label1",
     [](PropertiesWindowTest& t) {
         // Clicks the SwatchRed swatch, then OK; the menu path picks the same swatch.
         t.answers.then([](QWidget* modal) {
             modal->findChild<QAbstractButton*>("SwatchRed")->click();
             modal->findChild<QPushButton*>("OkButton")->click();
         });
         t.editor<QPushButton>("property_color")->click();
     },
     [](ComponentEdits& e, int i) { e.setColour(i, "$0000FF"); }, "Set Colour of Label1", line("color=$0000FF"),
     "Color2",
     [](PropertiesWindowTest& t) {
         t.answers.then([](QWidget* modal) {
             modal->findChild<QAbstractButton*>("SwatchRed")->click();
             modal->findChild<QPushButton*>("OkButton")->click();
         });
     }},
    {"typeface", "Label1",
     [](PropertiesWindowTest& t) {
         t.answers.then([](QWidget* modal) {
             auto* list = modal->findChild<QListWidget*>("ListBox1");
             ASSERT_NE(list, nullptr);
             ASSERT_GT(list->count(), 0);
             // The last typeface listed is chosen and its name is kept for the command and the
             // expected line.
             list->setCurrentRow(list->count() - 1);
             chosenFace = list->currentItem()->text();
             modal->findChild<QPushButton*>("OkButton")->click();
         });
         t.editor<QPushButton>("property_fontname")->click();
         // The button shows the chosen typeface's name.
         EXPECT_EQ(t.editor<QPushButton>("property_fontname")->text(), chosenFace);
     },
     [](ComponentEdits& e, int i) { e.setTypeface(i, chosenFace); }, "Set Typeface of Label1",
     [] { return std::string("fontname=") + chosenFace.toStdString(); }, "Typeface1",
     [](PropertiesWindowTest& t) {
         t.answers.then([](QWidget* modal) {
             auto* list = modal->findChild<QListWidget*>("ListBox1");
             ASSERT_NE(list, nullptr);
             // The menu path finds the same typeface by its exact name.
             const auto found = list->findItems(chosenFace, Qt::MatchExactly);
             ASSERT_FALSE(found.isEmpty());
             list->setCurrentItem(found.first());
             modal->findChild<QPushButton*>("OkButton")->click();
         });
     }},
    {"script: typed, naming no script", "Button1",
     [](PropertiesWindowTest& t) { t.typeInto(t.editor<QComboBox>("property_event")->lineEdit(), "total"); },
     [](ComponentEdits& e, int i) { e.setEventScript(i, "total"); }, "Set Script of Button1", line("event=total"),
     "Script3", answerScript("total")},
    {"script: chosen from the list", "ComboBox1",
     [](PropertiesWindowTest& t) { t.choose(t.editor<QComboBox>("property_event"), "Check"); },
     [](ComponentEdits& e, int i) { e.setEventScript(i, "Check"); }, "Set Script of ComboBox1", line("event=Check"),
     "Script6", answerScript("Check")},
};

// All cases run in one test, each undone at its end.
TEST_F(PropertiesFamilies, EachEditorGivesTheMenuCommandsTextAndUndoStep) {
    for (const FamilyCase& c : kFamilyCases) {
        SCOPED_TRACE(c.what);
        runFamilyCase(*this, c);
    }
}

// Sorted with letter case aside: "begin" comes before "Check" and "Total".
TEST_F(PropertiesFamilies, ScriptListsAreTheProjectsScriptsSortedLetterCaseAside) {
    select("Button1");
    QComboBox* event = editor<QComboBox>("property_event");
    QStringList listed;
    for (int i = 0; i < event->count(); ++i) listed << event->itemText(i);
    EXPECT_EQ(listed, QStringList({"begin", "Check", "Total"}));
}

// --- a refused value --------------------------------------------------------

TEST_F(PropertiesWindowTest, ARefusedNameShowsTheMenusErrorAndTheFieldGoesBack) {
    // A name with a space, a name of 21 characters, and a name that differs from Label1 only in
    // letter case.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"Edit 1", "Only letters and numbers allowed in names."},
        {"A23456789012345678901", "Names must be 1 to 20 characters long."},
        {"label1", "The name \"label1\" is already being used by another component."},
    };
    select("Edit1");
    QLineEdit* name = editor<QLineEdit>("property_name");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string before = shown.document->projectText();
        const int steps = shown.document->undoStack()->index();
        SeenBox seen;
        answers.then(clickOk(seen));
        typeInto(name, c.typed);
        // Exactly one box shows, the field goes back to "Edit1", and neither the stack nor the
        // text changes.
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(name->text(), "Edit1");
        EXPECT_EQ(shown.document->undoStack()->index(), steps);
        EXPECT_EQ(shown.document->projectText(), before);
    }
}

// No answer is queued, so any box shown would be reported as unexpected in TearDown.
TEST_F(PropertiesWindowTest, TextThatIsNoNumberLeavesTheBoundsAndShowsThemAgain) {
    select("Button1");
    for (const char* name : {"property_left", "property_top", "property_width", "property_height"}) {
        SCOPED_TRACE(name);
        QLineEdit* field = editor<QLineEdit>(name);
        const QString shownBefore = field->text();
        const int steps = shown.document->undoStack()->index();
        // "wide" adds no step, and the field shows its old value again.
        typeInto(field, "wide");
        EXPECT_EQ(shown.document->undoStack()->index(), steps);
        EXPECT_EQ(field->text(), shownBefore);
    }
}

// --- the object list and following the document --------------------------

TEST_F(PropertiesWindowTest, TheListNamesEveryComponentAndSelectsOneLyingUnderAnother) {
    // Entries read "Name  (Kind)" with two spaces between; row 0 is the form, so there are count +
    // 1 rows.
    QStringList entries;
    for (int i = 0; i < objectList()->count(); ++i) entries << objectList()->itemText(i);
    EXPECT_EQ(entries.value(0), "Form");
    EXPECT_EQ(entries.value(3), "Edit2  (Edit)");
    EXPECT_EQ(entries.value(8), "ComboBox1  (ComboBox)");
    EXPECT_EQ(entries.size(), shown.document->componentCount() + 1);

    // A click on the edit's middle reaches the memo above it.
    const int hidden = shown.indexOf("Edit2");
    QWidget* edit = shown.window->control(hidden);
    const QPoint middle = edit->mapTo(shown.window.get(), edit->rect().center());
    QWidget* atMiddle = shown.window->childAt(middle);
    ASSERT_NE(atMiddle, nullptr);
    EXPECT_FALSE(edit->isAncestorOf(atMiddle) || atMiddle == edit) << "the edit lies under the memo";

    // The list still selects the covered edit; its move handle lies within the edit's geometry.
    select("Edit2");
    DragHandle* move = shown.window->handle(Handle::Move);
    EXPECT_TRUE(move->isVisible()) << "the design window shows its handles";
    EXPECT_TRUE(edit->geometry().contains(move->geometry().center()));
    EXPECT_EQ(editor<QLineEdit>("property_name")->text(), "Edit2");

    // Row 0 selects the form, which hides the handles and shows the form's fields.
    choose(objectList(), 0);
    EXPECT_EQ(shown.document->selected(), 0);
    EXPECT_FALSE(move->isVisible());
    EXPECT_NE(properties->findChild<QLineEdit*>("form_caption"), nullptr);
}

TEST_F(PropertiesWindowTest, FollowsSelectionDragsUndoAndDeletion) {
    DesignDocument& document = *shown.document;
    auto field = [this](const char* name) {
        auto* edit = properties->findChild<QLineEdit*>(name);
        return edit ? edit->text() : QString("<none>");
    };
    const struct {
        const char* what;
        std::function<void()> act;
        const char* selected;  // empty: the form
    } steps[] = {
        {"a click on the surface",
         [&] { QTest::mouseClick(shown.window->control(shown.indexOf("Button1")), Qt::LeftButton); }, "Button1"},
        {"a drag of the move handle",
         [&] {
             DragHandle* handle = shown.window->handle(Handle::Move);
             const int before = document.component(document.selected()).left;
             // Pressing at (2, 2) and moving to (42, 26) drags by 40 across; the record and the
             // left field change before the release.
             QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
             QTest::mouseMove(handle, QPoint(42, 26));
             // While the handle moves, before it is let go.
             EXPECT_NE(document.component(document.selected()).left, before);
             EXPECT_EQ(field("property_left"), QString::number(document.component(document.selected()).left));
             QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(2, 2));
         },
         "Button1"},
        {"undo", [&] { document.undo(); }, "Button1"},
        {"redo", [&] { document.redo(); }, "Button1"},
        {"another click", [&] { QTest::mouseClick(shown.window->control(shown.indexOf("Label1")), Qt::LeftButton); },
         "Label1"},
        {"deleting it", [&] { document.deleteComponent(document.selected()); }, ""},
        {"undoing the deletion",
         [&] {
             document.undo();
             // The selection is set again after the undo, so the step ends with Label1 selected.
             document.setSelected(shown.indexOf("Label1"));
         },
         "Label1"},
        {"a new project", [&] { document.reset(newProjectModel()); }, ""},
        {"the form's caption changed elsewhere",
         [&] {
             FormEdits(&document).setCaption("Elsewhere");
             EXPECT_EQ(field("form_caption"), "Elsewhere");
         },
         ""},
        {"and undone", [&] { document.undo(); }, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const int selected = document.selected();
        // The selection is compared by name; 0 compares as the empty name of the form.
        EXPECT_EQ(selected == 0 ? std::string() : document.component(selected).name, s.selected);
        EXPECT_EQ(objectList()->currentIndex(), selected);
        EXPECT_EQ(objectList()->count(), document.componentCount() + 1);
        if (selected == 0) {
            EXPECT_EQ(field("form_caption"), QString::fromStdString(document.model().form.caption));
            continue;
        }
        const ComponentRecord& record = document.component(selected);
        EXPECT_EQ(field("property_name"), QString::fromStdString(record.name));
        EXPECT_EQ(field("property_left"), QString::number(record.left));
        EXPECT_EQ(field("property_top"), QString::number(record.top));
    }
}

TEST_F(PropertiesWindowTest, TypedTextOutlivesARefreshAndIsCommittedWhenTheSelectionMoves) {
    select("Label1");
    QLineEdit* caption = editor<QLineEdit>("property_caption");
    // No Enter, so the caption stays uncommitted while the move refreshes the panel.
    typeInto(caption, "Half typed", false);
    // A nudge elsewhere refreshes the panel while the merchant types.
    const int label = shown.indexOf("Label1");
    // Moving Label1 to left 24 refreshes the panel: the left field shows 24 and the half-typed
    // caption survives.
    ComponentEdits(shown.document.get()).move(label, {24, 8}, QSize(1000, 1000), false);
    EXPECT_EQ(caption->text(), "Half typed");
    EXPECT_EQ(editor<QLineEdit>("property_left")->text(), "24");
    // Choosing another component first commits what was typed.
    select("Edit1");
    EXPECT_EQ(shown.document->component(label).caption, "Half typed");
    EXPECT_EQ(shown.document->undoStack()->undoText(), "Set Caption of Label1");
}

// Typed text not yet confirmed belongs to the component it was typed for,
// also when the selection moves without the field losing the focus (a click
// on the surface seen by the document first, an undo, a script editor).
TEST_F(PropertiesWindowTest, TypedTextStaysWithItsComponentWhenTheSelectionMovesWithoutAFocusChange) {
    select("Label1");
    QLineEdit* caption = editor<QLineEdit>("property_caption");
    typeInto(caption, "Half typed", false);
    ASSERT_TRUE(caption->hasFocus());
    const int label = shown.indexOf("Label1");
    const int button = shown.indexOf("Button1");
    const std::string buttonCaption = shown.document->component(button).caption;
    // The selection changes straight through the document while the caption field keeps the focus.
    shown.document->setSelected(button);
    // The typed text goes to Label1, Button1 keeps its caption, and the field then shows Button1's
    // caption.
    EXPECT_EQ(shown.document->component(label).caption, "Half typed");
    EXPECT_EQ(shown.document->component(button).caption, buttonCaption);
    EXPECT_EQ(shown.document->undoStack()->undoText(), "Set Caption of Label1");
    EXPECT_EQ(editor<QLineEdit>("property_caption")->text(), QString::fromStdString(buttonCaption));
}

// Left and Top typed obey the rule a drag obeys: the component's corner
// stays inside its container; Width and Height are never negative. A value
// that changes nothing is no step.
TEST_F(PropertiesWindowTest, TypedBoundsFollowTheDragRules) {
    select("Button1");
    const int button = shown.indexOf("Button1");
    // The size of the window's own container, page -1, gives the limits for left and top.
    const QSize inside = shown.window->containerFor(-1)->size();
    // The cases run in order: 5000 is held to width - 1, -40 to 0, a second 99999 changes nothing
    // so adds no step, -3 gives width 0, and "forty" leaves everything as it was.
    const struct {
        const char* field;
        const char* typed;
        int left, top, width, height;  // expected
        const char* undoText;          // nullptr: no step
    } cases[] = {
        {"property_left", "5000", inside.width() - 1, 8, 75, 25, "Move Button1"},
        {"property_top", "-40", inside.width() - 1, 0, 75, 25, "Move Button1"},
        {"property_left", "232", 232, 0, 75, 25, "Move Button1"},
        {"property_top", "99999", 232, inside.height() - 1, 75, 25, "Move Button1"},
        {"property_top", "99999", 232, inside.height() - 1, 75, 25, nullptr},  // already there
        {"property_width", "-3", 232, inside.height() - 1, 0, 25, "Resize Button1"},
        {"property_height", "40", 232, inside.height() - 1, 0, 40, "Resize Button1"},
        {"property_height", "forty", 232, inside.height() - 1, 0, 40, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const int steps = shown.document->undoStack()->index();
        typeInto(editor<QLineEdit>(c.field), c.typed);
        const ComponentRecord& record = shown.document->component(button);
        EXPECT_EQ(record.left, c.left);
        EXPECT_EQ(record.top, c.top);
        EXPECT_EQ(record.width, c.width);
        EXPECT_EQ(record.height, c.height);
        EXPECT_EQ(shown.document->undoStack()->index(), steps + (c.undoText ? 1 : 0));
        if (c.undoText) {
            EXPECT_EQ(shown.document->undoStack()->undoText(), c.undoText);
        }
    }
    // A drag of the move handle far past the edge stops at the same place
    // (on the grid line inside it, as a snapping drag does).
    const int before = shown.document->component(button).left;
    shown.document->setSelected(button);
    DragHandle* move = shown.window->handle(Handle::Move);
    QTest::mousePress(move, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(move, QPoint(2 - before, 2));
    QTest::mouseMove(move, QPoint(5000, 2));
    QTest::mouseRelease(move, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_LT(shown.document->component(button).left, inside.width());
    EXPECT_GE(shown.document->component(button).left, inside.width() - kGrid);
}

// --- the form's settings ----------------------------------------------------

TEST_F(PropertiesWindowTest, WithNothingSelectedTheFormsSettings) {
    DesignDocument& document = *shown.document;
    document.setSelected(0);
    struct FormCase {
        const char* what;
        std::function<void()> act;
        const char* undoText;      // empty: no step
        const char* expectedLine;  // in the project text afterwards
        const char* message;       // the error box, if one shows
    };
    // The cases run in order: the second Comma changes nothing, and the tab width field works only
    // after a page is added.
    const FormCase cases[] = {
        {"caption", [&] { typeInto(editor<QLineEdit>("form_caption"), "Order tea"); }, "Set Form Caption",
         "caption=Order tea", ""},
        {"startup script typed", [&] { typeInto(editor<QComboBox>("form_startevent")->lineEdit(), "begin"); },
         "Set Startup Script", "startevent=begin", ""},
        {"exit script chosen", [&] { choose(editor<QComboBox>("form_exitevent"), "Total"); }, "Set Exit Script",
         "exitevent=Total", ""},
        {"page change script", [&] { typeInto(editor<QComboBox>("form_pageevent")->lineEdit(), "Check"); },
         "Set Page Change Script", "pageevent=Check", ""},
        {"decimal comma", [&] { choose(editor<QComboBox>("form_decimal"), "Comma"); }, "Set Decimal Separator",
         "decimal=1", ""},
        {"the same separator again is no change", [&] { choose(editor<QComboBox>("form_decimal"), "Comma"); }, "",
         "decimal=1", ""},
        {"width", [&] { typeInto(editor<QLineEdit>("form_width"), "500"); }, "Resize Form", "width=500", ""},
        {"a page, so the tabs have a width", [&] { document.addPage("One"); }, "Add Page", "page=One", ""},
        {"tab width", [&] { typeInto(editor<QLineEdit>("form_tabwidth"), "24"); }, "Set Tab Width", "tabwidth=24", ""},
        {"tab width not a number", [&] { typeInto(editor<QLineEdit>("form_tabwidth"), "wide"); }, "", "tabwidth=24",
         "'wide' is not a valid integer value"},
        {"tab width negative", [&] { typeInto(editor<QLineEdit>("form_tabwidth"), "-8"); }, "", "tabwidth=24",
         "Tab width out of range: it must be 0 or more"},
    };
    // The tab width field is disabled while the project has no pages.
    EXPECT_FALSE(editor<QLineEdit>("form_tabwidth")->isEnabled()) << "no pages yet";
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int steps = document.undoStack()->index();
        SeenBox seen;
        // A box is answered only where a message is expected; otherwise seen.text stays empty,
        // matching "".
        if (*c.message) answers.then(clickOk(seen));
        c.act();
        // An empty undoText means no step is expected.
        const bool step = *c.undoText != '\0';
        EXPECT_EQ(document.undoStack()->index(), steps + (step ? 1 : 0));
        if (step) {
            EXPECT_EQ(document.undoStack()->undoText(), c.undoText);
        }
        EXPECT_TRUE(contains(document.projectText(), c.expectedLine)) << document.projectText();
        EXPECT_EQ(seen.text, c.message);
    }
    EXPECT_TRUE(editor<QLineEdit>("form_tabwidth")->isEnabled());
    EXPECT_EQ(editor<QLineEdit>("form_tabwidth")->text(), "24") << "a refused width shows the width again";
    EXPECT_EQ(shown.window->windowTitle(), "Order tea");
}

// A Width typed past the screen is held to it, as the window's frame is;
// the page commands after it then leave the size alone, also on undo and redo.
TEST_F(PropertiesWindowTest, FormWidthTypedIsHeldToTheScreenAndPageCommandsLeaveIt) {
    DesignDocument& document = *shown.document;
    document.setSelected(0);
    const int height = document.model().form.height;
    // The width the frame can show is computed with the window's own clamp, and it must be below
    // 5000 for the hold to be tested.
    const int shownWidth = clampFormSize(QSize(5000, height), availableFormArea(shown.window.get())).width();
    ASSERT_LT(shownWidth, 5000);
    typeInto(editor<QLineEdit>("form_width"), "5000");
    EXPECT_EQ(document.model().form.width, shownWidth);
    EXPECT_EQ(document.undoStack()->undoText(), "Resize Form");
    EXPECT_EQ(editor<QLineEdit>("form_width")->text(), QString::number(shownWidth));
    // The stack count includes undone steps, so after Add Page it stays at steps + 1 through the
    // undo and the redo alike.
    const int steps = document.undoStack()->count();
    for (const auto& [what, command] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"Add Page", [&] { document.addPage("One"); }},
             {"undo", [&] { document.undo(); }},
             {"redo", [&] { document.redo(); }},
         }) {
        SCOPED_TRACE(what);
        command();
        EXPECT_EQ(document.model().form.width, shownWidth);
        EXPECT_EQ(document.model().form.height, height);
        EXPECT_EQ(document.undoStack()->count(), steps + 1) << "Add Page alone";
    }
}

TEST_F(PropertiesWindowTest, EveryEditorIsTiedToItsLabel) {
    // The form, then four components, so each editor family's labels are checked.
    for (const char* name : {"", "Label1", "Memo1", "SpinEdit1", "RadioGroup1"}) {
        SCOPED_TRACE(name);
        shown.document->setSelected(*name ? shown.indexOf(name) : 0);
        int editors = 0;
        for (QLabel* label : properties->findChild<QWidget*>("PropertyEditors")->findChildren<QLabel*>()) {
            ASSERT_NE(label->buddy(), nullptr) << label->text().toStdString();
            QWidget* editor = label->buddy();
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor);
            ASSERT_NE(accessible, nullptr);
            QString spoken = label->text();
            // The accessible name is the label text without its trailing colon, e.g. "Caption:"
            // gives "Caption".
            spoken.chop(1);  // the colon
            EXPECT_EQ(editor->accessibleName(), spoken);
            // A choice list is spoken by its value and its label; the others by their name.
            if (qobject_cast<QComboBox*>(editor) == nullptr) {
                EXPECT_EQ(accessible->text(QAccessible::Name), spoken);
            }
            bool labelled = false;
            // The editor's Label relations must include this label.
            for (const auto& relation : accessible->relations(QAccessible::Label))
                labelled = labelled || relation.first->object() == label;
            EXPECT_TRUE(labelled) << spoken.toStdString();
            ++editors;
        }
        // Each panel has at least six labelled editors.
        EXPECT_GE(editors, 6);
    }
}

// --- View/Properties remembered between runs ------------------------------

class PropertiesVisibility : public DesignerAppTest {
protected:
    // The saved setting is removed, so no later test inherits the visibility.
    void TearDown() override {
        QSettings("Larkmoor", "Formsmith").remove("Designer/PropertiesWindow");
        DesignerAppTest::TearDown();
    }
    PropertiesWindow* properties() { return window().propertiesWindow(); }
    // A new main window stands in for the next run; the setting carries over through QSettings.
    void restart() {
        m_window.reset();
        m_window = std::make_unique<designer::MainWindow>();
        m_window->setTemplatePath(path("Formsmith.dat"));
        m_window->showAsStrip();
    }
};

TEST_F(PropertiesVisibility, ViewPropertiesIsRememberedAcrossRuns) {
    // The steps run in order, each setting the visibility the next run must restore.
    const struct {
        const char* what;
        std::function<void()> act;  // with a project open
        bool wanted;
    } steps[] = {
        {"View/Properties", [&] { action("Properties1")->trigger(); }, true},
        {"the close box", [&] { properties()->close(); }, false},
        {"F11 in the design window",
         [&] {
             QApplication::setActiveWindow(window().designWindow());
             QTest::keyClick(window().designWindow(), Qt::Key_F11);
         },
         true},
    };
    // The window starts hidden, and F11 is the shortcut of View/Properties.
    EXPECT_FALSE(action("Properties1")->isChecked()) << "hidden until asked for";
    EXPECT_EQ(action("Properties1")->shortcut(), QKeySequence(Qt::Key_F11));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        window().newProject();
        s.act();
        EXPECT_EQ(properties()->isVisible(), s.wanted);
        EXPECT_EQ(action("Properties1")->isChecked(), s.wanted);
        // After the restart the menu item keeps its check, but the window stays hidden until a
        // project opens.
        restart();
        EXPECT_EQ(action("Properties1")->isChecked(), s.wanted) << "the next run";
        EXPECT_FALSE(properties()->isVisible()) << "no project yet";
        window().newProject();
        EXPECT_EQ(properties()->isVisible(), s.wanted);
        if (!s.wanted) continue;
        // Beside the design window, wholly on the screen.
        const QRect available = window().screen()->availableGeometry();
        const QRect design = window().designWindow()->frameGeometry();
        const QRect beside = properties()->frameGeometry();
        EXPECT_TRUE(available.contains(beside));
        EXPECT_EQ(beside.top(), design.top());
        // Where there is room on either side for the Properties window, it must not overlap the
        // design window.
        const bool room =
            available.right() - design.right() >= beside.width() || design.left() - available.left() >= beside.width();
        if (room) {
            EXPECT_FALSE(beside.intersects(design));
        }
        // Closing the project hides the window but keeps View/Properties checked.
        window().closeProject();
        EXPECT_FALSE(properties()->isVisible()) << "closed with the project";
        EXPECT_TRUE(action("Properties1")->isChecked());
    }
}

}  // namespace
}  // namespace formsmith::test
