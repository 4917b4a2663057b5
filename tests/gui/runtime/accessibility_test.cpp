// What a screen reader learns from a built order form, read through Qt's
// accessibility interfaces on the real widgets: input controls named by
// their labels, spin edits as spin buttons, the focus on entering a page,
// and the events sent when a script changes a text.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFile>

#include "formkit/accessibility.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"
#include "runtime_test_support.h"
#include "tests/support/example_form_labels.h"

namespace formsmith::test {
namespace {

QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

QString accessibleText(QWidget* widget, QAccessible::Text text) {
    QAccessibleInterface* iface = accessible(widget);
    return iface ? iface->text(text) : QStringLiteral("<no interface>");
}

std::string exampleFormText() {
    QFile file(FORMSMITH_EXAMPLES "/order-form.fss");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// One control of a small form and the name a screen reader gives it.
struct NamingCase {
    std::string description;
    std::vector<std::string> lines;  // the form's components
    std::vector<std::pair<std::string, QString>> names;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.description; }

class NamingCases : public RuntimeTest, public testing::WithParamInterface<NamingCase> {};

TEST_P(NamingCases, EachInputGetsTheNameOfItsLabel) {
    std::vector<std::string> lines = {"control=form", "width=400", "height=300"};
    lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
    load(projectText(lines));
    ASSERT_TRUE(window->loaded());
    for (const auto& [name, spoken] : GetParam().names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(window->control(name));
        EXPECT_EQ(accessibleText(window->control(name), QAccessible::Name), spoken);
    }
}

// clang-format off
const NamingCase kNamingCases[] = {
    {"label left of an edit",
     {"control=label", "page=-1", "name=L", "left=8", "top=12", "caption=&Name:",
      "control=edit", "page=-1", "name=E", "left=90", "top=8", "width=200", "height=21"},
     {{"E", "Name:"}}},
    {"label above a memo",
     {"control=label", "page=-1", "name=L", "left=8", "top=8", "caption=Your remarks",
      "control=memo", "page=-1", "name=M", "left=8", "top=26", "width=300", "height=80"}, 
     {{"M", "Your remarks"}}},
    {"two fields on a row",
     {"control=label", "page=-1", "name=L1", "left=8", "top=12", "caption=Card:",
      "control=edit", "page=-1", "name=Card", "left=60", "top=8", "width=120", "height=21",
      "control=label", "page=-1", "name=L2", "left=190", "top=12", "caption=Expires:",
      "control=edit", "page=-1", "name=Expiry", "left=250", "top=8", "width=60", "height=21"},
     {{"Card", "Card:"}, {"Expiry", "Expires:"}}},
    {"a field without a label",
     {"control=listbox", "page=-1", "name=PreviewList", "left=8", "top=8", "width=300", "height=100"},
     {{"PreviewList", "Preview List"}}},
    {"a spin edit and a drop-down list beside their labels",
     {"control=label", "page=-1", "name=L1", "left=8", "top=12", "caption=Quantity",
      "control=spinedit", "page=-1", "name=Q", "left=90", "top=8", "width=50", "height=22",
      "control=label", "page=-1", "name=L2", "left=8", "top=44", "caption=Colour && size",
      "control=combobox", "page=-1", "name=C", "left=130", "top=40", "width=120", "height=21",
      "line=Red", "line=Green"},
     {{"Q", "Quantity"}, {"C", "Colour & size"}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Arrangements, NamingCases, testing::ValuesIn(kNamingCases));

class ExampleFormAccessTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        load(exampleFormText());
        ASSERT_TRUE(window->loaded());
    }
};

TEST_F(ExampleFormAccessTest, EveryInputIsNamedByItsLabel) {
    for (const auto& [name, spoken] : test::kExampleFormInputNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(accessibleText(window->control(name), QAccessible::Name), QString::fromUtf8(spoken));
    }
    // And no input control of the form is left without a name.
    for (const RuntimeComponent& component : window->components()) {
        SCOPED_TRACE(component.name);
        if (component.kind == ComponentKind::Label || !component.control->isVisibleTo(window.get())) continue;
        EXPECT_FALSE(accessibleText(component.control, QAccessible::Name).isEmpty());
    }
}

TEST_F(ExampleFormAccessTest, DropDownListIsNamedByItsLabelWithTheChosenItemAsValue) {
    QWidget* shipping = window->control("Shipping");
    EXPECT_EQ(accessible(shipping)->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessibleText(shipping, QAccessible::Name), "Delivery:");
    EXPECT_EQ(accessibleText(shipping, QAccessible::Value), "Standard post (3.95)");
    qobject_cast<FormComboBox*>(shipping)->setItemIndex(1);
    EXPECT_EQ(accessibleText(shipping, QAccessible::Value), "Express courier (9.95)");
}

TEST_F(ExampleFormAccessTest, WindowIsAFrameNamedByTheFormCaption) {
    QAccessibleInterface* iface = accessible(window.get());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), "Larkmoor Garden Supplies - Order Form");
}

TEST_F(RuntimeTest, SpinEditIsASpinButtonWithItsValueAndLimits) {
    load(projectText({"control=form", "width=300",   "height=200", "control=spinedit", "page=-1",
                      "name=Limited", "left=8",      "top=8",      "width=50",         "height=22",
                      "minvalue=1",   "maxvalue=20", "value=5",    "control=spinedit", "page=-1",
                      "name=Open",    "left=8",      "top=40",     "width=50",         "height=22",
                      "value=-7"}));
    struct Expected {
        std::string name;
        int value, minimum, maximum;
    };
    for (const Expected& e : {Expected{"Limited", 5, 1, 20}, Expected{"Open", -7, INT32_MIN, INT32_MAX}}) {
        SCOPED_TRACE(e.name);
        auto* spin = control<FormSpinEdit>(e.name);
        ASSERT_TRUE(spin);
        // The spin edit and the edit inside it that takes the focus read alike.
        for (QWidget* widget : {static_cast<QWidget*>(spin), static_cast<QWidget*>(spin->lineEdit())}) {
            QAccessibleInterface* iface = accessible(widget);
            ASSERT_TRUE(iface);
            EXPECT_EQ(iface->role(), QAccessible::SpinBox);
            EXPECT_EQ(iface->text(QAccessible::Value), QString::number(e.value));
            EXPECT_EQ(iface->text(QAccessible::Name), QString::fromStdString(e.name));
            QAccessibleValueInterface* value = iface->valueInterface();
            ASSERT_TRUE(value);
            EXPECT_EQ(value->currentValue().toInt(), e.value);
            EXPECT_EQ(value->minimumValue().toInt(), e.minimum);
            EXPECT_EQ(value->maximumValue().toInt(), e.maximum);
            EXPECT_EQ(value->minimumStepSize().toInt(), 1);
        }
        EXPECT_EQ(accessible(spin)->childCount(), 0) << "the arrows are not separate unnamed buttons";
    }
    // Setting the value through the interface keeps the limits.
    accessible(control<FormSpinEdit>("Limited"))->valueInterface()->setCurrentValue(99);
    EXPECT_EQ(control<FormSpinEdit>("Limited")->value(), 20);
}

// Entering a page by keyboard from any control lands on the page's first
// control in tab order, however the focus stood on the page before.
struct PagingCase {
    std::string from;  // the control that has the focus
    bool backwards;
    int page;           // the page that comes up
    std::string focus;  // the control that gets the focus; its radio button for a radio group
};

TEST_F(ExampleFormAccessTest, CtrlTabTurnsThePageFromEveryControlAndFocusesTheFirstControl) {
    showWindow();
    const std::vector<PagingCase> cases = {
        {"Catalog", false, 1, "Name"},        {"Shipping", false, 1, "Name"},      {"Qty2", false, 1, "Name"},
        {"Shipping", true, 2, "PayMethod"},   {"Town", false, 2, "PayMethod"},     {"Remarks", false, 2, "PayMethod"},
        {"Remarks", true, 0, "Catalog"},      {"CardHolder", false, 0, "Catalog"}, {"SaveButton", true, 1, "Name"},
        {"PreviewList", false, 0, "Catalog"},
    };
    PageControl* pages = window->pageControl();
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.from + (c.backwards ? " Ctrl+Shift+Tab" : " Ctrl+Tab"));
        QWidget* from = window->control(c.from);
        pages->setCurrentWidget(from->parentWidget());
        from->setFocus(Qt::OtherFocusReason);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (c.backwards)
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages->currentIndex(), c.page);
        QWidget* target = window->control(c.focus);
        QWidget* now = QApplication::focusWidget();
        EXPECT_TRUE(now && (now == target || target->isAncestorOf(now)))
            << "focus on " << (now ? now->objectName().toStdString() : "nothing");
    }
    modals.boxes.clear();  // the card check may warn when the focus leaves its field
}

