// The project text reader: splits the text into lines, tracks the current
// block and applies each key to the form, a script or the latest component.
#include "core/project/project_reader.h"

#include "core/project/component_kinds.h"
#include "core/project/integer_text.h"
#include "core/project/project_keys.h"
#include "core/text/ascii_case.h"
#include "core/text/text_lines.h"

#include <optional>

namespace formsmith {

namespace {

enum class Block { None, Skipped, Form, Script, Component };

class ProjectReader {
public:
    explicit ProjectReader(ReadOptions options) : m_options(options) {}

    ReadResult read(std::string_view text);

private:
    // Each returns false on a read error, with m_error set.
    bool readLine(std::string_view line);
    bool readFormKey(std::string_view key, std::string_view value);
    void readScriptKey(std::string_view key, std::string_view value);
    bool readComponentKey(std::string_view key, std::string_view value);
    bool createComponent(std::string_view value);
    bool applyComponentKey(ComponentRecord& c, const ComponentKeyRow& row, std::string_view value);
    void startBlock(std::string_view keyword);
    bool readInteger(std::string_view value, std::int32_t& out);

    ReadOptions m_options;
    ProjectModel m_model;
    std::string m_error;
    bool m_hasForm = false;
    std::size_t m_droppedComponents = 0;
    std::size_t m_droppedScripts = 0;
    std::size_t m_unknownBlocks = 0;
    std::size_t m_lineNumber = 0;  // of the line being read, from 1
    std::vector<std::size_t> m_componentLines;
    Block m_block = Block::None;
    ComponentKind m_blockKind = ComponentKind::Label;
    bool m_scriptTaken = false;  // the current script block got a ScriptRecord
    // The component created most recently. Keys of a component block apply to
    // it, including keys that stand before the block's own "page" line.
    std::optional<std::size_t> m_latest;
};

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view keyOf(std::string_view line) { return line.substr(0, line.find('=')); }

bool isFormLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && toLowerAscii(line.substr(0, equals)) == kControlKey &&
           toLowerAscii(line.substr(equals + 1)) == kFormKeyword;
}

ReadResult ProjectReader::read(std::string_view text) {
    // Editors put one before the first line of a text they save as UTF-8.
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());

    ReadResult result;
    LineSplitter lines(text);
    std::string_view line;
    while (lines.next(line)) {
        ++m_lineNumber;
        if (!readLine(line)) {
            result.errorLine = m_lineNumber;
            result.errorKey = keyOf(line);
            // Whether this is a project at all does not end at the error.
            while (!m_hasForm && lines.next(line)) m_hasForm = isFormLine(line);
            break;
        }
    }
    result.model = std::move(m_model);
    result.error = std::move(m_error);
    result.hasForm = m_hasForm;
    result.droppedComponents = m_droppedComponents;
    result.droppedScripts = m_droppedScripts;
    result.unknownBlocks = m_unknownBlocks;
    result.componentLines = std::move(m_componentLines);
    return result;
}

bool ProjectReader::readLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return true;
    const std::string key = toLowerAscii(line.substr(0, equals));
    const std::string_view value = line.substr(equals + 1);

    if (key == kControlKey) {
        startBlock(toLowerAscii(value));
        return true;
    }
    switch (m_block) {
    case Block::None:
    case Block::Skipped:
        return true;
    case Block::Form:
        return readFormKey(key, value);
    case Block::Script:
        readScriptKey(key, value);
        return true;
    case Block::Component:
        return readComponentKey(key, value);
    }
    return true;
}

void ProjectReader::startBlock(std::string_view keyword) {
    if (keyword == kFormKeyword) {
        m_block = Block::Form;
        m_hasForm = true;
    } else if (keyword == kScriptKeyword) {
        m_block = Block::Script;
        m_scriptTaken = m_model.scripts.size() < static_cast<std::size_t>(kMaxScripts);
        if (m_scriptTaken)
            m_model.scripts.emplace_back();
        else
            ++m_droppedScripts;
    } else if (const ComponentKindInfo* info = findComponentKind(keyword)) {
        m_block = Block::Component;
        m_blockKind = info->kind;
    } else {
        m_block = Block::Skipped;
        ++m_unknownBlocks;
    }
}

bool ProjectReader::readInteger(std::string_view value, std::int32_t& out) {
    if (readIntegerValue(value, out)) return true;
    m_error = invalidIntegerMessage(value);
    return false;
}

