// Writing the form description. Everything the page lays out comes from the
// project model and the core's tables; the page keeps no copy of them.
#include "apps/web/form_description.h"

#include <cstdio>

#include "core/project/component_kinds.h"
#include "core/project/component_properties.h"
#include "core/project/label_pairing.h"

namespace formsmith::web {

namespace {

// Writes '{' when constructed and '}' when destroyed, so each object closes exactly when its scope
// ends. Any nested object or list written through key() must be finished before the next key of
// this object is written. It holds a reference to the output string, so it must not outlive that
// string.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : m_out(out) { m_out += '{'; }
    ~JsonObject() { m_out += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // Puts a comma before every key but the first, then returns the output string so the caller
    // appends the value itself, such as a list or a nested object. Example: keys "a" then "b" give
    // "a": and then ,"b":.
    std::string& key(std::string_view name) {
        if (!m_first) m_out += ',';
        m_first = false;
        m_out += jsonString(name);
        m_out += ':';
        return m_out;
    }
    void text(std::string_view name, std::string_view value) { key(name) += jsonString(value); }
    void number(std::string_view name, long long value) { key(name) += std::to_string(value); }
    void flag(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }

private:
    std::string& m_out;
    bool m_first = true;
};

// Writes a JSON array of escaped strings, with commas only between entries; an empty vector gives
// [].
void textList(std::string& out, const std::vector<std::string>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += jsonString(values[i]);
    }
    out += ']';
}

// Left, and any value outside the named cases, falls out of the switch to "left".
std::string_view alignWord(Alignment align) {
    switch (align) {
    case Alignment::Right:
        return "right";
    case Alignment::Center:
        return "center";
    case Alignment::Left:
        break;
    }
    return "left";
}

std::string_view scrollWord(ScrollBars bars) {
    switch (bars) {
    case ScrollBars::Horizontal:
        return "horizontal";
    case ScrollBars::Vertical:
        return "vertical";
    case ScrollBars::Both:
        return "both";
    case ScrollBars::None:
        break;
    }
    return "none";
}

// Width, height and caption are written only when the project sets them, and decimal only when its
// optional holds a value; tabWidth is always written.
void describeFormSettings(std::string& out, const FormSettings& form) {
    JsonObject o(out);
    if (form.hasWidth) o.number("width", form.width);
    if (form.hasHeight) o.number("height", form.height);
    if (form.hasCaption) o.text("caption", form.caption);
    o.number("tabWidth", form.tabWidth);
    if (form.decimal) o.number("decimal", *form.decimal);
}

// The spoken name and label position come from the caller's label pairing for this component.
// hasEvent is true only when the kind can have an event and an event name is set. The value is
// passed through clampSpinValue with the component's min and max before it is written.
void describeComponent(std::string& out, const ComponentRecord& c, const std::string& spokenName, int labelPosition) {
    const ComponentKindInfo& kind = componentKindInfo(c.kind);
    JsonObject o(out);
    o.text("kind", kind.keyword);
    o.text("name", c.name);
    o.number("page", c.page);
    o.number("left", c.left);
    o.number("top", c.top);
    o.number("width", c.width);
    o.number("height", c.height);
    o.flag("hasEvent", kind.hasEvent && !c.event.empty());
    o.text("caption", c.caption);
    o.text("fontName", c.fontName);
    o.number("fontHeight", c.fontHeight);
    // Color goes through an unsigned 32-bit value, so it is never written as a negative number.
    o.number("color", static_cast<std::uint32_t>(c.color));
    o.flag("bold", c.bold);
    o.text("align", alignWord(c.align));
    o.text("text", c.text);
    o.flag("readOnly", c.readOnly);
    o.text("scrollBars", scrollWord(c.scrollBars));
    o.flag("checked", c.checked);
    o.number("columns", c.columns);
    // The lines array is written straight into the string that key() returns.
    textList(o.key("lines"), c.lines);
    o.number("itemIndex", c.itemIndex);
    o.number("minValue", c.minValue);
    o.number("maxValue", c.maxValue);
    o.number("value", clampSpinValue(c.value, c.minValue, c.maxValue));
    o.flag("labelled", isLabelledKind(c.kind));
    o.text("spokenName", spokenName);
    o.number("label", labelPosition);
}

// The property rows, so the host's accessors are found by the row's number.
void describeProperties(std::string& out) {
    out += '[';
    bool first = true;
    for (const ComponentPropertyInfo& row : componentProperties()) {
        if (!first) out += ',';
        first = false;
        // Each row's object is scoped to its iteration, so its closing brace comes before the
        // comma of the next row.
        JsonObject o(out);
        o.text("kind", componentKindInfo(row.kind).keyword);
        o.text("word", row.word);
        // The property as a number; the host passes the same static_cast<int> number in
        // getProperty and setProperty, so the page can match a call to its row.
        o.number("property", static_cast<int>(row.property));
    }
    out += ']';
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char ch : text) {
        // Unsigned, so bytes from 0x80 up compare as large values and do not fall into the c <
        // 0x20 branch.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

std::string describeForm(const ReadResult& result) {
    const ProjectModel& model = result.model;
    // Label names and positions are computed once for all components and read by each component's
    // index, so both vectors need an entry for every component.
    const std::vector<std::string> names = pairLabels(model.components);
    const std::vector<int> labels = pairLabelPositions(model.components);
    std::string out;
    {
    JsonObject o(out);
    o.flag("ok", result.ok());
    o.text("error", result.error);
    describeFormSettings(o.key("form"), model.form);
    textList(o.key("pages"), model.pages);
    // The components array is written by hand into the string returned by key(), with commas only
    // between components.
    std::string& list = o.key("components");
    list += '[';
    for (std::size_t i = 0; i < model.components.size(); ++i) {
        if (i > 0) list += ',';
        describeComponent(list, model.components[i], names[i], labels[i]);
    }
    list += ']';
    describeProperties(o.key("properties"));
    }
    return out;
}

}  // namespace formsmith::web
