// The project text writer: the form block, the script blocks, then each
// component's keys in the order of its row in the control-kind table.
#include "core/project/project_writer.h"

#include "core/project/component_kinds.h"

#include <cstdio>
#include <string_view>

namespace formsmith {

namespace {

class LineWriter {
public:
    explicit LineWriter(std::vector<std::string>& lines) : m_lines(lines) {}

    void text(std::string_view key, std::string_view value)
    {
        std::string line;
        line.reserve(key.size() + 1 + value.size());
        line.append(key).append("=").append(value);
        m_lines.push_back(std::move(line));
    }

    void integer(std::string_view key, std::int32_t value) { text(key, std::to_string(value)); }

private:
    std::vector<std::string>& m_lines;
};

std::string_view alignmentWord(Alignment align)
{
    switch (align) {
    case Alignment::Right:
        return "right";
    case Alignment::Center:
        return "center";
    case Alignment::Left:
        break;
    }
    return {};
}

std::string_view scrollBarsWord(ScrollBars bars)
{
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
    return {};
}

// Writes the lines of one key of a component: none for an optional key at its
// default, one per entry for "line", one otherwise.
void writeComponentKey(LineWriter& out, const ComponentRecord& c, ComponentKey key)
{
    const std::string_view name = componentKeyName(key);
    switch (key) {
    case ComponentKey::Page:
        out.integer(name, c.page);
        break;
    case ComponentKey::Name:
        out.text(name, c.name);
        break;
    case ComponentKey::Event:
        out.text(name, c.event);
        break;
    case ComponentKey::Left:
        out.integer(name, c.left);
        break;
    case ComponentKey::Top:
        out.integer(name, c.top);
        break;
    case ComponentKey::Width:
        out.integer(name, c.width);
        break;
    case ComponentKey::Height:
        out.integer(name, c.height);
        break;
    case ComponentKey::Caption:
        out.text(name, c.caption);
        break;
    case ComponentKey::FontHeight:
        out.integer(name, c.fontHeight);
        break;
    case ComponentKey::FontName:
        out.text(name, c.fontName);
        break;
    case ComponentKey::Color:
        out.text(name, formatColorValue(c.color));
        break;
    case ComponentKey::Bold:
        if (c.bold)
            out.text(name, "true");
        break;
    case ComponentKey::Align:
        if (const std::string_view word = alignmentWord(c.align); !word.empty())
            out.text(name, word);
        break;
    case ComponentKey::ReadOnly:
        if (c.readOnly)
            out.text(name, "true");
        break;
    case ComponentKey::ScrollBars:
        if (const std::string_view word = scrollBarsWord(c.scrollBars); !word.empty())
            out.text(name, word);
        break;
    case ComponentKey::Checked:
        if (c.checked)
            out.text(name, "true");
        break;
    case ComponentKey::Columns:
        out.integer(name, c.columns);
        break;
    case ComponentKey::Line:
        for (const std::string& line : c.lines)
            out.text(name, line);
        break;
    case ComponentKey::MinValue:
        out.integer(name, c.minValue);
        break;
    case ComponentKey::MaxValue:
        out.integer(name, c.maxValue);
        break;
    case ComponentKey::Value:
        // The value follows its limits in the text, so a reader clamps it to
        // them; writing it clamped keeps the text saying what it will mean.
        out.integer(name, clampSpinValue(c.value, c.minValue, c.maxValue));
        break;
    case ComponentKey::Text:
        out.text(name, c.text);
        break;
    }
}

}  // namespace

std::string formatColorValue(std::int32_t color)
{
    // A system colour's top byte is $80, so six digits at least already
    // give it all eight.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%06X", static_cast<unsigned>(static_cast<std::uint32_t>(color)));
    return buffer;
}

std::vector<std::string> writeProjectLines(const ProjectModel& model)
{
    std::vector<std::string> lines;
    LineWriter out(lines);

    const FormSettings& form = model.form;
    out.text("control", "form");
    out.integer("width", form.width);
    out.integer("height", form.height);
    out.text("caption", form.caption);
    out.integer("tabwidth", form.tabWidth);
    out.text("startevent", form.startEvent);
    out.text("exitevent", form.exitEvent);
    out.text("pageevent", form.pageEvent);
    out.integer("decimal", form.decimal.value_or(0));
    for (const std::string& page : model.pages)
        out.text("page", page);

    for (const ScriptRecord& script : model.scripts) {
        out.text("control", "script");
        out.text("name", script.name);
        for (const std::string& line : script.lines)
            out.text("line", line);
    }

    for (const ComponentRecord& component : model.components) {
        if (!componentKindFromCode(static_cast<int>(component.kind)))
            continue;
        const ComponentKindInfo& info = componentKindInfo(component.kind);
        out.text("control", info.keyword);
        for (const ComponentKey key : info.keys)
            writeComponentKey(out, component, key);
    }
    return lines;
}

std::string writeProjectText(const ProjectModel& model)
{
    const std::vector<std::string> lines = writeProjectLines(model);
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}

}  // namespace formsmith
