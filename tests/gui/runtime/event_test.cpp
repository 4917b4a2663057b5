// When control, page and window events run their scripts: user actions,
// changes made by scripts (run nested), building, read errors and closing.
#include <QCheckBox>
#include <QCloseEvent>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"
#include "runtime_test_support.h"

namespace formsmith::test {
namespace {

// One control of `kind` named C whose event appends its letter to v10.
std::vector<std::string> countingForm(const std::vector<std::string>& controls) {
    // A 400 by 300 form with scripts MarkA to MarkE, each appending its own letter to v10,
    // followed by the given controls. The order of letters in v10 then records which events ran
    // and in what order, such as "AB" for MarkA then MarkB.
    std::vector<std::string> lines = {"control=form", "width=400", "height=300", "caption=Shop"};
    for (const char* letter : {"A", "B", "C", "D", "E"}) {
        lines.push_back("control=script");
        lines.push_back(std::string("name=Mark") + letter);
        lines.push_back(std::string("line=Append(v10,\"") + letter + "\")");
    }
    lines.insert(lines.end(), controls.begin(), controls.end());
    return lines;
}

class EventTest : public RuntimeTest {
protected:
    // stirsBetween below takes the difference of two positions modulo 20, which also covers a
    // wrap. Before 19 and after 2 gives ((2 - 19) % 20 + 20) % 20 = 3.
    int poolPosition() { return window->pool().position(); }
    // Stirs between two readings of the 1..20 position.
    static int stirsBetween(int before, int after) { return ((after - before) % 20 + 20) % 20; }
};

// With both limits 0 the typed "123" stands and the up button goes on to 124, so this pair does
// not clamp. Each of the three digits runs MarkA once, and the up click and Down key add two more
// runs: five in all.
TEST_F(EventTest, SpinEditRunsOnEveryTextChange) {
    load(projectText(countingForm({"control=spinedit", "page=-1", "name=S", "event=MarkA", "left=10", "top=10",
                                   "width=80", "height=22", "minvalue=0", "maxvalue=0", "value=5"})));
    EXPECT_EQ(var(10), "") << "setting the value while building runs nothing";
    showWindow();
    auto* spin = control<FormSpinEdit>("S");
    spin->setFocus();
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), "123");
    EXPECT_EQ(spin->text(), "123");
    EXPECT_EQ(var(10), "AAA") << "one run per typed digit";

    QTest::mouseClick(spin->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(spin->text(), "124");
    QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(spin->text(), "123");
    EXPECT_EQ(var(10), "AAAAA");
}

// Typing "99" runs twice. Tab moves the focus to E, the value is clamped to the upper limit 12,
// and that text change runs a third time.
TEST_F(EventTest, SpinEditClampsATypedValueWhenTheFocusLeaves) {
    load(projectText(
        countingForm({"control=spinedit", "page=-1", "name=S", "event=MarkA", "width=80", "height=22", "minvalue=1",
                      "maxvalue=12", "value=3", "control=edit", "page=-1", "name=E", "top=40"})));
    showWindow();
    auto* spin = control<FormSpinEdit>("S");
    spin->setFocus();
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), "99");
    EXPECT_EQ(var(10), "AA");
    QTest::keyClick(spin->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(spin->text(), "12");
    EXPECT_EQ(var(10), "AAA") << "the clamp changed the text once more";
}

// With the limits given as 9 and 3, the control shows 9 and neither up nor Down moves it, so
// nothing runs. Typing "4" runs once, and the pull back to 9 when the focus leaves runs once more.
TEST_F(EventTest, SpinEditWithLimitsTheWrongWayRoundStaysOnTheLowerOne) {
    load(projectText(
        countingForm({"control=spinedit", "page=-1", "name=S", "event=MarkA", "width=80", "height=22", "minvalue=9",
                      "maxvalue=3", "value=5", "control=edit", "page=-1", "name=E", "top=40"})));
    showWindow();
    auto* spin = control<FormSpinEdit>("S");
    EXPECT_EQ(spin->text(), "9");
    QTest::mouseClick(spin->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(spin->text(), "9");
    spin->setFocus();
    QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(spin->text(), "9");
    EXPECT_EQ(var(10), "") << "the text never changed";
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), "4");
    QTest::keyClick(spin->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(spin->text(), "9");
    EXPECT_EQ(var(10), "AA") << "typed, then pulled back to the lower limit";
}

