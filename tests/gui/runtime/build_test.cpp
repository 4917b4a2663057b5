// Building the order form from project texts: the window settings, pages,
// each control kind with its properties in text order, and read errors.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "core/project/project_reader.h"
#include "formkit/control_factory.h"
#include "formkit/form_builder.h"
#include "formkit/form_size.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"
#include "runtime_test_support.h"

namespace formsmith::test {
namespace {

using BuildTest = RuntimeTest;

TEST_F(BuildTest, EmptyProjectKeepsTheInitialWindow) {
    load("");
    EXPECT_EQ(window->windowTitle(), "Form1");
    EXPECT_EQ(window->size(), QSize(431, 293));
    EXPECT_EQ(qtplatform::applicationTitle(), "Order Form");
    EXPECT_TRUE(window->components().empty());
    EXPECT_FALSE(window->pageControl()->isVisibleTo(window.get()));
    EXPECT_TRUE(window->loaded());
    EXPECT_TRUE(modals.boxes.empty());
}

// The decimal key is the setting under which the comma is the separator, so the script reads
// "2,5", multiplies it by 3 and stores "7,5". The script block comes after the form block, yet the
// start event still finds and runs it.
TEST_F(BuildTest, FormSettingsSetSizeCaptionTitleAndSeparator) {
    load(projectText({"control=form", "width=500", "height=400", "caption=Garden Shop", "tabwidth=0",
                      "startevent=Start", "exitevent=", "pageevent=", "decimal=1", "control=script", "name=Start",
                      "line=Assign(v01,\"2,5\")", "line=Multiply(v01,\"3\")"}));
    const qtplatform::FrameMetrics frame = qtplatform::frameMetrics();
    // The width and height in the text are outer sizes, and the client size is derived from them
    // by taking off two borders each way and one caption in height. If the border were 4 and the
    // caption 23, 500 by 400 would give 492 by 369.
    EXPECT_EQ(window->size(), QSize(500 - 2 * frame.border, 400 - 2 * frame.border - frame.caption));
    // A fixed border is checked by equal minimum and maximum sizes, not by any window flag.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the border is not resizable";
    EXPECT_EQ(window->windowTitle(), "Garden Shop");
    EXPECT_EQ(qtplatform::applicationTitle(), "Garden Shop");
    EXPECT_EQ(var(1), "7,5") << "the start script ran with the comma as separator";
}

TEST_F(BuildTest, WindowHasOnlyACloseButtonAndShowsCentred) {
    load(projectText({"control=form", "width=300", "height=200"}));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // The expected position below uses the 300 by 200 from the text, not the smaller client size,
    // because x() and y() place the outer frame. On a 1920 by 1080 screen that gives 810 and 440,
    // with integer division rounding down.
    window->showCentred();
    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(window->x(), (screen.width() - 300) / 2);
    EXPECT_EQ(window->y(), (screen.height() - 200) / 2);
}

// Each case is a single component block plus a check run on the widget it builds. The name only
// labels the trace, and every block uses the component name C so the loop can look it up.
struct KindCase {
    const char* name;
    std::vector<std::string> block;
    std::function<void(QWidget*)> check;
};

TEST_F(BuildTest, EachKindGetsItsWidgetAndProperties) {
    const std::vector<KindCase> cases = {
        {"label",
         {"control=label", "page=-1", "name=C", "left=10", "top=20", "caption=Total:", "fontheight=-15",
          "fontname=Courier New", "color=$0000FF", "width=80", "height=18", "align=right"},
         [](QWidget* w) {
             auto* label = qobject_cast<FormLabel*>(w);
             ASSERT_TRUE(label);
             EXPECT_EQ(label->caption(), "Total:");
             // A negative font height becomes a pixel size of its magnitude, so -15 gives 15. No
             // fontname-free case here, so the family comes from the text.
             EXPECT_EQ(label->font().pixelSize(), 15);
             EXPECT_EQ(label->font().family(), "Courier New");
             EXPECT_FALSE(label->font().bold());
             // The value $0000FF puts FF in the lowest byte, which is red under the blue-green-red
             // reading tested further down.
             EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
             EXPECT_EQ(label->alignmentKind(), Alignment::Right);
             EXPECT_EQ(label->geometry(), QRect(10, 20, 80, 18)) << "the stored size holds after caption and font";
         }},
        {"bold label",
         {"control=label", "page=-1", "name=C", "left=10", "top=20", "caption=Total:", "fontheight=-15", "width=300",
          "height=18", "bold=false"},
         [](QWidget* w) {
             auto* label = qobject_cast<FormLabel*>(w);
             ASSERT_TRUE(label);
             EXPECT_TRUE(label->font().bold()) << "the key alone makes the label bold";
             // Bold is a font change after the size, so the label sizes itself again.
             EXPECT_LT(label->width(), 300);
             // The label shrinks from the stored 300 but never below the caption's advance in the
             // bold font. It keeps x at 10 because without an align key it grows and shrinks to
             // the right.
             EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance("Total:"));
             EXPECT_EQ(label->x(), 10);
         }},
        {"edit",
         {"control=edit", "page=-1", "name=C", "event=", "left=5", "top=6", "width=121", "height=21", "readonly=TRUE",
          "text=abc def"},
         [](QWidget* w) {
             auto* edit = qobject_cast<FormEdit*>(w);
             ASSERT_TRUE(edit);
             EXPECT_EQ(edit->text(), "abc def");
             // "TRUE" counts as true, so the match ignores case. The memo case below shows that
             // another word such as "yes" does not set the flag.
             EXPECT_TRUE(edit->isReadOnly());
             EXPECT_EQ(edit->geometry(), QRect(5, 6, 121, 21));
         }},
        {"memo",
         {"control=memo", "page=-1", "name=C", "event=", "left=0", "top=0", "width=185", "height=89", "readonly=yes",
          "scrollbars=Both", "line=first", "line=", "line=third"},
         [](QWidget* w) {
             auto* memo = qobject_cast<FormMemo*>(w);
             ASSERT_TRUE(memo);
             // An empty line key gives an empty entry, and the lines keep their text order.
             EXPECT_EQ(memo->lines(), QStringList({"first", "", "third"}));
             EXPECT_FALSE(memo->isReadOnly()) << "only the value true sets the flag";
             EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
             EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
         }},
        {"memo with a vertical scroll bar",
         {"control=memo", "page=-1", "name=C", "event=", "readonly=true", "scrollbars=vertical", "line=only"},
         [](QWidget* w) {
             auto* memo = qobject_cast<FormMemo*>(w);
             ASSERT_TRUE(memo);
             EXPECT_TRUE(memo->isReadOnly());
             // A lower-case "vertical" is accepted and turns on only the vertical bar. The
             // horizontal bar is then forced off rather than left as needed.
             EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
             EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
         }},
        {"button",
         {"control=button", "page=-1", "name=C", "event=", "left=1", "top=2", "width=75", "height=25", "caption=Send"},
         [](QWidget* w) {
             auto* button = qobject_cast<QPushButton*>(w);
             ASSERT_TRUE(button);
             EXPECT_EQ(button->text(), "Send");
             EXPECT_EQ(button->geometry(), QRect(1, 2, 75, 25));
         }},
        {"checkbox",
         {"control=checkbox", "page=-1", "name=C", "event=", "caption=Gift wrap", "checked=true"},
         [](QWidget* w) {
             auto* box = qobject_cast<QCheckBox*>(w);
             ASSERT_TRUE(box);
             EXPECT_EQ(box->text(), "Gift wrap");
             EXPECT_TRUE(box->isChecked());
         }},
        {"listbox",
         {"control=listbox", "page=-1", "name=C", "event=", "width=100", "height=80", "line=Apples", "line=Pears",
          "line=Plums"},
         [](QWidget* w) {
             auto* list = qobject_cast<FormListBox*>(w);
             ASSERT_TRUE(list);
             EXPECT_EQ(list->items(), QStringList({"Apples", "Pears", "Plums"}));
             // List boxes get Courier New without any fontname key, unlike the label above, which
             // named it explicitly.
             EXPECT_EQ(list->itemIndex(), -1) << "a list box starts without a selection";
             EXPECT_EQ(list->font().family(), "Courier New");
         }},
        {"combobox",
         {"control=combobox", "page=-1", "name=C", "event=", "width=100", "height=21", "line=Small", "line=Medium",
          "line=Large"},
         [](QWidget* w) {
             auto* combo = qobject_cast<FormComboBox*>(w);
             ASSERT_TRUE(combo);
             EXPECT_EQ(combo->items(), QStringList({"Small", "Medium", "Large"}));
             // Unlike the list box, a combo box selects index 0 at once and is not editable.
             EXPECT_EQ(combo->itemIndex(), 0) << "a drop-down list shows its first item";
             EXPECT_FALSE(combo->isEditable());
         }},
        {"radiogroup",
         {"control=radiogroup", "page=-1", "name=C", "event=", "width=185", "height=105", "caption=Payment",
          "columns=2", "line=Cash", "line=Card", "line=Cheque"},
         [](QWidget* w) {
             auto* group = qobject_cast<FormRadioGroup*>(w);
             ASSERT_TRUE(group);
             EXPECT_EQ(group->title(), "Payment");
             EXPECT_EQ(group->columns(), 2);
             EXPECT_EQ(group->items(), QStringList({"Cash", "Card", "Cheque"}));
             // The first radio button is checked on build, so a group with items always starts
             // with a choice.
             EXPECT_EQ(group->itemIndex(), 0);
             EXPECT_TRUE(group->buttons().at(0)->isChecked());
         }},
        {"spinedit",
         {"control=spinedit", "page=-1", "name=C", "event=", "width=60", "height=22", "minvalue=1", "maxvalue=12",
          "value=20"},
         [](QWidget* w) {
             auto* spin = qobject_cast<FormSpinEdit*>(w);
             ASSERT_TRUE(spin);
             EXPECT_EQ(spin->minimum(), 1);
             EXPECT_EQ(spin->maximum(), 12);
             // The limits come before the value in this block, so 20 is clamped to the maximum of
             // 12.
             EXPECT_EQ(spin->text(), "12");
         }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called again so each case gets a fresh fixture. The check that follows expects
        // exactly one component, which would fail if an earlier case's component were still there.
        SetUp();
        load(projectText(c.block));
        ASSERT_EQ(window->components().size(), 1u);
        EXPECT_EQ(window->components()[0].name, "C");
        // The component's name is also set as the widget's objectName, and control() finds the
        // widget by that name.
        EXPECT_EQ(window->control("C")->objectName(), "C");
        c.check(window->control("C"));
    }
}

TEST_F(BuildTest, SpinEditValueClampsOnlyBetweenDifferentLimits) {
    struct Case {
        int minimum, maximum, value, shown;
    };
    // Limits the wrong way round: the lower one wins.
    for (const Case c : {Case{1, 12, 20, 12}, Case{0, 0, 20, 20}, Case{1, 12, -5, 1}, Case{5, 5, -7, -7},
                         Case{99, 10, 0, 99}, Case{99, 10, 500, 99}, Case{99, 10, 50, 99}}) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " value " << c.value);
        SetUp();
        load(projectText({"control=spinedit", "page=-1", "name=S", "minvalue=" + std::to_string(c.minimum),
                          "maxvalue=" + std::to_string(c.maximum), "value=" + std::to_string(c.value)}));
        // Equal limits disable clamping, so 0..0 shows 20 and 5..5 shows -7. Reversed limits
        // 99..10 show 99 for 0, 50 and 500 alike, while 1..12 clamps 20 down to 12 and -5 up to 1.
        EXPECT_EQ(control<FormSpinEdit>("S")->value(), c.shown);
    }
}