TEST_F(ExampleFormAccessTest, ClickingATabAlsoFocusesThePageFirstControl) {
    showWindow();
    window->control("Phone")->setFocus();
    window->pageControl()->setCurrentIndex(0);
    window->control("Qty3")->setFocus();
    window->pageControl()->setCurrentIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), window->control("Name"));
}

// The accessibility events a script's changes send. Qt passes them on only
// while a screen reader listens, which never happens offscreen, so the test
// watches what the form hands to Qt.
struct SentEvent {
    QAccessible::Event type;
    QObject* object;
    QString value;
};

std::vector<SentEvent>& sentEvents() {
    static std::vector<SentEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent* event) {
    QString value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    sentEvents().push_back({event->type(), event->object(), value});
}

class ScriptChangeEventTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        sentEvents().clear();
        m_previous = setAnnouncementObserver(recordEvent);
    }
    void TearDown() override {
        setAnnouncementObserver(m_previous);
        RuntimeTest::TearDown();
    }

    int count(QAccessible::Event type, QWidget* object) const {
        return static_cast<int>(std::count_if(sentEvents().begin(), sentEvents().end(), [&](const SentEvent& e) {
            return e.type == type && e.object == object;
        }));
    }

private:
    AnnouncementObserver m_previous = nullptr;
};