// Typing in E runs nothing. The click moves the focus off E, so E's script runs before the
// button's, which gives "AB" in that order.
TEST_F(EventTest, EditRunsWhenTheFocusLeavesBeforeTheButtonClick) {
    load(projectText(countingForm({"control=edit", "page=-1",       "name=E",       "event=MarkA",    "left=10",
                                   "top=10",       "width=80",      "height=21",    "control=button", "page=-1",
                                   "name=B",       "event=MarkB",   "left=10",      "top=50",         "width=75",
                                   "height=25",    "caption=Total", "control=memo", "page=-1",        "name=M",
                                   "event=MarkC",  "left=10",       "top=90",       "width=100",      "height=50"})));
    showWindow();
    window->control("E")->setFocus();
    QTest::keyClicks(window->control("E"), "abc");
    EXPECT_EQ(var(10), "") << "typing in an edit runs nothing";
    QTest::mouseClick(window->control("B"), Qt::LeftButton);
    EXPECT_EQ(var(10), "AB");

    window->control("M")->setFocus();
    QTest::keyClick(window->control("M"), Qt::Key_Tab);
    EXPECT_EQ(var(10), "ABC") << "a memo runs when the focus leaves it";
}

// Tab leaves E1 and runs Ask, which appends "1" and shows a box. The answer is queued before the
// Tab because the box blocks until answered. E2 keeps the focus while the box is up, so MarkB
// never runs.
TEST_F(EventTest, AMessageBoxTakingTheFocusDoesNotEndAnEdit) {
    load(projectText(
        countingForm({"control=script", "name=Ask", "line=Append(v10,\"1\")", "line=Message(\"Sure?\")", "control=edit",
                      "page=-1", "name=E1", "event=Ask", "width=80", "height=21", "control=edit", "page=-1", "name=E2",
                      "event=MarkB", "top=40", "width=80", "height=21"})));
    showWindow();
    window->control("E1")->setFocus();
    // The box answers only once it has taken the activation (and the focus).
    modals.answerBox("OK", true);
    QTest::keyClick(window->control("E1"), Qt::Key_Tab);
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(var(10), "1") << "E2 keeps the focus while the box is up, so its script does not run";
    EXPECT_EQ(window->focusWidget(), window->control("E2"));
}

// checked=true while building runs nothing. The click at (5, 8) unchecks the box and Space checks
// it again, one run each.
TEST_F(EventTest, CheckBoxRunsOnUserClicksButNotWhileBuilding) {
    load(projectText(countingForm({"control=checkbox", "page=-1", "name=K", "event=MarkA", "width=120", "height=17",
                                   "caption=Gift", "checked=true"})));
    EXPECT_EQ(var(10), "");
    showWindow();
    QTest::mouseClick(window->control("K"), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_FALSE(control<QCheckBox>("K")->isChecked());
    window->control("K")->setFocus();
    QTest::keyClick(window->control("K"), Qt::Key_Space);
    EXPECT_TRUE(control<QCheckBox>("K")->isChecked());
    EXPECT_EQ(var(10), "AA");
}

// The selection set while building runs nothing. A second click on the already checked "Card"
// changes no selection, so nothing more runs.
TEST_F(EventTest, RadioGroupRunsForUserPicksButNotForItsInitialSelection) {
    load(projectText(countingForm({"control=radiogroup", "page=-1", "name=R", "event=MarkA", "width=185", "height=105",
                                   "caption=Pay", "columns=1", "line=Cash", "line=Card"})));
    EXPECT_EQ(var(10), "");
    showWindow();
    QRadioButton* card = control<FormRadioGroup>("R")->buttons().at(1);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, card->height() / 2));
    EXPECT_EQ(control<FormRadioGroup>("R")->itemIndex(), 1);
    EXPECT_EQ(var(10), "A");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, card->height() / 2));
    EXPECT_EQ(var(10), "A") << "picking the selected button again changes nothing";
}