TEST_F(BuildTest, LabelColoursReadAsBlueGreenRed) {
    struct Case {
        const char* value;
        QColor expected;
    };
    // The default window text colour is read from the first fixture window, before any reload. The
    // last case expects that colour back instead of a colour built from its digits.
    const QColor windowText = window->palette().color(QPalette::WindowText);
    // "$FF" and decimal "255" give the same red, so both notations are read. "$FF0000", which
    // names red under red-green-blue order, comes out blue.
    for (const Case& c :
         {Case{"$FF", QColor(255, 0, 0)}, Case{"255", QColor(255, 0, 0)}, Case{"$00FF00", QColor(0, 255, 0)},
          Case{"$FF0000", QColor(0, 0, 255)}, Case{"$80000008", windowText}}) {
        SCOPED_TRACE(c.value);
        SetUp();
        load(projectText({"control=label", "page=-1", "name=L", "caption=x", std::string("color=") + c.value}));
        EXPECT_EQ(control<FormLabel>("L")->palette().color(QPalette::WindowText), c.expected);
    }
}

TEST_F(BuildTest, LabelsSizeThemselvesAndRightAlignedOnesGrowLeft) {
    load(projectText({"control=label",
                      "page=-1",
                      "name=Left",
                      "left=100",
                      "top=0",
                      "caption=Total",
                      "control=label",
                      "page=-1",
                      "name=Right",
                      "left=100",
                      "top=30",
                      "caption=Total",
                      "align=right",
                      "control=label",
                      "page=-1",
                      "name=Middle",
                      "left=100",
                      "top=60",
                      "caption=Total",
                      "align=center",
                      "control=script",
                      "name=Grow",
                      "line=SetComponent(Left.caption,\"Grand total\")",
                      "line=SetComponent(Right.caption,\"Grand total\")",
                      "line=SetComponent(Middle.caption,\"Grand total\")"}));
    auto* left = control<FormLabel>("Left");
    auto* right = control<FormLabel>("Right");
    auto* middle = control<FormLabel>("Middle");
    // One set of metrics serves all three labels, since none of them sets a font.
    const QFontMetrics metrics(left->font());
    EXPECT_GE(left->width(), metrics.horizontalAdvance("Total"));
    const int oldWidth = left->width();
    // The right edge is taken before the script runs, so the check after growth can show that it
    // stayed put.
    const int rightEdge = right->geometry().right();

    // Captions changed by SetComponent after the build trigger the same self-sizing as captions
    // read from the text.
    run("Grow");
    EXPECT_GT(left->width(), oldWidth);
    EXPECT_GE(left->width(), metrics.horizontalAdvance("Grand total"));
    EXPECT_EQ(left->x(), 100);
    EXPECT_EQ(middle->x(), 100) << "only a right-aligned label keeps its right edge";
    // All three labels have the same caption and font, so the right-aligned one differs only in
    // position, not in width.
    EXPECT_EQ(right->width(), left->width());
    EXPECT_EQ(right->geometry().right(), rightEdge);
    // The right-aligned label moves its left edge below 100 because it grows leftward from a fixed
    // right edge.
    EXPECT_LT(right->x(), 100);
}

