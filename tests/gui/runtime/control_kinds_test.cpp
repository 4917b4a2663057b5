// The widget kit's per-kind rows and setters: every kind connects the user's
// action (and only that) to its event, the three item controls answer
// through one face, and a key applied again after its record changed shows
// the change as a freshly built control would.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "core/project/component_kinds.h"
#include "core/project/component_properties.h"
#include "core/project/project_keys.h"
#include "core/project/project_reader.h"
#include "formkit/component_properties_qt.h"
#include "formkit/control_factory.h"
#include "formkit/form_builder.h"
#include "formkit/list_controls.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {
namespace {

// Puts "control=form" first so the given lines form the single component after the form, with
// "\r\n" ending each line. On a failed read it returns an empty record after logging the failure,
// so the test can still run to its later checks.
ComponentRecord readRecord(const std::vector<std::string>& lines) {
    std::string text = "control=form\r\n";
    for (const std::string& line : lines) text.append(line).append("\r\n");
    const ReadResult read = readProjectText(text, ReadOptions{ReaderMode::Runtime});
    EXPECT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.model.components.size(), 1u);
    return read.model.components.empty() ? ComponentRecord{} : read.model.components.front();
}

// What a control shows: its bounds and name, the label's look, and every
// readable property of its kind as GetComponent reads it.
QStringList snapshot(QWidget* control, ComponentKind kind) {
    // The entries come in a fixed order, so two snapshots of the same kind can be compared entry
    // by entry.
    QStringList shown;
    const QRect bounds = control->geometry();
    shown << QStringLiteral("bounds %1 %2 %3 %4")
                 .arg(bounds.x())
                 .arg(bounds.y())
                 .arg(bounds.width())
                 .arg(bounds.height());
    shown << "name " + control->objectName();
    // Each qobject_cast gives null for other classes, so only the matching kind adds its extra
    // lines.
    if (auto* label = qobject_cast<FormLabel*>(control)) {
        const QFont font = label->font();
        shown << QStringLiteral("font %1 %2 %3").arg(font.family()).arg(font.pixelSize()).arg(font.bold());
        shown << "colour " + label->palette().color(QPalette::WindowText).name();
        // The alignment is recorded as its enum number, which is enough to compare two controls.
        shown << QStringLiteral("align %1").arg(static_cast<int>(label->alignmentKind()));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) shown << QStringLiteral("readonly %1").arg(edit->isReadOnly());
    if (auto* memo = qobject_cast<FormMemo*>(control)) {
        shown << QStringLiteral("readonly %1").arg(memo->isReadOnly());
        shown << QStringLiteral("scrollbars %1").arg(static_cast<int>(memo->scrollBarsKind()));
    }
    if (auto* group = qobject_cast<FormRadioGroup*>(control))
        shown << QStringLiteral("columns %1").arg(group->columns());
    if (auto* spin = qobject_cast<FormSpinEdit*>(control))
        shown << QStringLiteral("limits %1 %2").arg(spin->minimum()).arg(spin->maximum());
    // Adds every readable row of the kind that has a Qt read function. Rows with none are skipped
    // rather than read.
    for (const ComponentPropertyInfo& row : componentProperties()) {
        if (row.kind != kind || !row.readable) continue;
        const auto read = controlPropertyAccessor(row.property).read;
        if (!read) continue;
        // Rows read per item are read once for each item the control has; all other rows are read
        // with index 0.
        if (row.index == PropertyIndex::OnRead) {
            for (int i = 0; i < controlItems(control).size(); ++i)
                shown << QString::fromUtf8(row.word.data(), static_cast<qsizetype>(row.word.size())) + " " +
                             read(control, i);
        } else {
            shown << QString::fromUtf8(row.word.data(), static_cast<qsizetype>(row.word.size())) + " " +
                         read(control, 0);
        }
    }
    return shown;
}

// One designer edit: the record lines before the edit and after it, named for the test output.
struct EditCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

// Lets googletest print a case by its name alone.
void PrintTo(const EditCase& editCase, std::ostream* out) { *out << editCase.name; }

class ReapplyTest : public ::testing::TestWithParam<EditCase> {};

