// The Project menu's form settings and page commands on the real main
// window: their prompts, messages and effects on the components, the
// modified flag, and one undo step each that gives back the exact text.
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <optional>

#include "apps/designer/app/designer_project.h"
#include "apps/designer/app/properties_window.h"
#include "apps/designer/document/design_model.h"
#include "apps/designer/document/form_edits.h"
#include "apps/designer/surface/design_window.h"
#include "apps/designer/surface/drag_handle.h"
#include "formkit/page_control.h"
#include "tests/gui/designer/app_test_support.h"

namespace formsmith::test {
namespace {

// Holds what the input box showed before it was answered, so a test can check its title, prompt
// and preset text; count is the number of boxes that were answered with this record.
struct SeenInput {
    int count = 0;
    QString title;
    QString prompt;
    QString value;
};

// Notes the input box and answers it with `typed` (OK) or cancels it (nullopt).
ModalAnswerer::Answer answerInput(std::optional<QString> typed, SeenInput* seen = nullptr) {
    // typed and seen are captured by value, but seen points at a test's local, so that local must
    // outlive the command that opens the box.
    return [typed, seen](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        // ASSERT_NE inside this void lambda returns from the lambda only, so a modal that is not
        // an input dialog is left unanswered and the failure names its class.
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        if (seen != nullptr) {
            // The fields are read before the answer is set, so value holds the text the command
            // preset, not the one typed.
            ++seen->count;
            seen->title = box->windowTitle();
            seen->prompt = box->labelText();
            seen->value = box->textValue();
        }
        if (!typed) {
            // A nullopt answer cancels the box, so the command sees the prompt refused and must
            // change nothing.
            box->reject();
            return;
        }
        // The text is set before accept() so that the dialog hands the typed text back to the
        // command.
        box->setTextValue(*typed);
        box->accept();
    };
}

class ProjectMenuTest : public DesignerAppTest {
protected:
    // Every test begins from a new project, so the form has no pages and no components until the
    // test adds them.
    void SetUp() override {
        DesignerAppTest::SetUp();
        window().newProject();
    }

    // Places `count` edits on the window (no pages) or the current page.
    void placeEdits(int count) {
        // Each edit takes the next generated name and stands 16 pixels further right and 8 further
        // down than the one before; for example i = 2 places it at (40, 40).
        for (int i = 0; i < count; ++i) {
            ComponentRecord record = designDefaults(ComponentKind::Edit);
            record.name = generateName(document().model(), 0, ComponentKind::Edit);
            // Page -1 puts the edit on the window itself; once pages exist it goes onto the page
            // now shown.
            record.page = pages()->count() > 0 ? pages()->currentIndex() : -1;
            record.left = 8 + 16 * i;
            record.top = 24 + 8 * i;
            document().placeComponent(record);
        }
    }
    PageControl* pages() { return window().designWindow()->pageControl(); }
    void addPage(const QString& caption) {
        // The answer is queued before the trigger because the command opens its prompt inside
        // trigger() and waits there for it.
        m_answers.then(answerInput(caption));
        action("Addnewpage1")->trigger();
    }
    // One entry per component, in model order, so a vector of page numbers compares in a single
    // check.
    std::vector<int> pageFields() const {
        std::vector<int> fields;
        for (const ComponentRecord& c : m_window->document()->model().components) fields.push_back(c.page);
        return fields;
    }
    std::vector<std::string> captions() const { return m_window->document()->model().pages; }
};

// Five edits are placed before any page exists, so the first Add Page must carry all of them over,
// and the second must carry none.
TEST_F(ProjectMenuTest, AddingTheFirstPageTakesEveryComponentAndLaterPagesTakeNone) {
    placeEdits(5);
    // A copy of the records is kept, to check that moving onto the page changes no coordinates.
    const auto before = document().model().components;
    SeenInput seen;
    m_answers.then(answerInput(QString("Order"), &seen));
    action("Addnewpage1")->trigger();
    EXPECT_EQ(seen.title, "New Page");
    EXPECT_EQ(seen.prompt, "Caption:");
    EXPECT_EQ(seen.value, "");
    EXPECT_TRUE(pages()->isVisible());
    // All five page fields become 0: the first page took every component.
    EXPECT_EQ(pageFields(), std::vector<int>(5, 0));
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const ComponentRecord& now = document().model().components[i];
        EXPECT_EQ(now.left, before[i].left);
        EXPECT_EQ(now.top, before[i].top);
        // Controls count from 1 while the record vector counts from 0, so record i is control i +
        // 1; each control now sits on page 0's widget.
        EXPECT_EQ(window().designWindow()->control(static_cast<int>(i) + 1)->parentWidget(), pages()->widget(0));
        // The position on the page equals the stored left and top, so a component keeps its place
        // when it moves from the window onto the page.
        EXPECT_EQ(window().designWindow()->control(static_cast<int>(i) + 1)->pos(), QPoint(now.left, now.top));
    }
    // The five edits keep their tab positions 0 to 4 in placing order.
    EXPECT_EQ(document().tabPositions(), (std::vector<int>{0, 1, 2, 3, 4}));
    addPage("Payment");
    // A second page takes no components; all five stay on page 0.
    EXPECT_EQ(pageFields(), std::vector<int>(5, 0));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Order", "Payment"}));
    EXPECT_EQ(action("Undo1")->text(), "Undo Add Page");