TEST_F(BuildTest, ComponentsSitOnTheirPagesOrOnTheWindow) {
    // The page keys in the form block add tabs in order, and a component's page key is a
    // zero-based index into them. The value -1 places a component on the window itself.
    load(
        projectText({"control=form", "tabwidth=0", "page=Goods", "page=Pay now", "control=edit", "page=1", "name=OnPay",
                     "control=edit", "page=0", "name=OnGoods", "control=edit", "page=-1", "name=OnWindow"}));
    PageControl* pages = window->pageControl();
    EXPECT_TRUE(pages->isVisibleTo(window.get()));
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), "Goods");
    EXPECT_EQ(pages->tabText(1), "Pay now");
    EXPECT_EQ(pages->currentIndex(), 0) << "the first page added is shown";
    EXPECT_EQ(window->control("OnGoods")->parentWidget(), pages->widget(0));
    EXPECT_EQ(window->control("OnPay")->parentWidget(), pages->widget(1));
    EXPECT_EQ(window->control("OnWindow")->parentWidget(), window.get());
    // The component table is in file order and keeps each component's page index. OnPay comes
    // first in the text, so entry 0 has page 1.
    EXPECT_EQ(window->components()[0].page, 1);
}

TEST_F(BuildTest, WithoutPagesComponentsSitOnTheWindowAndNoTabsShow) {
    load(projectText({"control=form", "width=300", "control=button", "page=-1", "name=B", "caption=Go"}));
    EXPECT_FALSE(window->pageControl()->isVisibleTo(window.get()));
    EXPECT_EQ(window->control("B")->parentWidget(), window.get());
    EXPECT_TRUE(window->control("B")->isVisibleTo(window.get()));
}

