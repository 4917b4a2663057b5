// The project text writer: the form block in the order of the form-key table,
// the script blocks, then each component's keys in the order of its kind's row
// in the control-kind table, with the values the key table gives.
#include "core/project/project_writer.h"

#include "core/project/component_kinds.h"
#include "core/project/project_keys.h"

#include <cstdio>
#include <string_view>

namespace formsmith {

namespace {

class LineWriter {
public:
    explicit LineWriter(std::vector<std::string>& lines) : m_lines(lines) {}

    void text(std::string_view key, std::string_view value) {
        std::string line;
        line.reserve(key.size() + 1 + value.size());
        line.append(key).append("=").append(value);
        m_lines.push_back(std::move(line));
    }

    void integer(std::string_view key, std::int32_t value) { text(key, std::to_string(value)); }

private:
    std::vector<std::string>& m_lines;
};

}  // namespace

std::string formatColorValue(std::int32_t color) {
    // A system colour's top byte is $80, so six digits at least already
    // give it all eight.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%06X", static_cast<unsigned>(static_cast<std::uint32_t>(color)));
    return buffer;
}

std::vector<std::string> writeProjectLines(const ProjectModel& model) {
    std::vector<std::string> lines;
    LineWriter out(lines);

    const FormSettings& form = model.form;
    out.text(kControlKey, kFormKeyword);
    for (const FormKeyRow& row : formKeyRows()) {
        if (row.key == FormKey::Decimal) {
            out.integer(row.name, form.decimal.value_or(0));
        } else if (row.type == KeyValueType::Lines) {
            for (const std::string& page : model.pages) out.text(row.name, page);
        } else if (row.integer) {
            out.integer(row.name, form.*row.integer);
        } else if (row.text) {
            out.text(row.name, form.*row.text);
        }
    }

    for (const ScriptRecord& script : model.scripts) {
        out.text(kControlKey, kScriptKeyword);
        out.text(kScriptNameKey, script.name);
        for (const std::string& line : script.lines) out.text(kScriptLineKey, line);
    }

    for (const ComponentRecord& component : model.components) {
        if (!componentKindFromCode(static_cast<int>(component.kind))) continue;
        const ComponentKindInfo& info = componentKindInfo(component.kind);
        out.text(kControlKey, info.keyword);
        for (const ComponentKey key : info.keys) {
            const std::string_view name = componentKeyName(key);
            for (const std::string& value : componentKeyValues(component, key)) out.text(name, value);
        }
    }
    return lines;
}

std::string writeProjectText(const ProjectModel& model) {
    const std::vector<std::string> lines = writeProjectLines(model);
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

}  // namespace formsmith
