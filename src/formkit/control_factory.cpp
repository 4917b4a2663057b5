// Control kind -> widget, and applying a component record key by key.
#include "formkit/control_factory.h"

#include <QCheckBox>
#include <QPushButton>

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

void applyLabelFont(QWidget* control, const ComponentRecord& record, ComponentKey key)
{
    QFont font = control->font();
    switch (key) {
    case ComponentKey::FontName:
        font.setFamily(qstr(record.fontName));
        break;
    case ComponentKey::FontHeight:
        font = qtplatform::fontFromHeight(font.family(), record.fontHeight, font.bold());
        break;
    case ComponentKey::Bold:
        font.setBold(true);
        break;
    default:
        return;
    }
    control->setFont(font);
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
    switch (key) {
    case ComponentKey::Page:
    case ComponentKey::Event:
        break;
    case ComponentKey::Name:
        control->setObjectName(qstr(record.name));
        break;
    case ComponentKey::Left:
        control->move(record.left, control->y());
        break;
    case ComponentKey::Top:
        control->move(control->x(), record.top);
        break;
    case ComponentKey::Width:
        control->resize(std::max(0, record.width), control->height());
        updateListVisibility(control, options);
        break;
    case ComponentKey::Height:
        control->resize(control->width(), std::max(0, record.height));
        updateListVisibility(control, options);
        break;
    case ComponentKey::Caption:
        setCaption(control, qstr(record.caption));
        break;
    case ComponentKey::FontName:
    case ComponentKey::FontHeight:
    case ComponentKey::Bold:
        if (qobject_cast<FormLabel*>(control)) applyLabelFont(control, record, key);
        break;
    case ComponentKey::Color:
        if (qobject_cast<FormLabel*>(control)) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::WindowText, qtplatform::colorFromValue(record.color, palette));
            control->setPalette(palette);
        }
        break;
    case ComponentKey::Align:
        if (auto* label = qobject_cast<FormLabel*>(control)) label->setAlignmentKind(record.align);
        break;
    case ComponentKey::ReadOnly:
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setReadOnly(record.readOnly);
        if (auto* memo = qobject_cast<FormMemo*>(control)) memo->setReadOnly(record.readOnly);
        break;
    case ComponentKey::ScrollBars:
        if (auto* memo = qobject_cast<FormMemo*>(control)) memo->setScrollBarsKind(record.scrollBars);
        break;
    case ComponentKey::Checked:
        if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(record.checked);
        break;
    case ComponentKey::Columns:
        if (auto* group = qobject_cast<FormRadioGroup*>(control)) group->setColumns(record.columns);
        break;
    case ComponentKey::Line:
        if (lineIndex < record.lines.size()) appendLine(control, qstr(record.lines[lineIndex]));
        break;
    case ComponentKey::MinValue:
        if (auto* spin = qobject_cast<FormSpinEdit*>(control)) spin->setMinimum(record.minValue);
        break;
    case ComponentKey::MaxValue:
        if (auto* spin = qobject_cast<FormSpinEdit*>(control)) spin->setMaximum(record.maxValue);
        break;
    case ComponentKey::Value:
        if (auto* spin = qobject_cast<FormSpinEdit*>(control)) spin->setValue(record.value);
        break;
    case ComponentKey::Text:
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(qstr(record.text));
        break;
    }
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
