// The form builder: the runtime replays the project text's keys, the design
// surface shows each record through idempotent updates.
#include "formkit/form_builder.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

#include "core/project/component_kinds.h"
#include "formkit/control_factory.h"
#include "formkit/list_controls.h"
#include "formkit/page_control.h"
#include "formkit/platform_qt.h"
#include "formkit/spin_edit.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

using qtplatform::qstr;

QStringList toStringList(const std::vector<std::string>& lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) list << qstr(line);
    return list;
}

Qt::Alignment labelAlignment(Alignment alignment) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == Alignment::Right) horizontal = Qt::AlignRight;
    if (alignment == Alignment::Center) horizontal = Qt::AlignHCenter;
    return horizontal | Qt::AlignVCenter;
}

void syncLabel(DesignLabel* label, const ComponentRecord& record) {
    const QString caption = qstr(record.caption);
    if (label->caption() != caption) label->setCaption(caption);
    if (label->alignmentKind() != record.align) label->setAlignmentKind(record.align);
    const QFont font = qtplatform::fontFromHeight(qstr(record.fontName), record.fontHeight, record.bold);
    if (label->font() != font) label->setFont(font);
    qtplatform::setTextColour(label, record.color);
}

void syncMemo(FormMemo* memo, const ComponentRecord& record) {
    const QStringList lines = toStringList(record.lines);
    if (memo->lines() != lines) {
        memo->setText(QString());
        for (const QString& line : lines) memo->appendLine(line);
    }
    if (memo->scrollBarsKind() != record.scrollBars) memo->setScrollBarsKind(record.scrollBars);
}

void syncItems(ItemControl* control, const ComponentRecord& record) {
    const QStringList items = toStringList(record.lines);
    if (control->items() != items) control->setItems(items);
    if (control->itemIndex() != record.itemIndex) control->setItemIndex(record.itemIndex);
}

void syncRadioGroup(FormRadioGroup* group, const ComponentRecord& record) {
    const QString caption = qstr(record.caption);
    if (group->title() != caption) group->setTitle(caption);
    if (group->columns() != record.columns) group->setColumns(record.columns);
    syncItems(group, record);
}

void syncSpinEdit(FormSpinEdit* spin, const ComponentRecord& record) {
    if (spin->value() == record.value && spin->text() == QString::number(record.value) &&
        spin->minimum() == record.minValue && spin->maximum() == record.maxValue)
        return;
    // The record's value was clamped when it was set; limits set later do
    // not move it, so show it before putting the limits in place.
    spin->setMinimum(0);
    spin->setMaximum(0);
    spin->setValue(record.value);
    spin->setMinimum(record.minValue);
    spin->setMaximum(record.maxValue);
}

}  // namespace

DesignLabel::DesignLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::NoFrame);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setAlignment(labelAlignment(Alignment::Left));
    setFocusPolicy(Qt::StrongFocus);
}

void DesignLabel::setCaption(const QString& caption) {
    m_caption = caption;
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(text);
}

void DesignLabel::setAlignmentKind(Alignment alignment) {
    m_alignment = alignment;
    setAlignment(labelAlignment(alignment));
}

QWidget* createDesignControl(ComponentKind kind, QWidget* parent) {
    QWidget* control = nullptr;
    if (kind == ComponentKind::Label) {
        control = new DesignLabel(parent);
    } else {
        control = createControl(kind, parent);
        // The merchant sets these texts through the property commands; on
        // the surface they cannot be typed into.
        if (auto* edit = qobject_cast<FormEdit*>(control)) edit->setReadOnly(true);
        if (auto* memo = qobject_cast<FormMemo*>(control)) memo->setReadOnly(true);
        if (auto* group = qobject_cast<FormRadioGroup*>(control)) group->setFocusPolicy(Qt::StrongFocus);
    }
    control->move(0, 0);
    return control;
}

void syncDesignControl(QWidget* control, const ComponentRecord& record) {
    const QString name = qstr(record.name);
    if (control->objectName() != name) control->setObjectName(name);
    const QRect bounds(record.left, record.top, std::max(0, record.width), std::max(0, record.height));
    if (control->geometry() != bounds) control->setGeometry(bounds);

    if (auto* label = qobject_cast<DesignLabel*>(control)) {
        syncLabel(label, record);
    } else if (auto* edit = qobject_cast<FormEdit*>(control)) {
        const QString text = qstr(record.text);
        if (edit->text() != text) edit->setText(text);
    } else if (auto* memo = qobject_cast<FormMemo*>(control)) {
        syncMemo(memo, record);
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        const QString caption = qstr(record.caption);
        if (box->text() != caption) box->setText(caption);
        if (box->isChecked() != record.checked) box->setChecked(record.checked);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QString caption = qstr(record.caption);
        if (button->text() != caption) button->setText(caption);
    } else if (auto* group = qobject_cast<FormRadioGroup*>(control)) {
        syncRadioGroup(group, record);
    } else if (auto* list = qobject_cast<FormListBox*>(control)) {
        // A list box shows no selection on the surface.
        const QStringList items = toStringList(record.lines);
        if (list->items() != items) list->setItems(items);
    } else if (ItemControl* items = itemControl(control)) {
        syncItems(items, record);
    } else if (auto* spin = qobject_cast<FormSpinEdit*>(control)) {
        syncSpinEdit(spin, record);
    }
}

QWidget* buildControl(const ComponentRecord& record, QWidget* parent, BuildMode mode) {
    if (mode == BuildMode::Design) {
        QWidget* control = createDesignControl(record.kind, parent);
        syncDesignControl(control, record);
        return control;
    }
    QWidget* control = createControl(record.kind, parent);
    applyProperties(control, record);
    return control;
}

BuiltForm buildForm(const ProjectModel& model, QWidget* container, PageControl* pages, BuildMode mode) {
    BuiltForm built;
    for (const std::string& caption : model.pages) {
        pages->show();
        built.pages.push_back(pages->addPage(qstr(caption)));
    }
    built.controls.reserve(model.components.size());
    for (const ComponentRecord& record : model.components) {
        QWidget* parent = container;
        if (record.page >= 0 && static_cast<std::size_t>(record.page) < built.pages.size())
            parent = built.pages[static_cast<std::size_t>(record.page)];
        built.controls.push_back(buildControl(record, parent, mode));
    }
    return built;
}

}  // namespace formsmith