bool ProjectReader::readFormKey(std::string_view key, std::string_view value) {
    const FormKeyRow* row = findFormKey(key);
    if (!row) return true;
    FormSettings& form = m_model.form;
    if (row->key == FormKey::Decimal) {
        if (m_options.mode == ReaderMode::Designer) {
            std::int32_t code = 0;
            if (!readInteger(value, code)) return false;
            form.decimal = code;
        } else if (value == "0" || value == "1") {
            form.decimal = value == "0" ? 0 : 1;
        }
        // The runtime applies settings in text order, so a value it does not
        // know leaves whatever separator was chosen before in place.
        return true;
    }
    switch (row->type) {
    case KeyValueType::Integer:
        if (!readInteger(value, form.*row->integer)) return false;
        break;
    case KeyValueType::Text:
        form.*row->text = value;
        break;
    case KeyValueType::Lines:
        m_model.pages.emplace_back(value);
        break;
    case KeyValueType::Flag:
    case KeyValueType::Words:
    case KeyValueType::Colour:
        break;  // no form key has these types
    }
    if (row->present) form.*row->present = true;
    return true;
}

void ProjectReader::readScriptKey(std::string_view key, std::string_view value) {
    if (!m_scriptTaken) return;
    ScriptRecord& script = m_model.scripts.back();
    if (key == kScriptNameKey) {
        if (m_options.mode == ReaderMode::Designer && value.size() > kDesignerScriptNameLength)
            value = value.substr(0, kDesignerScriptNameLength);
        script.name = value;
    } else if (key == kScriptLineKey) {
        script.lines.emplace_back(value);
    }
}

bool ProjectReader::readComponentKey(std::string_view keyName, std::string_view value) {
    const std::optional<ComponentKey> key = findComponentKey(keyName);
    if (!key || !kindReadsKey(m_blockKind, *key)) return true;
    if (*key == ComponentKey::Page) return createComponent(value);
    if (!m_latest) return true;
    ComponentRecord& component = m_model.components[*m_latest];
    // A key standing before a block's "page" line reaches the previous
    // block's component, which may be of another kind; only keys that kind
    // knows are applied.
    if (!kindReadsKey(component.kind, *key)) return true;
    if (!applyComponentKey(component, componentKeyRow(*key), value)) return false;
    component.keyOrder.push_back(*key);
    return true;
}

bool ProjectReader::createComponent(std::string_view value) {
    if (m_model.components.size() >= static_cast<std::size_t>(kMaxComponents)) {
        // The table is full: drop this component and, with it, every key
        // until another component could be created.
        m_latest.reset();
        ++m_droppedComponents;
        return true;
    }
    std::int32_t page = 0;
    if (!readInteger(value, page)) return false;
    if (page >= 0 && static_cast<std::size_t>(page) >= m_model.pages.size()) {
        m_error = listIndexMessage(page);
        return false;
    }
    ComponentRecord& component = m_model.components.emplace_back();
    component.kind = m_blockKind;
    component.page = page;
    component.keyOrder.push_back(ComponentKey::Page);
    m_componentLines.push_back(m_lineNumber);
    m_latest = m_model.components.size() - 1;
    return true;
}

bool ProjectReader::applyComponentKey(ComponentRecord& c, const ComponentKeyRow& row, std::string_view value) {
    switch (row.type) {
    case KeyValueType::Integer:
    case KeyValueType::Colour: {
        std::int32_t number = 0;
        if (!readInteger(value, number)) return false;
        c.*row.integer = row.fit ? row.fit(c, number) : number;
        break;
    }
    case KeyValueType::Text:
        c.*row.text = value;
        break;
    case KeyValueType::Flag:
        c.*row.flag = row.setByPresence || toLowerAscii(value) == kTrueWord;
        break;
    case KeyValueType::Words: {
        // Only the words after the default select anything; any other value
        // leaves the setting as it was.
        const std::string word = toLowerAscii(value);
        const auto words = row.words->words;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i] == word) {
                row.words->set(c, static_cast<int>(i));
                break;
            }
        }
        break;
    }
    case KeyValueType::Lines:
        (c.*row.lines).emplace_back(value);
        // Combo boxes and radio groups show their first item once they have
        // one; a list box starts with nothing selected.
        if (c.kind == ComponentKind::ComboBox || c.kind == ComponentKind::RadioGroup) c.itemIndex = 0;
        break;
    }
    return true;
}

}  // namespace

std::string invalidIntegerMessage(std::string_view value) {
    std::string message = "'";
    message.append(value).append("' is not a valid integer value");
    return message;
}

std::string listIndexMessage(std::int32_t index) { return "List index out of bounds (" + std::to_string(index) + ")"; }

ReadResult readProjectText(std::string_view text, ReadOptions options) { return ProjectReader(options).read(text); }

}  // namespace formsmith
