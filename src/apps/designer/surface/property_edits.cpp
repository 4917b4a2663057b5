// The property commands over the document's one edit function.
#include "apps/designer/surface/property_edits.h"

#include <algorithm>

#include "apps/designer/dialogs/colour_dialog.h"
#include "apps/designer/dialogs/dialog_set.h"
#include "apps/designer/dialogs/run_script_dialog.h"
#include "apps/designer/dialogs/string_editor.h"
#include "apps/designer/dialogs/typeface_dialog.h"
#include "apps/designer/document/colour_value.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/edit_rules.h"
#include "apps/designer/surface/design_window.h"
#include "core/project/project_writer.h"
#include "formkit/platform_qt.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;

std::vector<std::string> toLines(const QStringList& lines) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) out.push_back(stdstr(line));
    return out;
}

}  // namespace

QString PropertyEdits::rename(int index, const QString& name) {
    const std::string wanted = stdstr(name);
    const NameCheck check = checkComponentName(m_document->model(), index, wanted);
    if (check != NameCheck::Ok) return qstr(nameCheckMessage(check, wanted));
    m_document->changeComponent(index, ComponentKey::Name, [&wanted](ComponentRecord& r) { r.name = wanted; });
    return {};
}

void PropertyEdits::setCaption(int index, const QString& caption) {
    const std::string text = stdstr(caption);
    std::optional<int> width;
    if (m_document->component(index).kind == ComponentKind::Label) {
        // Measured in the font the label shows now, as an auto-sized label
        // of that font would measure it.
        const QWidget* label = m_window ? m_window->control(index) : nullptr;
        const QFont font = label ? label->font()
                                 : qtplatform::fontFromHeight(qstr(m_document->component(index).fontName),
                                                              m_document->component(index).fontHeight,
                                                              m_document->component(index).bold);
        width = FormLabel::captionSize(font, caption).width();
    }
    m_document->changeComponent(index, ComponentKey::Caption, [&text, width](ComponentRecord& r) {
        r.caption = text;
        if (width) r.width = *width;
    });
}

void PropertyEdits::setTypeface(int index, const std::optional<QString>& face) {
    m_document->changeComponent(index, ComponentKey::FontName, [&face](ComponentRecord& r) {
        if (face) r.fontName = stdstr(*face);
    });
}

void PropertyEdits::setColour(int index, const QString& hexText) {
    const std::int32_t colour = designer::colourFromText(stdstr(hexText));
    m_document->changeComponent(index, ComponentKey::Color, [colour](ComponentRecord& r) { r.color = colour; });
}

void PropertyEdits::setBold(int index, bool bold) {
    m_document->changeComponent(index, ComponentKey::Bold, [bold](ComponentRecord& r) { r.bold = bold; });
}

void PropertyEdits::setAlignment(int index, Alignment alignment) {
    m_document->changeComponent(index, ComponentKey::Align, [alignment](ComponentRecord& r) { r.align = alignment; });
}

void PropertyEdits::setText(int index, const QString& text) {
    const std::string value = stdstr(text);
    m_document->changeComponent(index, ComponentKey::Text, [&value](ComponentRecord& r) { r.text = value; });
}

void PropertyEdits::setLines(int index, const QStringList& lines) {
    std::vector<std::string> values = toLines(lines);
    m_document->changeComponent(index, ComponentKey::Line,
                                [&values](ComponentRecord& r) { formsmith::setItems(r, std::move(values)); });
}

void PropertyEdits::setReadOnly(int index, bool readOnly) {
    m_document->changeComponent(index, ComponentKey::ReadOnly,
                                [readOnly](ComponentRecord& r) { r.readOnly = readOnly; });
}

void PropertyEdits::setScrollBars(int index, ScrollBars scrollBars) {
    m_document->changeComponent(index, ComponentKey::ScrollBars,
                                [scrollBars](ComponentRecord& r) { r.scrollBars = scrollBars; });
}

void PropertyEdits::setColumns(int index, const QString& typed) {
    const std::int32_t columns = columnsFromText(stdstr(typed));
    m_document->changeComponent(index, ComponentKey::Columns, [columns](ComponentRecord& r) { r.columns = columns; });
}