// The mouse picks index 1 and Down moves to 2, one run each. A second Down at the last item moves
// nothing. Pick then sets the index by script, which must not run MarkA.
TEST_F(EventTest, ListBoxRunsForMouseAndKeyboardSelectionOnly) {
    load(projectText(countingForm({"control=listbox", "page=-1", "name=L", "event=MarkA", "width=120", "height=80",
                                   "line=one", "line=two", "line=three", "control=script", "name=Pick",
                                   "line=SetComponent(L.itemindex,\"2\")"})));
    showWindow();
    auto* list = control<FormListBox>("L");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->itemIndex(), 1);
    EXPECT_EQ(var(10), "A");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->itemIndex(), 2);
    EXPECT_EQ(var(10), "AA");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(var(10), "AA") << "no move past the last item, no selection change";
    run("Pick");
    EXPECT_EQ(var(10), "AA") << "a script's selection raises nothing";
}

// Down in the focused combo box moves from entry 0 to 1 and runs once. The script's SetComponent
// to index 2 runs nothing.
TEST_F(EventTest, ComboBoxRunsWhenTheUserPicks) {
    load(projectText(
        countingForm({"control=combobox", "page=-1", "name=C", "event=MarkA", "width=120", "height=21", "line=S",
                      "line=M", "line=L", "control=script", "name=Pick", "line=SetComponent(C.itemindex,\"2\")"})));
    showWindow();
    auto* combo = control<FormComboBox>("C");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->itemIndex(), 1);
    EXPECT_EQ(var(10), "A");
    run("Pick");
    EXPECT_EQ(var(10), "A");
}

// The pool moves one step per control event and one per key press, whether or not a script runs.
TEST_F(EventTest, EveryControlEventAndKeyPressStirsThePool) {
    load(projectText(
        countingForm({"control=button", "page=-1", "name=Quiet", "event=", "width=75", "height=25", "caption=Nothing",
                      "control=edit", "page=-1", "name=E", "top=40", "width=80", "height=21"})));
    showWindow();
    int before = poolPosition();
    QTest::mouseClick(window->control("Quiet"), Qt::LeftButton);
    EXPECT_EQ(stirsBetween(before, poolPosition()), 1) << "a button without a script still stirs";
    EXPECT_EQ(var(10), "");

    window->control("E")->setFocus();
    before = poolPosition();
    QTest::keyClicks(window->control("E"), "xyz");
    EXPECT_EQ(stirsBetween(before, poolPosition()), 3) << "one stir per key press";

    // A key the button ignores travels up to the window; it still counts once.
    window->control("Quiet")->setFocus();
    before = poolPosition();
    QTest::keyClick(window->control("Quiet"), Qt::Key_F5);
    // F5 is ignored by the button and reaches the window, yet it is counted only once.
    EXPECT_EQ(stirsBetween(before, poolPosition()), 1);
}

TEST_F(EventTest, SetComponentRaisesTheNestedEventOnlyOnAChange) {
    load(projectText({"control=form",
                      "caption=Shop",
                      "control=script",
                      "name=Main",
                      "line=Append(v10,\"[\")",
                      "line=SetComponent(K.checked,v01)",
                      "line=SetComponent(R.itemindex,v02)",
                      "line=SetComponent(S.value,v03)",
                      "line=Append(v10,\"]\")",
                      "control=script",
                      "name=OnK",
                      "line=Append(v10,\"k\")",
                      "control=script",
                      "name=OnR",
                      "line=Append(v10,\"r\")",
                      "control=script",
                      "name=OnS",
                      "line=Append(v10,\"s\")",
                      "control=checkbox",
                      "page=-1",
                      "name=K",
                      "event=OnK",
                      "control=radiogroup",
                      "page=-1",
                      "name=R",
                      "event=OnR",
                      "line=a",
                      "line=b",
                      "line=c",
                      "control=spinedit",
                      "page=-1",
                      "name=S",
                      "event=OnS",
                      "minvalue=1",
                      "maxvalue=9",
                      "value=1"}));
    // One run of Main: the texts put in v01, v02 and v03, and the v10 log expected afterwards.
    struct Step {
        const char* checked;
        const char* index;
        const char* value;
        const char* log;
    };
    const Step steps[] = {
        {"1", "1", "4", "[krs]"},     // every state changes: each script runs nested, in line order
        {"1", "1", "4", "[]"},        // the same states again raise nothing
        {"", "99", "12abc", "[rs]"},  // empty checks (already checked); 99 selects the last; 12abc reads 0 -> 1
        {"0", "-5", "1", "[kr]"},     // 0 unchecks; below -1 selects none; 1 is already shown
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.log);
        // The inputs are set and v10 is cleared before every run, so each log holds that run only.
        // The states carry over from step to step.
        window->interpreter().variables().set(1, step.checked);
        window->interpreter().variables().set(2, step.index);
        window->interpreter().variables().set(3, step.value);
        window->interpreter().variables().set(10, "");
        run("Main");
        EXPECT_EQ(var(10), step.log);
    }
    // After the last step: unchecked, no selection, and the spin edit back on 1.
    EXPECT_FALSE(control<QCheckBox>("K")->isChecked());
    EXPECT_EQ(control<FormRadioGroup>("R")->itemIndex(), -1);
    EXPECT_EQ(control<FormSpinEdit>("S")->text(), "1");
}

