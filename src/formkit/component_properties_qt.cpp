// One accessor per component property, over the widgets of formkit.
#include "formkit/component_properties_qt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalBlocker>

#include <array>

#include "core/project/integer_text.h"
#include "formkit/list_controls.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

using P = ComponentProperty;
using qtplatform::qstr;

// Item properties reach list boxes, drop-down lists and radio groups
// through their shared face; the property table says which kinds have which.
ItemControl& items(QWidget* control) { return *itemControl(control); }

// Any index outside the list, negative or too large, gives an empty text instead of reaching past
// the items.
QString itemAt(const QStringList& items, int index) {
    return index >= 0 && index < items.size() ? items[index] : QString();
}

// A control that is not a FormLabel is cast to QAbstractButton, so the property table must give
// Caption only to labels and buttons.
QString readCaption(QWidget* control, std::int32_t) {
    if (auto* label = qobject_cast<FormLabel*>(control)) return label->caption();
    return qobject_cast<QAbstractButton*>(control)->text();
}

// Always returns false, so a caption change never makes the caller raise the control's event.
bool writeCaption(QWidget* control, const std::string& value, std::int32_t) {
    if (auto* label = qobject_cast<FormLabel*>(control))
        label->setCaption(qstr(value));
    else
        qobject_cast<QAbstractButton*>(control)->setText(qstr(value));
    return false;
}

QString readText(QWidget* control, std::int32_t) {
    if (auto* memo = qobject_cast<FormMemo*>(control)) return memo->text();
    return qobject_cast<FormEdit*>(control)->text();
}

// Like writeCaption: the text is replaced and no change is reported.
bool writeText(QWidget* control, const std::string& value, std::int32_t) {
    if (auto* memo = qobject_cast<FormMemo*>(control))
        memo->setText(qstr(value));
    else
        qobject_cast<FormEdit*>(control)->setText(qstr(value));
    return false;
}

// GetComponent stores "1" for a checked box and "0" otherwise.
QString readChecked(QWidget* control, std::int32_t) {
    return qobject_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

bool writeChecked(QWidget* control, const std::string& value, std::int32_t) {
    auto* box = qobject_cast<QCheckBox*>(control);
    // Every value other than exactly "0", an empty text included, checks the box.
    const bool checked = value != "0";
    if (box->isChecked() == checked) return false;
    // Blocks toggled, the box's user-event signal, until the blocker leaves scope, so the caller
    // decides when the script runs.
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
    return true;
}

QString readCount(QWidget* control, std::int32_t) { return QString::number(items(control).itemCount()); }

QString readItem(QWidget* control, std::int32_t index) { return itemAt(items(control).items(), index); }

QString readItemIndex(QWidget* control, std::int32_t) { return QString::number(items(control).itemIndex()); }

// The new index comes from the row's index argument; the value text is not read.
bool writeItemIndex(QWidget* control, const std::string&, std::int32_t index) {
    ItemControl& list = items(control);
    const int before = list.itemIndex();
    // A radio group signals its selection; the caller raises the event.
    const QSignalBlocker quiet(control);
    list.setItemIndex(index);
    // Reports a change only when the index moved, so selecting the item already selected returns
    // false.
    return list.itemIndex() != before;
}

// Empty when the current index lies outside the items.
QString readSelectedItem(QWidget* control, std::int32_t) {
    const ItemControl& list = items(control);
    return itemAt(list.items(), list.itemIndex());
}

// Always reports a change, even when the added text equals an existing item.
bool writeAdd(QWidget* control, const std::string& value, std::int32_t) {
    items(control).appendItem(qstr(value));
    return true;
}

bool writeClear(QWidget* control, const std::string&, std::int32_t) {
    ItemControl& list = items(control);
    // Clearing a list that has no items reports no change.
    const bool hadItems = list.itemCount() > 0;
    list.setItems({});
    return hadItems;
}

bool writeDelete(QWidget* control, const std::string&, std::int32_t index) {
    ItemControl& list = items(control);
    // An index outside the list, such as 3 on a list of three items, leaves it as is and reports
    // no change.
    if (index < 0 || index >= list.itemCount()) return false;
    list.removeItemAt(index);
    return true;
}

QString readValue(QWidget* control, std::int32_t) {
    return QString::number(qobject_cast<FormSpinEdit*>(control)->value());
}

bool writeValue(QWidget* control, const std::string& value, std::int32_t) {
    auto* spin = qobject_cast<FormSpinEdit*>(control);
    std::int32_t number = 0;
    // A value readIntegerValue rejects is set as 0.
    if (!readIntegerValue(value, number)) number = 0;
    // Compares the shown text before and after, so a setValue that leaves the display as it was
    // counts as no change.
    const QString before = spin->text();
    const QSignalBlocker quiet(spin);
    spin->setValue(number);
    return spin->text() != before;
}

// In the order of the enumeration, so a property finds its row by position.
// clang-format off
constexpr std::array<ControlPropertyAccessor, 13> kAccessors{{
    {P::Add, nullptr, writeAdd},
    {P::Caption, readCaption, writeCaption},
    {P::Checked, readChecked, writeChecked},
    {P::Clear, nullptr, writeClear},
    {P::Count, readCount, nullptr},
    {P::Delete, nullptr, writeDelete},
    {P::Item, readItem, nullptr},
    {P::ItemIndex, readItemIndex, writeItemIndex},
    {P::LoadFromFile, nullptr, nullptr},
    {P::SaveToFile, nullptr, nullptr},
    {P::SelectedItem, readSelectedItem, nullptr},
    {P::Text, readText, writeText},
    {P::Value, readValue, writeValue},
}};
// clang-format on

}  // namespace

// Indexes the table by the enumeration's numeric value, which holds only while kAccessors keeps
// one row per value in enumeration order.
const ControlPropertyAccessor& controlPropertyAccessor(ComponentProperty property) {
    return kAccessors[static_cast<std::size_t>(property)];
}

// Controls isItemList rejects are left untouched; for the others every item is replaced at once.
void setListItems(QWidget* control, const QStringList& items) {
    if (isItemList(control)) itemControl(control)->setItems(items);
}

}  // namespace formsmith