void PropertyEdits::setLimit(int index, bool upper, const QString& typed) {
    const std::int32_t limit = limitFromText(stdstr(typed));
    m_document->changeComponent(index, upper ? ComponentKey::MaxValue : ComponentKey::MinValue,
                                [upper, limit](ComponentRecord& r) { setSpinLimit(r, upper, limit); });
}

void PropertyEdits::setTabOrder(int index, const QString& typed) {
    const auto position = integerFromText(stdstr(typed));
    m_document->setTabOrder(index, position.value_or(m_document->tabPosition(index)));
}

void PropertyEdits::setEventScript(int index, const QString& script) {
    const std::string name = stdstr(script);
    m_document->changeComponent(index, ComponentKey::Event, [&name](ComponentRecord& r) { r.event = name; });
}

void PropertyEdits::setBounds(int index, Bounds bounds) {
    const ComponentRecord& before = m_document->component(index);
    const bool moved = bounds.left != before.left || bounds.top != before.top;
    m_document->changeComponent(index, moved ? ComponentKey::Left : ComponentKey::Width, [bounds](ComponentRecord& r) {
        r.left = bounds.left;
        r.top = bounds.top;
        r.width = std::max(0, bounds.width);
        r.height = std::max(0, bounds.height);
    });
}

void PropertyEdits::setChecked(int index, bool checked) {
    m_document->changeComponent(index, ComponentKey::Checked, [checked](ComponentRecord& r) { r.checked = checked; });
}

void PropertyEdits::setValue(int index, const QString& typed) {
    const std::string text = stdstr(typed);
    m_document->changeComponent(index, ComponentKey::Value,
                                [&text](ComponentRecord& r) { r.value = spinValueFromText(r, text); });
}

// --- the commands that ask through a dialog first -----------------------------

QStringList scriptNames(const ProjectModel& model) {
    QStringList names;
    for (const ScriptRecord& script : model.scripts) names << qstr(script.name);
    return names;
}

bool PropertyEdits::holds(int index, ComponentKind kind) const {
    return index >= 1 && index <= m_document->componentCount() && m_document->component(index).kind == kind;
}

void PropertyEdits::chooseLines(designer::DialogSet& dialogs, int index) {
    // A memo's text and a list's items are both its lines.
    const ComponentRecord& record = m_document->component(index);
    const ComponentKind kind = record.kind;
    QStringList lines;
    for (const std::string& line : record.lines) lines << qstr(line);
    designer::StringEditor* editor = dialogs.strings();
    editor->setLines(lines);
    if (editor->exec() == QDialog::Accepted && holds(index, kind)) setLines(index, editor->lines());
}

void PropertyEdits::chooseColour(designer::DialogSet& dialogs, int index) {
    designer::ColourDialog* dialog = dialogs.colour();
    dialog->setHexText(qstr(formatColorValue(m_document->component(index).color)));
    if (dialog->exec() == QDialog::Accepted && holds(index, ComponentKind::Label)) setColour(index, dialog->hexText());
}

void PropertyEdits::chooseTypeface(designer::DialogSet& dialogs, int index) {
    designer::TypefaceDialog* dialog = dialogs.typeface();
    dialog->setFace(qstr(m_document->component(index).fontName));
    if (dialog->exec() == QDialog::Accepted && holds(index, ComponentKind::Label))
        setTypeface(index, dialog->chosenFace());
}

void PropertyEdits::chooseEventScript(designer::DialogSet& dialogs, int index) {
    const ComponentKind kind = m_document->component(index).kind;
    designer::RunScriptDialog* dialog = dialogs.runScript();
    dialog->setScriptNames(scriptNames(m_document->model()));
    dialog->setText(qstr(m_document->component(index).event));
    // Whatever stands in the field is the script, also an empty text (no
    // script) or a name the merchant has yet to write.
    if (dialog->exec() == QDialog::Accepted && holds(index, kind)) setEventScript(index, dialog->result());
}

}  // namespace formsmith
