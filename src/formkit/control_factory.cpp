// One row per control kind (its widget, the signal of the user's action) and
// one setter per project key: the core's key table gives each value, a row
// here puts it on the widget.
#include "formkit/control_factory.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/project/project_keys.h"
#include "core/script/script_limits.h"
#include "core/script/utf8_text.h"

#include "formkit/accessibility.h"
#include "formkit/list_controls.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

void updateListVisibility(QWidget* control, BuildMode mode) {
    if (mode == BuildMode::Design || !isItemList(control)) return;
    control->setVisible(control->width() > 0 && control->height() > 0);
}

// One key's value, taken from the record through the core's key table.
struct KeyValue {
    const ComponentRecord& record;  // for keys shown together with others
    std::int32_t number = 0;        // integers, colours, and a word list's index
    QString text{};                 // texts
    QStringList lines{};            // all lines of a Lines key
    bool flag = false;
};

KeyValue keyValue(const ComponentRecord& record, ComponentKey key) {
    const ComponentKeyRow& row = componentKeyRow(key);
    KeyValue value{record};
    switch (row.type) {
    case KeyValueType::Integer:
    case KeyValueType::Colour:
        value.number = record.*row.integer;
        break;
    case KeyValueType::Words:
        value.number = row.words->get(record);
        break;
    case KeyValueType::Text:
        value.text = shownProjectText(record.*row.text);
        break;
    case KeyValueType::Flag:
        value.flag = record.*row.flag;
        break;
    case KeyValueType::Lines:
        value.lines.reserve(static_cast<qsizetype>((record.*row.lines).size()));
        for (const std::string& line : record.*row.lines) value.lines << shownProjectText(line);
        break;
    }
    return value;
}

void setCaption(QWidget* control, const QString& caption) {
    if (auto* label = qobject_cast<FormLabel*>(control)) {
        label->setCaption(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        if (group->title() != caption) group->setTitle(caption);
    }
}

// The memo's lines or the items of a list, drop-down list or radio group.
void setLines(QWidget* control, const KeyValue& value) {
    const QStringList& lines = value.lines;
    if (auto* memo = qobject_cast<FormMemo*>(control)) {
        if (memo->lines() == lines) return;
        memo->setText(QString());
        for (const QString& line : lines) memo->appendLine(line);
        return;
    }
    ItemControl* list = itemControl(control);
    if (!list) return;
    if (list->items() != lines) list->setItems(lines);
    // A drop-down list or radio group shows the item its record selects (the
    // first once the project text gave items); a list box starts with none.
    if (!qobject_cast<FormListBox*>(control) && list->itemIndex() != value.record.itemIndex)
        list->setItemIndex(value.record.itemIndex);
}

// How each key reaches a widget; a key without a setter (the page a control
// sits on, the script its event runs) is the caller's business.
using WidgetSetter = void (*)(QWidget*, const KeyValue&, BuildMode);

struct WidgetKeyRow {
    ComponentKey key;
    WidgetSetter set;
};

using K = ComponentKey;

// clang-format off
const WidgetKeyRow kWidgetKeys[] = {
    {K::Page, nullptr},
    {K::Name,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (w->objectName() != v.text) w->setObjectName(v.text);
     }},
    {K::Event, nullptr},
    {K::Left, [](QWidget* w, const KeyValue& v, BuildMode) { w->move(v.number, w->y()); }},
    {K::Top, [](QWidget* w, const KeyValue& v, BuildMode) { w->move(w->x(), v.number); }},
    {K::Width,
     [](QWidget* w, const KeyValue& v, BuildMode mode) {
         w->resize(std::max(0, v.number), w->height());
         updateListVisibility(w, mode);
     }},
    {K::Height,
     [](QWidget* w, const KeyValue& v, BuildMode mode) {
         w->resize(w->width(), std::max(0, v.number));
         updateListVisibility(w, mode);
     }},
    {K::Caption, [](QWidget* w, const KeyValue& v, BuildMode) { setCaption(w, v.text); }},
    {K::FontHeight,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (auto* label = qobject_cast<FormLabel*>(w)) label->setFontHeight(v.number);
     }},
    {K::FontName,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (auto* label = qobject_cast<FormLabel*>(w)) label->setFontName(v.text);
     }},
    {K::Color,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (qobject_cast<FormLabel*>(w)) qtplatform::setTextColour(w, v.number);
     }},
    {K::Bold,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (auto* label = qobject_cast<FormLabel*>(w)) label->setBold(v.flag);
     }},
    {K::Align,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         auto* label = qobject_cast<FormLabel*>(w);
         const auto alignment = static_cast<Alignment>(v.number);
         if (label && label->alignmentKind() != alignment) label->setAlignmentKind(alignment);
     }},
    // The designer's edits stay read-only: the merchant sets their texts
    // through the property commands.
    {K::ReadOnly,
     [](QWidget* w, const KeyValue& v, BuildMode mode) {
         if (mode == BuildMode::Design) return;
         if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(v.flag);
         if (auto* memo = qobject_cast<FormMemo*>(w)) memo->setReadOnly(v.flag);
     }},
    {K::ScrollBars,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         auto* memo = qobject_cast<FormMemo*>(w);
         const auto scrollBars = static_cast<ScrollBars>(v.number);
         if (memo && memo->scrollBarsKind() != scrollBars) memo->setScrollBarsKind(scrollBars);
     }},
    {K::Checked,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(v.flag);
     }},
    {K::Columns,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         auto* group = qobject_cast<FormRadioGroup*>(w);
         if (group && group->columns() != v.number) group->setColumns(v.number);
     }},
    {K::Line, [](QWidget* w, const KeyValue& v, BuildMode) { setLines(w, v); }},
    {K::MinValue,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (auto* spin = qobject_cast<FormSpinEdit*>(w)) spin->setMinimum(v.number);
     }},
    {K::MaxValue,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         if (auto* spin = qobject_cast<FormSpinEdit*>(w)) spin->setMaximum(v.number);
     }},
    // The order form shows the value within the limits set so far; the
    // designer shows the value the project holds (kept within the limits
    // when it was set, not moved by limits set later).
    {K::Value,
     [](QWidget* w, const KeyValue& v, BuildMode mode) {
         auto* spin = qobject_cast<FormSpinEdit*>(w);
         if (!spin) return;
         if (mode == BuildMode::Design)
             spin->showValue(v.number);
         else
             spin->setValue(v.number);
     }},
    {K::Text,
     [](QWidget* w, const KeyValue& v, BuildMode) {
         auto* edit = qobject_cast<QLineEdit*>(w);
         if (edit && edit->text() != v.text) edit->setText(v.text);
     }},
};
// clang-format on