TEST_F(BuildTest, TabWidthFixesEveryTabOrFollowsTheCaptions) {
    // A tab width of 90 gives every tab exactly 90 pixels, however long its caption is.
    load(projectText({"control=form", "tabwidth=90", "page=A", "page=A much longer caption"}));
    QTabBar* bar = window->pageControl()->tabBar();
    EXPECT_EQ(bar->tabRect(0).width(), 90);
    EXPECT_EQ(bar->tabRect(1).width(), 90);

    // The fixture is rebuilt so the second load starts from a window without tabs.
    SetUp();
    load(projectText({"control=form", "tabwidth=0", "page=A", "page=A much longer caption"}));
    bar = window->pageControl()->tabBar();
    // With a tab width of 0, each tab follows its caption, so the longer caption gets the wider
    // tab.
    EXPECT_LT(bar->tabRect(0).width(), bar->tabRect(1).width());
}

TEST_F(BuildTest, RadioGroupColumnsAreClampedAndFilledColumnByColumn) {
    // The column count is kept between 1 and 16, so 0 and -3 become 1, 17 becomes 16, and 16
    // stays.
    for (const auto& [given, used] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{17, 16}, std::pair{16, 16}}) {
        SCOPED_TRACE(given);
        SetUp();
        load(projectText({"control=radiogroup", "page=-1", "name=R", "columns=" + std::to_string(given)}));
        EXPECT_EQ(control<FormRadioGroup>("R")->columns(), used);
    }
    SetUp();
    load(projectText({"control=radiogroup", "page=-1", "name=R", "width=200", "height=100", "columns=2", "line=a",
                      "line=b", "line=c", "line=d"}));
    const QList<QRadioButton*> buttons = control<FormRadioGroup>("R")->buttons();
    ASSERT_EQ(buttons.size(), 4);
    // With 2 columns and 4 items, a and b fill the first column top to bottom, then c and d fill
    // the second. So b sits below a, and c sits beside a.
    EXPECT_EQ(buttons[0]->x(), buttons[1]->x());
    EXPECT_LT(buttons[0]->x(), buttons[2]->x());
    EXPECT_EQ(buttons[2]->x(), buttons[3]->x());
    EXPECT_LT(buttons[0]->y(), buttons[1]->y());
    EXPECT_EQ(buttons[0]->y(), buttons[2]->y());
}