    // A cancelled prompt adds nothing.
    const int steps = document().undoStack()->count();
    m_answers.then(answerInput(std::nullopt));
    action("Addnewpage1")->trigger();
    EXPECT_EQ(document().undoStack()->count(), steps);
}

TEST_F(ProjectMenuTest, PageCommandsWithoutPagesSaySo) {
    // Each page command and the error it must show when the project has no pages.
    const struct {
        const char* item;
        const char* message;
    } cases[] = {
        {"Deletecurrentpage1", "Project does not contain any pages"},
        {"Changepagecaption1", "Project does not contain any pages"},
        {"Tabwidth1", "Project does not contain any pages"},
        {"Movecurrentpage1", "No pages available to move"},
    };
    // Each command shows a Critical box and leaves the document unmodified.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        SeenBox seen;
        m_answers.then(clickOk(seen));
        action(c.item)->trigger();
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_FALSE(document().isModified());
    }
    // One page is still too few to move.
    addPage("Only");
    SeenBox seen;
    m_answers.then(clickOk(seen));
    action("Movecurrentpage1")->trigger();
    EXPECT_EQ(seen.text, "No pages available to move");
}

// The edit placed before any page goes onto page 0, the second one onto page 2, so page 1 is the
// only empty page.
TEST_F(ProjectMenuTest, DeletingPagesFollowsItsRules) {
    placeEdits(1);
    addPage("One");  // the edit goes onto page 0
    addPage("Two");
    addPage("Three");
    pages()->setCurrentIndex(2);
    placeEdits(1);
    ASSERT_EQ(pageFields(), (std::vector<int>{0, 2}));

    // A page that holds a component is kept, and the handles go all the same.
    window().designWindow()->control(2)->setFocus();
    document().setSelected(2);
    ASSERT_TRUE(window().designWindow()->handle(Handle::Move)->isVisible());
    // The project text is kept to show that the refused delete changes nothing.
    const std::string kept = document().projectText();
    SeenBox seen;
    m_answers.then(clickOk(seen));
    action("Deletecurrentpage1")->trigger();
    // A page that still holds a component, in a project of more than one page, is refused with an
    // Information box.
    EXPECT_EQ(seen.text, "When multiple pages exist, you must first delete components from page.");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(document().projectText(), kept);
    EXPECT_FALSE(window().designWindow()->handle(Handle::Move)->isVisible());
    EXPECT_EQ(document().selected(), 2);

    // The empty middle page goes; the last page's component follows it down.
    pages()->setCurrentIndex(1);
    action("Deletecurrentpage1")->trigger();
    EXPECT_EQ(captions(), (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(pageFields(), (std::vector<int>{0, 1}));
    // After the delete the page control shows page 0.
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(window().designWindow()->control(2)->parentWidget(), pages()->widget(1));
    EXPECT_EQ(action("Undo1")->text(), "Undo Delete Page");

    // The last page gives its components back to the window.
    ProjectModel single = document().model();
    single.pages = {"Only"};
    for (ComponentRecord& c : single.components) c.page = 0;
    document().reset(single);
    // Deleting the last page is allowed even though it holds components: they go back to the
    // window with page -1.
    action("Deletecurrentpage1")->trigger();
    EXPECT_TRUE(captions().empty());
    EXPECT_EQ(pageFields(), (std::vector<int>{-1, -1}));
    EXPECT_FALSE(pages()->isVisible());
    // The control returns to the design window itself as its parent, and the hidden page control
    // no longer holds it.
    EXPECT_EQ(window().designWindow()->control(1)->parentWidget(), window().designWindow());
}

TEST_F(ProjectMenuTest, MovingThePageTakesItsComponentsAndRefusesBadNumbers) {
    addPage("A");
    addPage("B");
    addPage("C");
    pages()->setCurrentIndex(0);
    placeEdits(1);
    pages()->setCurrentIndex(1);
    placeEdits(1);
    pages()->setCurrentIndex(0);
    // markSaved() clears the modified flag, so the later checks see only what the moves do.
    document().markSaved();

    SeenInput seen;
    // Typing "2" moves page A, the current one at 0, to the last place.
    m_answers.then(answerInput(QString("2"), &seen));
    action("Movecurrentpage1")->trigger();
    EXPECT_EQ(seen.title, "Move Page");
    // The range 0..2 comes from the three pages, and the preset value is the current index, 0.
    EXPECT_EQ(seen.prompt, "Enter new page position (0..2):");
    EXPECT_EQ(seen.value, "0");
    // A goes to the end and B and C shift down one: A's component goes from page 0 to page 2, B's
    // from page 1 to page 0.
    EXPECT_EQ(captions(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(pageFields(), (std::vector<int>{2, 0}));
    EXPECT_EQ(pages()->currentIndex(), 2);
    EXPECT_EQ(pages()->tabText(0), "B");

    // "3" is one past the end, "-1" is below the range, "two" is not a number; each is refused.
    for (const char* typed : {"3", "-1", "two"}) {
        SCOPED_TRACE(typed);
        document().markSaved();
        const int steps = document().undoStack()->count();
        const QString lastStep = document().undoStack()->undoText();
        SeenBox box;
        // Two answers are queued in order: first the input box, then the error box that follows
        // it.
        m_answers.then(answerInput(QString(typed))).then(clickOk(box));
        action("Movecurrentpage1")->trigger();
        EXPECT_EQ(box.text, QString(typed) + " is an invalid page number");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(captions(), (std::vector<std::string>{"B", "C", "A"}));
        EXPECT_TRUE(document().isModified());  // marked all the same
        // ...but with no step that would undo nothing.
        EXPECT_EQ(document().undoStack()->count(), steps);
        EXPECT_EQ(document().undoStack()->undoText(), lastStep);
    }
    // Cancel changes nothing and marks nothing.
    document().markSaved();
    m_answers.then(answerInput(std::nullopt));
    action("Movecurrentpage1")->trigger();
    EXPECT_FALSE(document().isModified());
}

TEST_F(ProjectMenuTest, PageCaptionAndTabWidth) {
    addPage("First");
    addPage("Second");
    pages()->setCurrentIndex(1);
    SeenInput seen;
    // An empty caption is accepted as it stands and written into the model.
    m_answers.then(answerInput(QString(""), &seen));
    action("Changepagecaption1")->trigger();
    EXPECT_EQ(seen.title, "Page Caption");
    EXPECT_EQ(seen.prompt, "Caption:");
    EXPECT_EQ(seen.value, "Second");
    EXPECT_EQ(captions(), (std::vector<std::string>{"First", ""}));
    EXPECT_EQ(pages()->currentIndex(), 1);

    // The cases run in order on one document, so a refused width leaves the last accepted one:
    // after "abc" and "-5" it is still 120.
    const struct {
        const char* typed;
        const char* message;  // nullptr: taken
        int width;
    } cases[] = {
        {"120", nullptr, 120},
        {"abc", "'abc' is not a valid integer value", 120},
        {"-5", "Tab width out of range: it must be 0 or more", 120},
        {"0", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        document().markSaved();
        SeenInput input;
        SeenBox box;
        m_answers.then(answerInput(QString(c.typed), &input));
        // An error box is answered only where a message is expected, so no answer is left queued
        // for an accepted width.
        if (c.message) m_answers.then(clickOk(box));
        action("Tabwidth1")->trigger();
        EXPECT_EQ(input.title, "Tab Width");
        EXPECT_EQ(input.prompt, "Enter tab width:");
        // The model's width and the page control's width must agree after every case.
        EXPECT_EQ(document().model().form.tabWidth, c.width);
        EXPECT_EQ(pages()->tabWidth(), c.width);
        // box.text stays empty when no box was shown, which is what a taken width expects.
        EXPECT_EQ(box.text, c.message ? QString(c.message) : QString());
        // Only an accepted width marks the document modified.
        EXPECT_EQ(document().isModified(), c.message == nullptr);
    }
}

// A refused tab width shows the same box whether it was typed in the
// Project menu's prompt or in the Properties window.
TEST_F(ProjectMenuTest, ARefusedTabWidthShowsOneKindOfBoxOnEveryPath) {
    // A page is added first, so that the tab width can be set at all.
    addPage("First");
    SeenBox fromMenu;
    m_answers.then(answerInput(QString("wide"))).then(clickOk(fromMenu));
    action("Tabwidth1")->trigger();
    // Selection 0 is the form, whose settings include the form_tabwidth field in the Properties
    // window.
    document().setSelected(0);
    auto* field = window().propertiesWindow()->findChild<QLineEdit*>("form_tabwidth");
    ASSERT_NE(field, nullptr);
    SeenBox fromProperties;
    m_answers.then(clickOk(fromProperties));
    // setText() alone neither marks the field modified nor emits editingFinished, so both are done
    // by hand, as if the user had typed and left the field.
    field->setText("wide");
    field->setModified(true);
    emit field->editingFinished();
    EXPECT_EQ(fromMenu.text, "'wide' is not a valid integer value");
    EXPECT_EQ(fromProperties.text, fromMenu.text);
    EXPECT_EQ(fromProperties.title, fromMenu.title);
    EXPECT_EQ(fromProperties.icon, fromMenu.icon);
    EXPECT_EQ(fromMenu.icon, QMessageBox::Critical);
}

// A form caption, then each of the three form scripts, is set through its menu command.
TEST_F(ProjectMenuTest, FormCaptionAndScriptsTakeAnyText) {
    SeenInput seen;
    m_answers.then(answerInput(QString("Garden shop"), &seen));
    action("Title1")->trigger();
    EXPECT_EQ(seen.title, "Form Caption");
    EXPECT_EQ(seen.prompt, "New caption for titlebar:");
    // The prompt is preset with the new project's caption.
    EXPECT_EQ(seen.value, "Your Caption Here");
    EXPECT_EQ(window().designWindow()->windowTitle(), "Garden shop");
    EXPECT_EQ(action("Undo1")->text(), "Undo Set Form Caption");

    // Two scripts are added in unsorted order, so the prompt's list must show them sorted.
    document().changeScripts(
        [](std::vector<ScriptRecord>& scripts) {
            scripts = {{"Totals", {}}, {"Begin", {}}};
        },
        "Add Scripts");
    const struct {
        const char* item;
        // A pointer to the FormSettings member lets one loop check each script field.
        std::string FormSettings::*field;
        const char* undo;
    } items[] = {
        {"Startupscript1", &FormSettings::startEvent, "Undo Set Startup Script"},
        {"Exitscript1", &FormSettings::exitEvent, "Undo Set Exit Script"},
        {"OnChangescript1", &FormSettings::pageEvent, "Undo Set Page Change Script"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        // Chosen from the sorted list, then typed (a name of no script), then
        // cleared: each text stands as given; Cancel keeps the last one.
        const struct {
            std::optional<QString> text;
            std::string expected;
        } answers[] = {{QString("Begin"), "Begin"}, {QString("Later"), "Later"}, {QString(""), ""}, {std::nullopt, ""}};
        for (const auto& answer : answers) {
            QStringList listed;
            QString shown;
            // The lambda captures listed, shown and answer by reference; it runs inside trigger()
            // below, while they are still in scope.
            m_answers.then([&](QWidget* modal) {
                auto* names = modal->findChild<QComboBox*>("ComboBox1");
                ASSERT_NE(names, nullptr);
                for (int i = 0; i < names->count(); ++i) listed << names->itemText(i);
                shown = names->currentText();
                if (!answer.text) {
                    // Escape cancels the dialog; Return in the combo box accepts it with the
                    // edited text.
                    QTest::keyClick(modal, Qt::Key_Escape);
                    return;
                }
                names->setEditText(*answer.text);
                QTest::keyClick(names, Qt::Key_Return);
            });
            // The value before the trigger is what the combo box must show when it opens.
            const std::string before = document().model().form.*item.field;
            action(item.item)->trigger();
            EXPECT_EQ(listed, QStringList({"Begin", "Totals"}));
            // The box opens showing the field's current value; on the second pass, for example, it
            // shows "Begin".
            EXPECT_EQ(shown.toStdString(), before);
            EXPECT_EQ(document().model().form.*item.field, answer.expected);
            // Cancel adds no step, so the Undo item's text is checked only for answers given.
            if (answer.text) {
                EXPECT_EQ(action("Undo1")->text(), item.undo);
            }
        }
    }
}

TEST_F(ProjectMenuTest, DecimalSeparatorMarksOnlyAChange) {
    // The cases share one document and run in order, so each starts from the last one's separator;
    // a decimal left unset counts as 0.
    const struct {
        const char* name;
        const char* click;  // the radio button clicked, or nullptr
        bool closeBox;      // closed by the close box rather than "Ok"
        int expected;
        bool modified;
    } cases[] = {
        {"comma by Ok", "Comma", false, 1, true},
        {"no change", nullptr, false, 1, false},
        {"period by the close box", "Period", true, 0, true},
        {"period again", "Period", false, 0, false},
    };
    // "no change" expects 1 because the first case chose Comma; "period again" chooses what is
    // already set, so nothing is marked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document().markSaved();
        m_answers.then([&](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), "Decimal Separator");
            if (c.click) modal->findChild<QRadioButton*>(c.click)->click();
            if (c.closeBox)
                modal->close();
            else
                modal->findChild<QAbstractButton*>("OkButton")->click();
        });
        action("Decimalseparator1")->trigger();
        EXPECT_EQ(document().model().form.decimal.value_or(0), c.expected);
        EXPECT_EQ(document().isModified(), c.modified);
    }
    // Close forgets the choice; the next project starts at "Period".
    action("Close1")->trigger();
    window().newProject();
    m_answers.then([&](QWidget* modal) {
        EXPECT_TRUE(modal->findChild<QRadioButton*>("Period")->isChecked());
        modal->findChild<QAbstractButton*>("OkButton")->click();
    });
    // Setting Comma and undoing it leaves the form's value as the new project had it, so the box
    // opened next must still show Period.
    FormEdits(&document()).setDecimal(1);
    document().undo();
    action("Decimalseparator1")->trigger();
}

TEST_F(ProjectMenuTest, EveryCommandIsOneStepAndUndoGivesBackTheText) {
    placeEdits(2);
    // Saved here, so that undoing every step later brings the document back to unmodified.
    document().markSaved();
    const struct {
        const char* item;
        std::function<void(ModalAnswerer&)> answer;
    } steps[] = {
        {"Title1", [](ModalAnswerer& a) { a.then(answerInput(QString("Shop"))); }},
        {"Addnewpage1", [](ModalAnswerer& a) { a.then(answerInput(QString("One"))); }},
        {"Addnewpage1", [](ModalAnswerer& a) { a.then(answerInput(QString("Two"))); }},
        {"Changepagecaption1", [](ModalAnswerer& a) { a.then(answerInput(QString("Second"))); }},
        {"Movecurrentpage1", [](ModalAnswerer& a) { a.then(answerInput(QString("0"))); }},
        {"Tabwidth1", [](ModalAnswerer& a) { a.then(answerInput(QString("90"))); }},
        {"Decimalseparator1",
         [](ModalAnswerer& a) {
             a.then([](QWidget* modal) {
                 modal->findChild<QRadioButton*>("Comma")->click();
                 modal->findChild<QAbstractButton*>("OkButton")->click();
             });
         }},
    };
    // texts[0] is the text before any command; each command appends its result, so texts[i] is the
    // text after step i.
    std::vector<std::string> texts{document().projectText()};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        const int count = document().undoStack()->count();
        step.answer(m_answers);
        action(step.item)->trigger();
        // Each command adds exactly one undo step and changes the project text.
        EXPECT_EQ(document().undoStack()->count(), count + 1);
        EXPECT_NE(document().projectText(), texts.back());
        texts.push_back(document().projectText());
    }
    // Undo runs from the last step back to the first; after each undo the text equals the one
    // before that step.
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        document().undo();
        EXPECT_EQ(document().projectText(), texts[i - 1]);
    }
    // Undoing every step reaches the saved state, so the document is no longer modified.
    EXPECT_FALSE(document().isModified());
    // Redo replays the steps forward, and each gives back the text the step first made.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        document().redo();
        EXPECT_EQ(document().projectText(), texts[i]);
    }
    // The saved text reads back to the same project.
    const designer::DesignerRead read = designer::readDesignerProject(texts.back());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(designer::designerProjectText(read), texts.back());
}

}  // namespace
}  // namespace formsmith::test