WidgetSetter widgetSetter(ComponentKey key) {
    for (const WidgetKeyRow& row : kWidgetKeys) {
        if (row.key == key) return row.set;
    }
    return nullptr;
}

// What each kind of control is, and which of its signals is the user's
// action that runs the component's script.
struct ControlKindRow {
    ComponentKind kind;
    QWidget* (*create)(QWidget* parent);
    // Null for a label, which the user cannot act on.
    bool (*connectUserEvent)(QWidget* control, QObject* context, const std::function<void()>& handler);
};

template <typename Control>
QWidget* make(QWidget* parent) {
    return new Control(parent);
}

QWidget* makeButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    // Enter in an edit does not press a button of the form.
    button->setAutoDefault(false);
    return button;
}

// The class that declares a signal, from the signal's member pointer.
template <typename Signal>
struct SignalOwner;
template <typename Owner, typename... Args>
struct SignalOwner<void (Owner::*)(Args...)> {
    using type = Owner;
};

template <auto signal>
bool connectSignal(QWidget* control, QObject* context, const std::function<void()>& handler) {
    auto* sender = qobject_cast<typename SignalOwner<decltype(signal)>::type*>(control);
    return sender && QObject::connect(sender, signal, context, handler);
}

// clang-format off
const ControlKindRow kControlKinds[] = {
    {ComponentKind::Label, make<FormLabel>, nullptr},
    {ComponentKind::Edit, make<FormEdit>, connectSignal<&FormEdit::focusLeft>},
    {ComponentKind::Memo, make<FormMemo>, connectSignal<&FormMemo::focusLeft>},
    {ComponentKind::Button, makeButton, connectSignal<&QPushButton::clicked>},
    {ComponentKind::CheckBox, make<QCheckBox>, connectSignal<&QCheckBox::toggled>},
    {ComponentKind::ListBox, make<FormListBox>, connectSignal<&FormListBox::userSelected>},
    {ComponentKind::ComboBox, make<FormComboBox>, connectSignal<&FormComboBox::userPicked>},
    {ComponentKind::RadioGroup, make<FormRadioGroup>, connectSignal<&FormRadioGroup::selectionChanged>},
    {ComponentKind::SpinEdit, make<FormSpinEdit>, connectSignal<&FormSpinEdit::changed>},
};
// clang-format on

const ControlKindRow* controlKindRow(ComponentKind kind) {
    for (const ControlKindRow& row : kControlKinds) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace

QString shownProjectText(const std::string& text) {
    // Laying out a megabyte caption keeps the window busy for seconds.
    const std::string_view shown = cutAtCharacter(text, kMaxShownTextBytes);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

QWidget* createControl(ComponentKind kind, QWidget* parent) {
    // Before the first control: Qt keeps the interface it first made for one.
    installFormAccessibility();
    const ControlKindRow* row = controlKindRow(kind);
    QWidget* control = row ? row->create(parent) : new FormLabel(parent);  // a kind outside the table
    control->move(0, 0);
    return control;
}

bool connectUserEvent(QWidget* control, ComponentKind kind, QObject* context, const std::function<void()>& handler) {
    const ControlKindRow* row = controlKindRow(kind);
    return row && row->connectUserEvent && row->connectUserEvent(control, context, handler);
}

void applyProperty(QWidget* control, const ComponentRecord& record, ComponentKey key, BuildMode mode) {
    if (const WidgetSetter set = widgetSetter(key)) set(control, keyValue(record, key), mode);
}

void applyProperties(QWidget* control, const ComponentRecord& record, BuildMode mode) {
    bool linesApplied = false;
    for (const ComponentKey key : record.keyOrder) {
        // Every line arrives with the first Line key.
        if (key == ComponentKey::Line) {
            if (linesApplied) continue;
            linesApplied = true;
        }
        applyProperty(control, record, key, mode);
    }
}

QStringList controlItems(const QWidget* control) {
    const ItemControl* list = itemControl(control);
    return list ? list->items() : QStringList();
}

}  // namespace formsmith