TEST_F(BuildTest, EmptySizedListsAreHiddenAndTabOrderIsFileOrder) {
    // Geometric order is the reverse of file order, so only file order can
    // explain the focus path.
    load(projectText({"control=edit",     "page=-1", "name=First",  "left=300", "top=200", "width=80", "height=21",
                      "control=listbox",  "page=-1", "name=Store",  "left=0",   "top=0",   "width=0",  "height=50",
                      "control=combobox", "page=-1", "name=Flat",   "left=0",   "top=0",   "width=50", "height=0",
                      "control=edit",     "page=-1", "name=Second", "left=200", "top=100", "width=80", "height=21",
                      "control=listbox",  "page=-1", "name=Shown",  "left=10",  "top=10",  "width=80", "height=60"}));
    // A list with zero width, or a combo box with zero height, is hidden at runtime even though it
    // is still built and named.
    EXPECT_FALSE(window->control("Store")->isVisibleTo(window.get()));
    EXPECT_FALSE(window->control("Flat")->isVisibleTo(window.get()));
    EXPECT_TRUE(window->control("Shown")->isVisibleTo(window.get()));

    // The window is shown first, because the focus and Tab checks below need a visible window.
    showWindow();
    window->control("First")->setFocus();
    // Tab skips the hidden Store and Flat and follows the text order, from First to Second and
    // then to Shown.
    QTest::keyClick(window->control("First"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->control("Second"));
    QTest::keyClick(window->control("Second"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->control("Shown"));
}

TEST_F(BuildTest, PropertiesApplyInTextOrder) {
    // The value comes before its limits here, so it is taken unclamped and
    // the limits set afterwards leave the shown text alone.
    load(projectText({"control=spinedit", "page=-1", "name=S", "value=50", "minvalue=1", "maxvalue=10"}));
    EXPECT_EQ(control<FormSpinEdit>("S")->text(), "50");
    // A key before a block's page line reaches the previous component.
    SetUp();
    // The second block's text key comes before its page line, so it lands on A, and B keeps an
    // empty text.
    load(projectText({"control=edit", "page=-1", "name=A", "control=edit", "text=moved", "page=-1", "name=B"}));
    EXPECT_EQ(control<FormEdit>("A")->text(), "moved");
    EXPECT_EQ(control<FormEdit>("B")->text(), "");
}

TEST_F(BuildTest, ComponentTableStopsAt256) {
    std::vector<std::string> lines;
    // 300 label blocks are generated, named L0 to L299.
    for (int i = 0; i < 300; ++i) {
        lines.push_back("control=label");
        lines.push_back("page=-1");
        lines.push_back("name=L" + std::to_string(i));
    }
    load(projectText(lines));
    // Only the first 256 blocks enter the table, L0 through L255, and later blocks are dropped
    // without a message box.
    EXPECT_EQ(window->components().size(), 256u);
    EXPECT_EQ(window->components().back().name, "L255");
}

// Each case places its bad lines between a valid prefix and a trailing edit. boxText holds the
// exact message the single fault box must show.
struct ReadErrorCase {
    const char* name;
    std::vector<std::string> badLines;
    const char* boxText;
};

TEST_F(BuildTest, ReadErrorShowsFaultBoxKeepsWhatWasBuiltAndSkipsStartScript) {
    const std::vector<ReadErrorCase> cases = {
        {"form integer", {"control=form", "tabwidth=8O"}, "'8O' is not a valid integer value."},
        {"component integer",
         {"control=button", "page=-1", "name=Late", "left=1x"},
         "'1x' is not a valid integer value."},
        {"page beyond the pages", {"control=edit", "page=3", "name=Lost"}, "List index out of bounds (3)"},
    };
    for (const ReadErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        modals.boxes.clear();
        // The prefix gives the caption used as the box title, a start script that would set v01,
        // and an edit built before the error.
        std::vector<std::string> lines = {"control=form",   "caption=Shop", "startevent=Start",
                                          "control=script", "name=Start",   "line=Assign(v01,\"started\")",
                                          "control=edit",   "page=-1",      "name=Early"};
        lines.insert(lines.end(), c.badLines.begin(), c.badLines.end());
        lines.insert(lines.end(), {"control=edit", "page=-1", "name=AfterError"});
        load(projectText(lines));
        // Exactly one box appears, titled with the form caption read before the error, critical,
        // with only an OK button.
        ASSERT_EQ(modals.boxes.size(), 1u);
        EXPECT_EQ(modals.boxes[0].title, "Shop");
        EXPECT_EQ(modals.boxes[0].text, c.boxText);
        EXPECT_EQ(modals.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(modals.boxes[0].buttons, QStringList({"OK"}));
        // After a read error, the window is not marked loaded and the start script is skipped.
        EXPECT_FALSE(window->loaded());
        EXPECT_EQ(var(1), "") << "the start script does not run";
        EXPECT_NE(window->control("Early"), nullptr);
        // Reading stops at the bad line: Early stays built, while AfterError is never created.
        EXPECT_EQ(window->control("AfterError"), nullptr);
    }
}

TEST_F(BuildTest, FactoryCanShowEmptyListsForTheDesigner) {
    ComponentRecord record;
    record.kind = ComponentKind::ListBox;
    record.width = 0;
    record.height = 40;
    // Properties are applied only for the keys in keyOrder and in that order, so Width and Height
    // must be listed for the zero width to take effect.
    record.keyOrder = {ComponentKey::Page, ComponentKey::Width, ComponentKey::Height};
    QWidget parent;
    QWidget* list = createControl(ComponentKind::ListBox, &parent);
    // Design mode keeps the zero-width list visible so a designer can still see and pick it.
    applyProperties(list, record, BuildMode::Design);
    EXPECT_TRUE(list->isVisibleTo(&parent));
    // The call without a mode hides the list, just as the runtime load in the test above does.
    applyProperties(list, record);
    EXPECT_FALSE(list->isVisibleTo(&parent));
}

TEST_F(BuildTest, LongProjectTextsAreShownCutAtACharacterInBothModes) {
    // 2 + 3 * 30,000 bytes, fewer characters than an edit holds: the cut at
    // 64 KiB falls inside a "€".
    std::string text = "ab";
    for (int i = 0; i < 30000; ++i) text += "\xE2\x82\xAC";
    // The text is 90,002 bytes. A cut at 65,536 bytes would leave 65,534 bytes after "ab", and
    // 65,534 divided by 3 leaves a remainder, so that cut would land mid-character. Keeping 65,534
    // bytes instead ends on a character boundary: 2 + 21,844 * 3 gives 21,846 characters.
    const QString shown = QString::fromUtf8(text.substr(0, 65534));
    struct TextCase {
        const char* kind;
        const char* key;
        std::function<QString(QWidget*)> read;
    };
    // value(0) returns an empty string when a control has no items, so a missing item fails the
    // comparison instead of crashing.
    const auto firstItem = [](QWidget* w) { return controlItems(w).value(0); };
    const std::vector<TextCase> cases = {
        {"label", "caption", [](QWidget* w) { return qobject_cast<FormLabel*>(w)->caption(); }},
        {"button", "caption", [](QWidget* w) { return qobject_cast<QPushButton*>(w)->text(); }},
        {"checkbox", "caption", [](QWidget* w) { return qobject_cast<QCheckBox*>(w)->text(); }},
        {"radiogroup", "caption", [](QWidget* w) { return qobject_cast<QGroupBox*>(w)->title(); }},
        {"edit", "text", [](QWidget* w) { return qobject_cast<FormEdit*>(w)->text(); }},
        {"memo", "line", [](QWidget* w) { return qobject_cast<FormMemo*>(w)->lines().value(0); }},
        {"listbox", "line", firstItem},
        {"combobox", "line", firstItem},
        {"radiogroup", "line", firstItem},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.key);
        const std::string project = projectText({"control=" + std::string(c.kind), "page=-1", "name=C", "width=200",
                                                 "height=100", std::string(c.key) + "=" + text});
        // The text is read directly rather than loaded, so the record itself can be checked and
        // each build mode tried on that same record.
        const ReadResult result = readProjectText(project, ReadOptions{ReaderMode::Runtime});
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.model.components.size(), 1u);
        const ComponentRecord& record = result.model.components[0];
        for (const BuildMode mode : {BuildMode::Runtime, BuildMode::Design}) {
            QWidget parent;
            // A fresh parent for each mode keeps the two builds apart, and the parent owns the
            // built control.
            QWidget* control = buildControl(record, &parent, mode);
            // Compared as a whole: a failure would print 64 KiB.
            const QString seen = c.read(control);
            EXPECT_EQ(seen.size(), shown.size()) << (mode == BuildMode::Design ? "design" : "runtime");
            EXPECT_TRUE(seen == shown) << (mode == BuildMode::Design ? "design" : "runtime");
        }
        // The key decides which record field should hold the full text: the first line, the edit
        // text, or the caption.
        const std::string& kept = c.key == std::string("line")   ? record.lines.at(0)
                                  : c.key == std::string("text") ? record.text
                                                                 : record.caption;
        // Only the widget text is cut. The record still holds all 90,002 bytes, so writing the
        // project back keeps them.
        EXPECT_TRUE(kept == text) << "the project keeps the whole text";
    }
    SCOPED_TRACE("page caption");
    SetUp();
    // A page caption is cut in the same way as a component text, and a later short caption is left
    // whole.
    load(projectText({"control=form", "page=" + text, "page=Short"}));
    const QString tab = window->pageControl()->tabText(0);
    EXPECT_EQ(tab.size(), shown.size());
    EXPECT_TRUE(tab == shown);
    EXPECT_EQ(window->pageControl()->tabText(1), "Short");
}

TEST_F(BuildTest, TheWindowIsShownWithinTheScreenWhateverSizeTheTextGives) {
    const QRect available = window->screen()->availableGeometry();
    struct SizeCase {
        const char* width;
        const char* height;
        QSize outer;
    };
    // 99 by 49 and anything smaller is raised to the minimum, while 100 by 50 is kept. Sizes
    // beyond the screen, including the largest int, are capped to the available area, each
    // dimension on its own.
    const std::vector<SizeCase> cases = {
        {"300", "200", {300, 200}},
        {"-468", "-380", {kMinFormWidth, kMinFormHeight}},
        {"0", "0", {kMinFormWidth, kMinFormHeight}},
        {"99", "49", {kMinFormWidth, kMinFormHeight}},
        {"100", "50", {100, 50}},
        {"2147483647", "2147483647", available.size()},
        {"-1", "2147483647", {kMinFormWidth, available.height()}},
        {"400", "100000", {400, available.height()}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        SetUp();
        load(projectText({"control=form", std::string("width=") + c.width, std::string("height=") + c.height}));
        // The stored client size is turned back into an outer size, so the expected sizes can be
        // written as text sizes.
        EXPECT_EQ(qtplatform::outerSizeForClient(window->size()), c.outer);
        window->showCentred();
        const QRect outer(window->pos(), qtplatform::outerSizeForClient(window->size()));
        // Even a capped window, once centred, must keep its whole frame inside the available area,
        // not just its client part.
        EXPECT_TRUE(available.contains(outer)) << "at " << outer.x() << "," << outer.y();
        // The window is hidden before the next case rebuilds the fixture.
        window->hide();
    }
}

TEST_F(BuildTest, TenThousandPagesAreBuilt) {
    std::vector<std::string> lines = {"control=form", "tabwidth=0"};
    for (int page = 1; page <= 10000; ++page) lines.push_back("page=Page " + std::to_string(page));
    // Page indices are zero-based, so page 9999 is the 10,000th tab, whose caption is "Page
    // 10000".
    lines.insert(lines.end(), {"control=label", "page=9999", "name=Last", "caption=last page"});
    load(projectText(lines));
    PageControl* pages = window->pageControl();
    ASSERT_EQ(pages->count(), 10000);
    EXPECT_EQ(pages->tabText(9999), "Page 10000");
    EXPECT_EQ(window->control("Last")->parentWidget(), pages->widget(9999));
    showWindow();
    // The last page is made current so its label becomes visible on the shown window.
    pages->setCurrentIndex(9999);
    QTabBar* bar = pages->tabBar();
    // With a tab width of 0, "Page 1" is narrower than "Page 10000", which shows that even the
    // 10,000th tab is sized by its caption.
    EXPECT_LT(bar->tabRect(0).width(), bar->tabRect(9999).width()) << "each tab takes its caption's width";
    EXPECT_TRUE(window->control("Last")->isVisible());
}

}  // namespace
}  // namespace formsmith::test
