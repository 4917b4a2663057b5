// The property commands over the document's one edit function.
#include "apps/designer/document/component_edits.h"

#include <algorithm>

#include "apps/designer/document/colour_value.h"
#include "apps/designer/document/design_document.h"
#include "apps/designer/document/edit_rules.h"
#include "formkit/platform_qt.h"
#include "formkit/text_controls.h"

namespace formsmith {

namespace {

using qtplatform::qstr;
using qtplatform::stdstr;

// Converts each line with stdstr() and keeps the order; an empty list gives an empty vector.
std::vector<std::string> toLines(const QStringList& lines) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) out.push_back(stdstr(line));
    return out;
}

}  // namespace

QString ComponentEdits::rename(int index, const QString& name) {
    const std::string wanted = stdstr(name);
    // On a failed check the document is left untouched and the check's message is returned. On
    // success the result is an empty string, which is how callers tell the two apart.
    const NameCheck check = checkComponentName(m_document->model(), index, wanted);
    if (check != NameCheck::Ok) return qstr(nameCheckMessage(check, wanted));
    m_document->changeComponent(index, ComponentKey::Name, [&wanted](ComponentRecord& r) { r.name = wanted; });
    return {};
}

void ComponentEdits::setCaption(int index, const QString& caption) {
    const std::string text = stdstr(caption);
    std::optional<int> width;
    // Only a label's width follows its caption; other kinds keep their width.
    if (const ComponentRecord& label = m_document->component(index); label.kind == ComponentKind::Label) {
        // Measured in the label's own face, height and weight, as an
        // auto-sized label of that font measures it.
        const QFont font = qtplatform::fontFromHeight(qstr(label.fontName), label.fontHeight, label.bold);
        width = FormLabel::captionSize(font, caption).width();
    }
    // Caption and width change in the one call, so a single undo step restores both.
    m_document->changeComponent(index, ComponentKey::Caption, [&text, width](ComponentRecord& r) {
        r.caption = text;
        if (width) r.width = *width;
    });
}

void ComponentEdits::setTypeface(int index, const std::optional<QString>& face) {
    m_document->changeComponent(index, ComponentKey::FontName, [&face](ComponentRecord& r) {
        // For nullopt the font name stays as it was.
        if (face) r.fontName = stdstr(*face);
    });
}

void ComponentEdits::setColour(int index, const QString& hexText) {
    // Text that is neither "$" hex nor a decimal integer becomes 0, black.
    const std::int32_t colour = designer::colourFromText(stdstr(hexText));
    m_document->changeComponent(index, ComponentKey::Color, [colour](ComponentRecord& r) { r.color = colour; });
}

void ComponentEdits::setBold(int index, bool bold) {
    m_document->changeComponent(index, ComponentKey::Bold, [bold](ComponentRecord& r) { r.bold = bold; });
}

void ComponentEdits::setAlignment(int index, Alignment alignment) {
    m_document->changeComponent(index, ComponentKey::Align, [alignment](ComponentRecord& r) { r.align = alignment; });
}

void ComponentEdits::setText(int index, const QString& text) {
    const std::string value = stdstr(text);
    m_document->changeComponent(index, ComponentKey::Text, [&value](ComponentRecord& r) { r.text = value; });
}

void ComponentEdits::setLines(int index, const QStringList& lines) {
    std::vector<std::string> values = toLines(lines);
    // How the lines land in the record, as list items or memo text, is up to setItems().
    m_document->changeComponent(index, ComponentKey::Line,
                                [&values](ComponentRecord& r) { formsmith::setItems(r, std::move(values)); });
}

void ComponentEdits::setReadOnly(int index, bool readOnly) {
    m_document->changeComponent(index, ComponentKey::ReadOnly,
                                [readOnly](ComponentRecord& r) { r.readOnly = readOnly; });
}

void ComponentEdits::setScrollBars(int index, ScrollBars scrollBars) {
    m_document->changeComponent(index, ComponentKey::ScrollBars,
                                [scrollBars](ComponentRecord& r) { r.scrollBars = scrollBars; });
}

void ComponentEdits::setColumns(int index, const QString& typed) {
    // How typed text becomes a column count is up to columnsFromText().
    const std::int32_t columns = columnsFromText(stdstr(typed));
    m_document->changeComponent(index, ComponentKey::Columns, [columns](ComponentRecord& r) { r.columns = columns; });
}

void ComponentEdits::setLimit(int index, bool upper, const QString& typed) {
    const std::int32_t limit = limitFromText(stdstr(typed));
    // The key follows `upper`, MaxValue or MinValue. setSpinLimit() writes the one limit into the
    // record.
    m_document->changeComponent(index, upper ? ComponentKey::MaxValue : ComponentKey::MinValue,
                                [upper, limit](ComponentRecord& r) { setSpinLimit(r, upper, limit); });
}

void ComponentEdits::setTabOrder(int index, const QString& typed) {
    const auto position = integerFromText(stdstr(typed));
    // Text that is not an integer passes the current position, so the entry stays where it is in
    // the tab order.
    m_document->setTabOrder(index, position.value_or(m_document->tabPosition(index)));
}

void ComponentEdits::setEventScript(int index, const QString& script) {
    const std::string name = stdstr(script);
    m_document->changeComponent(index, ComponentKey::Event, [&name](ComponentRecord& r) { r.event = name; });
}