TEST_F(ScriptChangeEventTest, ExampleTotalsAnnounceTheirChange) {
    load(exampleFormText());
    showWindow();
    sentEvents().clear();
    control<FormSpinEdit>("Qty1")->setValue(2);  // runs Recalc: goods, delivery and total change
    for (const char* label : {"SubTotal", "ShipCost", "Total"}) {
        SCOPED_TRACE(label);
        EXPECT_GE(count(QAccessible::NameChanged, window->control(label)), 1);
    }
    EXPECT_EQ(control<FormLabel>("Total")->caption(), "13.85");
}

// One script line and the event it sends for the control it changes.
struct ChangeCase {
    std::string line;
    std::string control;
    QAccessible::Event type;
    QString value;  // for a value change: the list's new items, one a line
};

TEST_F(ScriptChangeEventTest, ScriptSetCaptionsAndListsAnnounceTheirChange) {
    const std::vector<ChangeCase> cases = {
        {"SetComponent(Sum.caption,\"12.50\")", "Sum", QAccessible::NameChanged, {}},
        {"SetComponent(Items.add,\"Gloves\")", "Items", QAccessible::ValueChanged, "Old\nGloves"},
        {"SetComponent(Items.delete,\"0\")", "Items", QAccessible::ValueChanged, ""},
        {"SetComponent(Items.clear,\"\")", "Items", QAccessible::ValueChanged, ""},
        {"ReportToListBox(Items)", "Items", QAccessible::ValueChanged, "Line one\nLine two"},
        {"SetComponent(Pick.add,\"Express\")", "Pick", QAccessible::ValueChanged, "Post\nExpress"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.line);
        RuntimeTest::SetUp();  // a fresh window for each case
        load(projectText({"control=form",
                          "width=300",
                          "height=200",
                          "control=script",
                          "name=Change",
                          "line=ReportAddLine(\"Line one\")",
                          "line=ReportAddLine(\"Line two\")",
                          "line=" + c.line,
                          "control=label",
                          "page=-1",
                          "name=Sum",
                          "left=8",
                          "top=8",
                          "caption=0.00",
                          "control=listbox",
                          "page=-1",
                          "name=Items",
                          "left=8",
                          "top=30",
                          "width=200",
                          "height=60",
                          "line=Old",
                          "control=combobox",
                          "page=-1",
                          "name=Pick",
                          "left=8",
                          "top=100",
                          "width=120",
                          "height=21",
                          "line=Post"}));
        showWindow();
        sentEvents().clear();
        run("Change");
        QWidget* changed = window->control(c.control);
        ASSERT_EQ(count(c.type, changed), 1);
        if (c.type != QAccessible::ValueChanged) continue;
        for (const SentEvent& e : sentEvents()) {
            if (e.type == c.type && e.object == changed) {
                EXPECT_EQ(e.value, c.value);
            }
        }
    }
}

TEST_F(ScriptChangeEventTest, SpinEditAnnouncesItsNewValueToTheControlThatHasTheFocus) {
    load(projectText({"control=form", "width=300", "height=200", "control=spinedit", "page=-1", "name=Qty", "left=8",
                      "top=8", "width=50", "height=22", "minvalue=0", "maxvalue=3", "value=2"}));
    showWindow();
    auto* spin = control<FormSpinEdit>("Qty");
    spin->setFocus();
    const struct {
        Qt::Key key;
        QString value;  // announced; nothing when the value stays at a limit
    } steps[] = {{Qt::Key_Up, "3"}, {Qt::Key_Up, ""}, {Qt::Key_Down, "2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value.toStdString());
        sentEvents().clear();
        QTest::keyClick(spin->lineEdit(), step.key);
        if (step.value.isEmpty()) {
            EXPECT_EQ(count(QAccessible::ValueChanged, spin->lineEdit()), 0);
            continue;
        }
        ASSERT_EQ(count(QAccessible::ValueChanged, spin->lineEdit()), 1);
        EXPECT_EQ(sentEvents().back().value, step.value);
    }
}

TEST_F(ScriptChangeEventTest, NothingIsAnnouncedBeforeTheFormIsShown) {
    load(exampleFormText());
    sentEvents().clear();
    run("Recalc");
    EXPECT_EQ(count(QAccessible::NameChanged, window->control("Total")), 0);
}

}  // namespace
}  // namespace formsmith::test