// SetComponent checks K, so Broken runs nested: it stores 5 and then divides by zero. The fault
// ends Main too, so "after" is never appended. There is exactly one error box, titled with the
// form's caption.
TEST_F(EventTest, FaultInANestedEventEndsTheOuterRunWithOneFaultBox) {
    load(projectText({"control=form", "caption=Garden Shop", "control=script", "name=Main",
                      "line=Append(v10,\"before\")", "line=SetComponent(K.checked,\"1\")", "line=Append(v10,\"after\")",
                      "control=script", "name=Broken", "line=Assign(v01,\"5\")", "line=Modulo(v01,\"0\")",
                      "control=checkbox", "page=-1", "name=K", "event=Broken"}));
    run("Main");
    EXPECT_EQ(var(10), "before");
    EXPECT_EQ(var(1), "5") << "variables keep what was stored before the fault";
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].title, "Garden Shop");
    EXPECT_EQ(modals.boxes[0].text, "Division by zero.");
    EXPECT_EQ(modals.boxes[0].icon, QMessageBox::Critical);
    // The check made before the fault stays.
    EXPECT_TRUE(control<QCheckBox>("K")->isChecked()) << "the form keeps the state the script left";
}

// Loop counts v01 up to 900, then stores "done" in v04.
TEST_F(EventTest, ALongRunAsksWhetherToStopIt) {
    const QString question = "This form's script is taking a long time. Stop it?";
    const std::vector<std::string> form = {"control=form",
                                           "caption=Shop",
                                           "control=script",
                                           "name=Loop",
                                           "line=Assign(v01,\"0\")",
                                           "line=Label(Again)",
                                           "line=Increment(v01,\"1\")",
                                           "line=GoToIf(v01,<,number,\"900\",Again)",
                                           "line=Assign(v04,\"done\")"};
    struct LongRunCase {
        const char* name;
        QStringList answers;
        const char* v04;
    };
    // With no delays the question comes at each look at the clock; a few
    // Continues let the run go on, Stop ends it as a fault.
    const std::vector<LongRunCase> cases = {
        {"stop at once", {"Stop"}, ""},
        {"continue twice, then stop", {"Continue", "Continue", "Stop"}, ""},
    };
    for (const LongRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window. The delays are set before loading, and the answers are
        // queued before the run, which blocks on each box.
        SetUp();
        modals.boxes.clear();
        window->interpreter().setLongRunDelays(0, 0);
        load(projectText(form));
        for (const QString& answer : c.answers) modals.answerBox(answer);
        run("Loop");
        // One question per queued answer, plus the closing "Script stopped." box once Stop ends
        // the run as a fault.
        ASSERT_EQ(modals.boxes.size(), static_cast<std::size_t>(c.answers.size()) + 1);
        for (qsizetype i = 0; i < c.answers.size(); ++i) {
            const BoxSeen& box = modals.boxes[static_cast<std::size_t>(i)];
            EXPECT_EQ(box.title, "Shop");
            EXPECT_EQ(box.text, question);
            EXPECT_EQ(box.icon, QMessageBox::Question);
            EXPECT_EQ(box.buttons, QStringList({"Stop", "Continue"}));
        }
        EXPECT_EQ(modals.boxes.back().text, "Script stopped.");
        EXPECT_EQ(modals.boxes.back().icon, QMessageBox::Critical);
        EXPECT_EQ(var(4), c.v04);
        // The run stopped before the count reached 900.
        EXPECT_LT(std::stoi(var(1)), 900);
    }

    // Continue whenever asked: after the first question the next comes only
    // after the second delay, and the run ends normally.
    SetUp();
    modals.boxes.clear();
    // With the second delay at 3600000, no second question comes before the loop finishes, so the
    // one Continue lets it reach "done".
    window->interpreter().setLongRunDelays(0, 3'600'000);
    load(projectText(form));
    modals.answerBox("Continue");
    run("Loop");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, question);
    EXPECT_EQ(var(4), "done");
}

