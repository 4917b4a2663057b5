// Control kind -> widget, and applying a component record key by key: the
// core's key table gives each value, a row here puts it on the widget.
#include "formkit/control_factory.h"

#include <QCheckBox>
#include <QPushButton>

#include <optional>

#include "core/project/project_keys.h"

#include "formkit/list_controls.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

using qtplatform::qstr;

void updateListVisibility(QWidget* control, const ApplyOptions& options)
{
    if (!options.hideEmptyLists) return;
    if (!qobject_cast<FormListBox*>(control) && !qobject_cast<FormComboBox*>(control)) return;
    control->setVisible(control->width() > 0 && control->height() > 0);
}

void setCaption(QWidget* control, const QString& caption)
{
    if (auto* label = qobject_cast<FormLabel*>(control))
        label->setCaption(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(caption);
}

void appendLine(QWidget* control, const QString& line)
{
    if (auto* memo = qobject_cast<FormMemo*>(control)) {
        memo->appendLine(line);
    } else if (auto* list = qobject_cast<FormListBox*>(control)) {
        list->appendItem(line);
    } else if (auto* combo = qobject_cast<FormComboBox*>(control)) {
        // A drop-down list read from the project shows its first item.
        combo->appendItem(line);
        combo->setItemIndex(0);
    } else if (auto* group = qobject_cast<FormRadioGroup*>(control)) {
        group->appendItem(line);
        group->setItemIndex(0);
    }
}

// One key's value, taken from the record through the core's key table.
struct KeyValue {
    std::int32_t number = 0;  // integers, colours, and a word list's index
    QString text;             // texts, and the line of a Line key
    bool flag = false;
};

std::optional<KeyValue> keyValue(const ComponentRecord& record, ComponentKey key, std::size_t lineIndex)
{
    const ComponentKeyRow& row = componentKeyRow(key);
    KeyValue value;
    switch (row.type) {
    case KeyValueType::Integer:
    case KeyValueType::Colour:
        value.number = record.*row.integer;
        break;
    case KeyValueType::Words:
        value.number = row.words->get(record);
        break;
    case KeyValueType::Text:
        value.text = qstr(record.*row.text);
        break;
    case KeyValueType::Flag:
        value.flag = record.*row.flag;
        break;
    case KeyValueType::Lines: {
        const std::vector<std::string>& lines = record.*row.lines;
        if (lineIndex >= lines.size()) return std::nullopt;
        value.text = qstr(lines[lineIndex]);
        break;
    }
    }
    return value;
}

template <typename Change>
void changeLabelFont(QWidget* control, Change change)
{
    if (!qobject_cast<FormLabel*>(control)) return;
    QFont font = control->font();
    change(font);
    control->setFont(font);
}

// How each key reaches a widget; a key without a setter (the page a control
// sits on, the script its event runs) is the caller's business.
using WidgetSetter = void (*)(QWidget*, const KeyValue&, const ApplyOptions&);

struct WidgetKeyRow {
    ComponentKey key;
    WidgetSetter set;
};

using K = ComponentKey;

const WidgetKeyRow kWidgetKeys[] = {
    {K::Page, nullptr},
    {K::Name, [](QWidget* w, const KeyValue& v, const ApplyOptions&) { w->setObjectName(v.text); }},
    {K::Event, nullptr},
    {K::Left, [](QWidget* w, const KeyValue& v, const ApplyOptions&) { w->move(v.number, w->y()); }},
    {K::Top, [](QWidget* w, const KeyValue& v, const ApplyOptions&) { w->move(w->x(), v.number); }},
    {K::Width,
     [](QWidget* w, const KeyValue& v, const ApplyOptions& options) {
         w->resize(std::max(0, v.number), w->height());
         updateListVisibility(w, options);
     }},
    {K::Height,
     [](QWidget* w, const KeyValue& v, const ApplyOptions& options) {
         w->resize(w->width(), std::max(0, v.number));
         updateListVisibility(w, options);
     }},
    {K::Caption, [](QWidget* w, const KeyValue& v, const ApplyOptions&) { setCaption(w, v.text); }},
    {K::FontHeight,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         changeLabelFont(w, [&v](QFont& font) {
             font = qtplatform::fontFromHeight(font.family(), v.number, font.bold());
         });
     }},
    {K::FontName,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         changeLabelFont(w, [&v](QFont& font) { font.setFamily(v.text); });
     }},
    {K::Color,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (!qobject_cast<FormLabel*>(w)) return;
         QPalette palette = w->palette();
         palette.setColor(QPalette::WindowText, qtplatform::colorFromValue(v.number, palette));
         w->setPalette(palette);
     }},
    // The key alone makes a label bold, as it does when the text is read.
    {K::Bold,
     [](QWidget* w, const KeyValue&, const ApplyOptions&) {
         changeLabelFont(w, [](QFont& font) { font.setBold(true); });
     }},
    {K::Align,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* label = qobject_cast<FormLabel*>(w)) label->setAlignmentKind(static_cast<Alignment>(v.number));
     }},
    {K::ReadOnly,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(v.flag);
         if (auto* memo = qobject_cast<FormMemo*>(w)) memo->setReadOnly(v.flag);
     }},
    {K::ScrollBars,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* memo = qobject_cast<FormMemo*>(w)) memo->setScrollBarsKind(static_cast<ScrollBars>(v.number));
     }},
    {K::Checked,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(v.flag);
     }},
    {K::Columns,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* group = qobject_cast<FormRadioGroup*>(w)) group->setColumns(v.number);
     }},
    {K::Line, [](QWidget* w, const KeyValue& v, const ApplyOptions&) { appendLine(w, v.text); }},
    {K::MinValue,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* spin = qobject_cast<FormSpinEdit*>(w)) spin->setMinimum(v.number);
     }},
    {K::MaxValue,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* spin = qobject_cast<FormSpinEdit*>(w)) spin->setMaximum(v.number);
     }},
    {K::Value,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* spin = qobject_cast<FormSpinEdit*>(w)) spin->setValue(v.number);
     }},
    {K::Text,
     [](QWidget* w, const KeyValue& v, const ApplyOptions&) {
         if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(v.text);
     }},
};