void ComponentEdits::move(int index, Point corner, QSize container, bool snap, int gesture) {
    // An index that is 0 or past the count is ignored, like a change that lands on the current
    // corner; neither records an undo step.
    if (index < 1 || index > m_document->componentCount()) return;
    const ComponentRecord& before = m_document->component(index);
    // The corner is kept inside the container's width and height, and is snapped when `snap` is
    // set. Keeping it inside can cancel a move, so the no-change check comes after this.
    const Point kept = keepCornerInside(corner, container.width(), container.height(), snap);
    if (kept.x == before.left && kept.y == before.top) return;
    // A move is recorded under Left even though it also writes top. Passing `gesture` lets one
    // drag merge into one step.
    m_document->changeComponent(
        index, ComponentKey::Left,
        [kept](ComponentRecord& r) {
            r.left = kept.x;
            r.top = kept.y;
        },
        gesture);
}

void ComponentEdits::resize(int index, Bounds bounds, int gesture) {
    if (index < 1 || index > m_document->componentCount()) return;
    // Negative sizes are clamped, so a drag to width -5 records width 0.
    bounds.width = std::max(0, bounds.width);
    bounds.height = std::max(0, bounds.height);
    const ComponentRecord& before = m_document->component(index);
    // Bounds equal to the record's add no undo step, also after clamping.
    if (bounds == Bounds{before.left, before.top, before.width, before.height}) return;
    m_document->changeComponent(
        index, ComponentKey::Width,
        [bounds](ComponentRecord& r) {
            r.left = bounds.left;
            r.top = bounds.top;
            r.width = bounds.width;
            r.height = bounds.height;
        },
        gesture);
}

void ComponentEdits::setBoundsField(int index, ComponentKey key, const QString& typed, QSize container) {
    // Text that is not an integer, or a bad index, changes nothing.
    const auto number = integerFromText(stdstr(typed));
    if (!number || index < 1 || index > m_document->componentCount()) return;
    const ComponentRecord& record = m_document->component(index);
    switch (key) {
    case ComponentKey::Left:
        // Left and Top go through move() without snapping, so a typed position is still kept
        // inside the container. The other coordinate stays as the record has it.
        move(index, {*number, record.top}, container, false);
        break;
    case ComponentKey::Top:
        move(index, {record.left, *number}, container, false);
        break;
    case ComponentKey::Width:
        // Width and Height go through resize(), which clamps a negative value to 0.
        resize(index, {record.left, record.top, *number, record.height});
        break;
    case ComponentKey::Height:
        resize(index, {record.left, record.top, record.width, *number});
        break;
    default:
        break;
    }
}

void ComponentEdits::setChecked(int index, bool checked) {
    m_document->changeComponent(index, ComponentKey::Checked, [checked](ComponentRecord& r) { r.checked = checked; });
}

void ComponentEdits::setValue(int index, const QString& typed, int gesture) {
    const std::string text = stdstr(typed);
    m_document->changeComponent(
        index, ComponentKey::Value, [&text](ComponentRecord& r) { r.value = spinValueFromText(r, text); }, gesture);
}

void ComponentEdits::setValue(int index, std::int32_t value, int gesture) {
    m_document->changeComponent(
        index, ComponentKey::Value, [value](ComponentRecord& r) { r.value = value; }, gesture);
}

QString ComponentEdits::setTyped(int index, ComponentKey key, const QString& typed, QSize container) {
    // Only Name can fail, and only its message is returned. Every other key gives an empty string,
    // and keys that cannot be typed are ignored.
    switch (key) {
    case ComponentKey::Name:
        return rename(index, typed);
    case ComponentKey::Caption:
        setCaption(index, typed);
        break;
    case ComponentKey::Text:
        setText(index, typed);
        break;
    case ComponentKey::Columns:
        setColumns(index, typed);
        break;
    case ComponentKey::MinValue:
    case ComponentKey::MaxValue:
        setLimit(index, key == ComponentKey::MaxValue, typed);
        break;
    case ComponentKey::Value:
        setValue(index, typed);
        break;
    case ComponentKey::Left:
    case ComponentKey::Top:
    case ComponentKey::Width:
    case ComponentKey::Height:
        setBoundsField(index, key, typed, container);
        break;
    default:
        break;
    }
    return {};
}

void ComponentEdits::setFlag(int index, ComponentKey key, bool on) {
    // Keys other than Bold, ReadOnly and Checked do nothing.
    if (key == ComponentKey::Bold)
        setBold(index, on);
    else if (key == ComponentKey::ReadOnly)
        setReadOnly(index, on);
    else if (key == ComponentKey::Checked)
        setChecked(index, on);
}

void ComponentEdits::setWord(int index, ComponentKey key, int word) {
    // `word` is cast straight to the enum of the key; other keys do nothing.
    if (key == ComponentKey::Align)
        setAlignment(index, static_cast<Alignment>(word));
    else if (key == ComponentKey::ScrollBars)
        setScrollBars(index, static_cast<ScrollBars>(word));
}

// Names come in the table's order. RunScriptDialog::setScriptNames() sorts them for display.
QStringList scriptNames(const ProjectModel& model) {
    QStringList names;
    for (const ScriptRecord& script : model.scripts) names << qstr(script.name);
    return names;
}

}  // namespace formsmith