// PageNumber stores the new page's index, so a click on the second tab leaves 1 in v01. Adding
// pages while building runs nothing.
TEST_F(EventTest, PageChangeRunsThePageScriptForTheUserOnly) {
    load(projectText({"control=form", "pageevent=Flip", "page=One", "page=Two", "control=script", "name=Flip",
                      "line=PageNumber(v01)", "line=Append(v10,\"p\")"}));
    EXPECT_EQ(var(10), "") << "adding the first page runs nothing";
    showWindow();
    QTabBar* bar = window->pageControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(window->pageControl()->currentIndex(), 1);
    EXPECT_EQ(var(10), "p");
    EXPECT_EQ(var(1), "1");
}

TEST_F(EventTest, ClosingRunsTheExitScriptAndAFaultThereKeepsTheWindowOpen) {
    // The first close makes v10 1, so GoToIf jumps to Fail and divides by zero. The close is
    // refused and the window stays open. The second close makes v10 2, skips to End, and closes.
    load(projectText({"control=form", "caption=Shop", "exitevent=Bye", "control=script", "name=Bye",
                      "line=Increment(v10,\"1\")", "line=GoToIf(v10,<,number,\"2\",Fail)", "line=GoTo(End)",
                      "line=Label(Fail)", "line=Modulo(v01,\"0\")", "line=Label(End)"}));
    showWindow();
    EXPECT_FALSE(window->close()) << "the first close faults in the exit script";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(var(10), "1");
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, "Division by zero.");
    EXPECT_TRUE(window->close()) << "the second close runs the exit script again";
    EXPECT_EQ(var(10), "2");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(EventTest, ExitEndsTheProgramAfterTheRestOfTheRunWithoutTheExitScript) {
    // Exit marks the program to end, yet Start's next line still runs. The exit action runs once,
    // and the later close does not run Bye.
    load(projectText({"control=form", "startevent=Start", "exitevent=Bye", "control=script", "name=Start", "line=Exit",
                      "line=Assign(v01,\"still ran\")", "control=script", "name=Bye",
                      "line=Assign(v02,\"exit script\")"}));
    EXPECT_TRUE(window->exitRequested());
    EXPECT_EQ(exitActions, 1);
    EXPECT_EQ(var(1), "still ran");
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(var(2), "") << "Exit skips the exit script";
}

TEST_F(EventTest, AfterAReadErrorOnlyPageAndExitScriptsRun) {
    // "top=oops" makes the read fail with one error box. After that, the button's script does not
    // run but the page and exit scripts do, so v10 ends as "PX".
    load(projectText({"control=form",
                      "caption=Shop",
                      "startevent=Start",
                      "exitevent=Bye",
                      "pageevent=Flip",
                      "page=One",
                      "page=Two",
                      "control=script",
                      "name=Start",
                      "line=Append(v10,\"S\")",
                      "control=script",
                      "name=Flip",
                      "line=Append(v10,\"P\")",
                      "control=script",
                      "name=Bye",
                      "line=Append(v10,\"X\")",
                      "control=script",
                      "name=Click",
                      "line=Append(v10,\"C\")",
                      "control=button",
                      "page=0",
                      "name=B",
                      "event=Click",
                      "width=75",
                      "height=25",
                      "control=edit",
                      "page=0",
                      "name=E",
                      "top=oops"}));
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, "'oops' is not a valid integer value.");
    showWindow();
    QTest::mouseClick(window->control("B"), Qt::LeftButton);
    // Start did not run either, or v10 would hold "S".
    EXPECT_EQ(var(10), "") << "control events run no scripts";
    QTabBar* bar = window->pageControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(var(10), "P");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(var(10), "PX");
}

}  // namespace
}  // namespace formsmith::test