// The designer changes a record and applies its keys again to the control
// it already has; the control must end as one built from the new record.
// The new records give every key whose default is not the new control's.
TEST_P(ReapplyTest, ApplyingEveryKeyAgainShowsTheEditedRecord) {
    // Builds a control from the "before" record and snapshots it. It then applies every key the
    // "after" kind reads to that same control and compares it with a control built fresh from
    // "after".
    const ComponentRecord before = readRecord(GetParam().before);
    const ComponentRecord after = readRecord(GetParam().after);
    ASSERT_EQ(before.kind, after.kind);
    QWidget window;
    QWidget* edited = buildControl(before, &window, BuildMode::Runtime);
    const QStringList old = snapshot(edited, before.kind);
    for (const ComponentKeyRow& row : componentKeyRows()) {
        // Keys the kind does not read are not applied.
        if (kindReadsKey(after.kind, row.key)) applyProperty(edited, after, row.key);
    }
    const QStringList expected = snapshot(buildControl(after, &window, BuildMode::Runtime), after.kind);
    // The "before" and "after" snapshots must differ; otherwise the case would pass without
    // testing anything.
    EXPECT_NE(old, expected) << "the case must change what the control shows";
    EXPECT_EQ(snapshot(edited, after.kind), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, ReapplyTest, ::testing::Values(
    // A right-aligned label keeps its right edge when its caption changes,
    // so only a left-aligned one lands where a new one would.
    EditCase{"LabelLosesBoldAndChangesLook",
             {"control=label", "page=-1", "name=A", "caption=Total:", "bold=true", "fontname=Arial",
              "fontheight=-16", "color=$000000FF", "left=40"},
             {"control=label", "page=-1", "name=B", "left=10", "top=3", "width=20", "height=13", "caption=Sum",
              "fontheight=-11", "fontname=MS Sans Serif"}},
    EditCase{"EditTextAndReadOnly",
             {"control=edit", "page=-1", "name=E", "text=abc", "readonly=true"},
             {"control=edit", "page=-1", "name=E", "left=0", "top=0", "width=90", "height=21", "readonly=false",
              "text=xyz"}},
    EditCase{"MemoLinesAreReplaced",
             {"control=memo", "page=-1", "name=M", "line=one", "line=two", "scrollbars=both"},
             {"control=memo", "page=-1", "name=M", "left=0", "top=0", "width=90", "height=60", "readonly=true",
              "line=", "line=three"}},
    EditCase{"ButtonCaption",
             {"control=button", "page=-1", "name=B", "caption=Send"},
             {"control=button", "page=-1", "name=B", "left=8", "top=8", "width=75", "height=25", "caption=Print"}},
    EditCase{"CheckBoxUnchecked",
             {"control=checkbox", "page=-1", "name=C", "caption=Gift", "checked=true"},
             {"control=checkbox", "page=-1", "name=C", "left=8", "top=8", "width=97", "height=17",
              "caption=Gift wrap"}},
    EditCase{"ListBoxItemsAreReplaced",
             {"control=listbox", "page=-1", "name=L", "width=80", "height=60", "line=Apples", "line=Pears"},
             {"control=listbox", "page=-1", "name=L", "left=0", "top=0", "width=80", "height=60", "line=Plums"}},
    EditCase{"ComboBoxItemsAreReplacedAndTheFirstShown",
             {"control=combobox", "page=-1", "name=C", "width=80", "height=21", "line=Small", "line=Large"},
             {"control=combobox", "page=-1", "name=C", "left=0", "top=0", "width=80", "height=21", "line=Medium",
              "line=Huge", "line=Tiny"}},
    EditCase{"ComboBoxEmptied",
             {"control=combobox", "page=-1", "name=C", "width=80", "height=21", "line=Small"},
             {"control=combobox", "page=-1", "name=C", "left=0", "top=0", "width=80", "height=21"}},
    EditCase{"RadioGroupButtonsAndColumns",
             {"control=radiogroup", "page=-1", "name=R", "caption=Pay", "columns=2", "line=Cash", "line=Card"},
             {"control=radiogroup", "page=-1", "name=R", "left=0", "top=0", "width=120", "height=60",
              "caption=Payment", "line=Cheque"}},
    EditCase{"SpinEditLimitsAndValue",
             {"control=spinedit", "page=-1", "name=S", "minvalue=0", "maxvalue=10", "value=5"},
             {"control=spinedit", "page=-1", "name=S", "left=0", "top=0", "width=60", "height=21", "minvalue=20",
              "maxvalue=30", "value=25"}}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });
// clang-format on

struct ItemKindCase {
    ComponentKind kind;
    // Radio groups count as item controls but not as item lists.
    bool isList;  // a list or combo box, whose items count toward the limits
};

// Prints the kind's project keyword as the case name.
void PrintTo(const ItemKindCase& kindCase, std::ostream* out) { *out << componentKindInfo(kindCase.kind).keyword; }

class ItemControlTest : public ::testing::TestWithParam<ItemKindCase> {
protected:
    // Members start in declaration order: the window first, then a control parented to it, then
    // that control's item face. Moving these lines would use members before they exist.
    QWidget window;
    QWidget* control = createControl(GetParam().kind, &window);
    ItemControl* items = itemControl(control);
};

// Both out-of-range removals (index 3 in a three-item list, and -1) leave the items as they were.
// Removing index 1 from a, b, c leaves a, c. Replacing the items clears the selection, so the
// index reads -1.
TEST_P(ItemControlTest, SharedFaceAddsReplacesAndRemovesItems) {
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(isItemList(control), GetParam().isList);
    items->appendItem(QStringLiteral("a"));
    items->appendItem(QStringLiteral("b"));
    items->appendItem(QStringLiteral("c"));
    EXPECT_EQ(items->itemCount(), 3);
    items->removeItemAt(3);
    items->removeItemAt(-1);
    EXPECT_EQ(items->items(), (QStringList{"a", "b", "c"}));
    items->removeItemAt(1);
    EXPECT_EQ(items->items(), (QStringList{"a", "c"}));
    items->setItemIndex(1);
    EXPECT_EQ(items->itemIndex(), 1);
    items->setItems({QStringLiteral("x")});
    EXPECT_EQ(items->items(), QStringList{"x"});
    EXPECT_EQ(items->itemCount(), 1);
    EXPECT_EQ(items->itemIndex(), -1) << "new items start without a selection";
    EXPECT_EQ(controlItems(control), QStringList{"x"});
}

// The selection follows its item. With "c" selected at index 2, removing index 0 moves it to 1,
// still on "c"; removing index 0 again moves it to 0.
TEST_P(ItemControlTest, RemovingAnItemBeforeTheSelectionKeepsTheSelectedItem) {
    items->setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    items->setItemIndex(2);
    items->removeItemAt(0);
    EXPECT_EQ(items->itemIndex(), 1);
    EXPECT_EQ(items->items().at(items->itemIndex()), QStringLiteral("c"));
    items->removeItemAt(0);
    EXPECT_EQ(items->itemIndex(), 0);
}

// List and combo boxes report themselves as item lists; radio groups do not.
INSTANTIATE_TEST_SUITE_P(Kinds, ItemControlTest,
                         ::testing::Values(ItemKindCase{ComponentKind::ListBox, true},
                                           ItemKindCase{ComponentKind::ComboBox, true},
                                           ItemKindCase{ComponentKind::RadioGroup, false}));

// Each kind without items has no item face, is no item list and shows no items.
TEST(ItemControlFace, OtherKindsHaveNone) {
    QWidget window;
    for (const ComponentKind kind : {ComponentKind::Label, ComponentKind::Edit, ComponentKind::Memo,
                                     ComponentKind::Button, ComponentKind::CheckBox, ComponentKind::SpinEdit}) {
        QWidget* control = createControl(kind, &window);
        EXPECT_EQ(itemControl(control), nullptr);
        EXPECT_FALSE(isItemList(control));
        EXPECT_TRUE(controlItems(control).isEmpty());
    }
}

// Removing the unselected index 2 keeps index 1 checked and emits nothing. Removing the selected
// index 1 emits selectionChanged once and leaves -1 with no button checked.
TEST(RadioGroupItems, RemovingTheSelectedButtonSignalsOnceAndOthersNotAtAll) {
    FormRadioGroup group;
    group.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    group.setItemIndex(1);
    QSignalSpy changed(&group, &FormRadioGroup::selectionChanged);
    group.removeItemAt(2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_TRUE(group.buttons().at(1)->isChecked());
    group.removeItemAt(1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_FALSE(group.buttons().at(0)->isChecked());
}

// What the user does to a control, and a change made by code that must not
// count as the user's action.
struct UserEventCase {
    // The control kind this case covers.
    ComponentKind kind;
    // Must raise the kind's event exactly once.
    std::function<void(QWidget*)> userAction;
    std::function<void(QWidget*)> codeChange;  // empty: none to try
};

void PrintTo(const UserEventCase& eventCase, std::ostream* out) { *out << componentKindInfo(eventCase.kind).keyword; }

class UserEventTest : public ::testing::TestWithParam<UserEventCase> {};

// The size gives the mouse clicks room to land on the control. Item controls get two items so a
// user action can pick index 1. A change made by code is tried first and must not run the handler;
// the user's action must then run it exactly once.
TEST_P(UserEventTest, TheUsersActionRunsTheHandlerOnce) {
    QWidget window;
    QWidget* control = createControl(GetParam().kind, &window);
    control->resize(120, 80);
    if (ItemControl* items = itemControl(control)) items->setItems({QStringLiteral("a"), QStringLiteral("b")});
    int runs = 0;
    // connectUserEvent returns true only when the kind has an event; the label test below expects
    // false.
    ASSERT_TRUE(connectUserEvent(control, GetParam().kind, &window, [&runs] { ++runs; }));
    if (GetParam().codeChange) {
        GetParam().codeChange(control);
        EXPECT_EQ(runs, 0) << "a change made by code is not the user's";
    }
    GetParam().userAction(control);
    EXPECT_EQ(runs, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, UserEventTest, ::testing::Values(
    UserEventCase{ComponentKind::Edit,
                  [](QWidget* c) { emit qobject_cast<FormEdit*>(c)->focusLeft(); },
                  [](QWidget* c) { qobject_cast<FormEdit*>(c)->setText(QStringLiteral("typed by code")); }},
    UserEventCase{ComponentKind::Memo,
                  [](QWidget* c) { emit qobject_cast<FormMemo*>(c)->focusLeft(); },
                  [](QWidget* c) { qobject_cast<FormMemo*>(c)->setText(QStringLiteral("x")); }},
    UserEventCase{ComponentKind::Button,
                  [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton); },
                  [](QWidget* c) { qobject_cast<QPushButton*>(c)->setText(QStringLiteral("Send")); }},
    UserEventCase{ComponentKind::CheckBox,
                  [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); },
                  {}},
    UserEventCase{ComponentKind::ListBox,
                  [](QWidget* c) {
                      // Clicks the centre of item 1 inside the viewport, where a list box takes
                      // its mouse input.
                      auto* list = qobject_cast<FormListBox*>(c);
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                        list->visualItemRect(list->item(1)).center());
                  },
                  [](QWidget* c) { itemControl(c)->setItemIndex(0); }},
    UserEventCase{ComponentKind::ComboBox,
                  [](QWidget* c) { emit qobject_cast<FormComboBox*>(c)->activated(1); },
                  [](QWidget* c) { itemControl(c)->setItemIndex(0); }},
    UserEventCase{ComponentKind::RadioGroup,
                  [](QWidget* c) { qobject_cast<FormRadioGroup*>(c)->buttons().at(1)->click(); },
                  {}},
    UserEventCase{ComponentKind::SpinEdit,
                  [](QWidget* c) { QTest::keyClicks(qobject_cast<FormSpinEdit*>(c)->lineEdit(), QStringLiteral("7")); },
                  {}}));
// clang-format on

TEST(UserEvent, ALabelHasNone) {
    QWidget window;
    QWidget* label = createControl(ComponentKind::Label, &window);
    // A label has no user action, so no connection is made.
    EXPECT_FALSE(connectUserEvent(label, ComponentKind::Label, &window, [] {}));
}

}  // namespace
}  // namespace formsmith