WidgetSetter widgetSetter(ComponentKey key)
{
    for (const WidgetKeyRow& row : kWidgetKeys) {
        if (row.key == key) return row.set;
    }
    return nullptr;
}

}  // namespace

QWidget* createControl(ComponentKind kind, QWidget* parent)
{
    QWidget* control = nullptr;
    switch (kind) {
    case ComponentKind::Label:
        control = new FormLabel(parent);
        break;
    case ComponentKind::Edit:
        control = new FormEdit(parent);
        break;
    case ComponentKind::Memo:
        control = new FormMemo(parent);
        break;
    case ComponentKind::Button: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        control = button;
        break;
    }
    case ComponentKind::CheckBox:
        control = new QCheckBox(parent);
        break;
    case ComponentKind::ListBox:
        control = new FormListBox(parent);
        break;
    case ComponentKind::ComboBox:
        control = new FormComboBox(parent);
        break;
    case ComponentKind::RadioGroup:
        control = new FormRadioGroup(parent);
        break;
    case ComponentKind::SpinEdit:
        control = new FormSpinEdit(parent);
        break;
    }
    if (!control) control = new FormLabel(parent);  // a kind outside the table
    control->move(0, 0);
    return control;
}

void applyProperty(QWidget* control, const ComponentRecord& record, ComponentKey key, std::size_t lineIndex,
                   const ApplyOptions& options)
{
    const WidgetSetter set = widgetSetter(key);
    if (!set) return;
    if (const std::optional<KeyValue> value = keyValue(record, key, lineIndex)) set(control, *value, options);
}

void applyProperties(QWidget* control, const ComponentRecord& record, const ApplyOptions& options)
{
    std::size_t lineIndex = 0;
    for (const ComponentKey key : record.keyOrder) {
        applyProperty(control, record, key, lineIndex, options);
        if (key == ComponentKey::Line) ++lineIndex;
    }
}

QStringList controlItems(const QWidget* control)
{
    if (const auto* list = qobject_cast<const FormListBox*>(control)) return list->items();
    if (const auto* combo = qobject_cast<const FormComboBox*>(control)) return combo->items();
    if (const auto* group = qobject_cast<const FormRadioGroup*>(control)) return group->items();
    return {};
}

}  // namespace formsmith
