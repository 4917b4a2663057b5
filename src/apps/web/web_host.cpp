// The web page's script host. Each call into the page passes its arguments as
// one JSON array and gets a UTF-8 text back (allocated with malloc, freed
// here), so texts with any bytes cross the boundary unchanged.
#include "apps/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "apps/web/form_description.h"
#include "core/script/mailto.h"
#include "core/script/script_fault.h"
#include "core/script/script_line.h"
#include "core/script/utf8_text.h"
#include "core/text/base64.h"

namespace formsmith::web {

namespace {

// clang-format off
// Texts cross as UTF-8 through the browser's own encoder and decoder: the
// arguments' end is found with a native search, not a loop in JavaScript.
EM_JS(char*, formsmith_host_call, (const char* method, const char* arguments), {
    let text;
    try {
        // The end of the arguments is their terminating zero byte, found by indexOf; the bytes
        // before it are decoded as UTF-8 and parsed as one JSON array.
        const json = new TextDecoder().decode(HEAPU8.subarray(arguments, HEAPU8.indexOf(0, arguments)));
        // The method is looked up by name on Module.formHost, and the array's elements are passed
        // as separate parameters. A missing method or a throwing one lands in the catch below.
        const result = Module.formHost[UTF8ToString(method)](...JSON.parse(json));
        // Undefined or null becomes the empty text. Anything else is converted with String, so a
        // host answering the number 1 gives "1", which is what confirmBox and the other yes-or-no
        // calls test for.
        text = result === undefined || result === null ? "" : String(result);
    } catch (e) {
        // Any exception becomes character 1 followed by its message; call() turns that into a
        // ScriptFault.
        text = String.fromCharCode(1) + (e && e.message ? e.message : String(e));
    }
    const bytes = new TextEncoder().encode(text);
    const out = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, out);
    HEAPU8[out + bytes.length] = 0;
    return out;
});
// clang-format on

// A host call's answer: "" when the host returned nothing. A host call may
// also answer with a fault, "\x01" followed by its text.
std::string call(const char* method, const std::string& arguments) {
    // The buffer was allocated with _malloc on the page side; it is copied into the string and
    // then freed here.
    char* raw = formsmith_host_call(method, arguments.c_str());
    std::string answer(raw);
    std::free(raw);
    // A fault from the host reaches the interpreter as a ScriptFault carrying the host's text,
    // without the marker byte.
    if (!answer.empty() && answer.front() == '\x01') throw ScriptFault(answer.substr(1));
    return answer;
}

// Builds the JSON array of a host call's arguments, one value at a time. Example:
// Arguments().number(3).text("a").done() gives [3,"a"].
class Arguments {
public:
    Arguments& text(std::string_view value) { return add(jsonString(value)); }
    Arguments& number(long long value) { return add(std::to_string(value)); }
    // Bytes that must arrive unchanged (the report), as base64.
    Arguments& bytes(std::string_view value) { return add(jsonString(base64(value))); }
    Arguments& lines(const std::vector<std::string>& values) {
        std::string list = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) list += ',';
            list += jsonString(values[i]);
        }
        return add(list + "]");
    }
    // Returns the closed array and leaves the builder unchanged.
    std::string done() const { return m_text + "]"; }

private:
    Arguments& add(const std::string& json) {
        // The text is longer than "[" once a value is in it, so a comma goes only between values.
        m_text += m_text.size() > 1 ? "," : "";
        m_text += json;
        return *this;
    }
    std::string m_text = "[";
};

// Information, and any value outside the named cases, gives "Information".
std::string_view boxKindWord(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Error:
        return "Error";
    case MessageKind::Information:
        break;
    }
    return "Information";
}

// Limits a text to kMaxShownTextBytes by way of cutAtCharacter before a box or control shows it.
std::string shown(const std::string& text) { return std::string(cutAtCharacter(text, kMaxShownTextBytes)); }

// Items arrive from the host as lines separated by "\n" after a count line,
// each line's "\n" and "\\" escaped as "\\n" and "\\\\".
std::vector<std::string> splitItems(const std::string& text) {
    // Traced: "a\nb" gives ["a","b"], "a\n" gives ["a",""], "\n" gives ["",""], and the empty text
    // gives no items at all.
    std::vector<std::string> items;
    std::string current;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            current += text[++i] == 'n' ? '\n' : text[i];
        } else if (c == '\n') {
            items.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
        any = true;
    }
    // Set by any character, so a text that ends in a separator still yields a last, empty item.
    if (any) items.push_back(std::move(current));
    return items;
}

}  // namespace

// Starts at zero bytes and one count per item, then adds up each item's size. Example: ["ab","c"]
// gives 3 bytes and 2 items.
ItemUsage itemUsageOf(const std::vector<std::string>& items) {
    ItemUsage usage{0, items.size()};
    for (const std::string& item : items) usage.bytes += item.size();
    return usage;
}

void WebScriptHost::messageBox(MessageKind kind, const std::string& text) {
    // The UserWait on the interpreter lives for the whole host call and ends when this method
    // returns; faultBox has none.
    const UserWait wait(m_form.interpreter());
    call("messageBox", Arguments().text(boxKindWord(kind)).text(shown(text)).done());
}

bool WebScriptHost::confirmBox(const std::string& text) {
    const UserWait wait(m_form.interpreter());
    // True only when the host answers exactly "1".
    return call("confirmBox", Arguments().text(shown(text)).done()) == "1";
}

void WebScriptHost::faultBox(const std::string& text) { call("faultBox", Arguments().text(shown(text)).done()); }

// A linear search over the model. With duplicate names the first component wins, and its position
// is its index in the model.
std::optional<ComponentHandle> WebScriptHost::findComponent(const std::string& name) {
    const std::vector<ComponentRecord>& components = m_form.model().components;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i].name == name) return ComponentHandle{static_cast<int>(i), components[i].kind};
    }
    return std::nullopt;
}

std::optional<std::string> WebScriptHost::getComponent(ComponentHandle component,
                                                       const ComponentPropertyInfo& property, std::int32_t index,
                                                       const std::string& targetText) {
    // SaveToFile asks the page to save the component's items under targetText and gives back no
    // value.
    if (property.property == ComponentProperty::SaveToFile) {
        call("saveItems", Arguments().number(component.position).text(targetText).done());
        return std::nullopt;
    }
    // Every other property's value is the page's answer, asked by component position, property
    // number and index.
    return call("getProperty",
                Arguments().number(component.position).number(static_cast<int>(property.property)).number(index).done());
}

void WebScriptHost::setComponent(ComponentHandle component, const ComponentPropertyInfo& property,
                                 const std::string& value, std::int32_t index) {
    // Every change of a list's items goes through the budget first, which
    // faults before anything changed when the lists would hold too much.
    ItemBudget& budget = m_form.itemBudget();
    // Uses at(), so a position outside the component list throws std::out_of_range before any
    // budget change.
    ItemUsage& usage = m_form.itemUsage(component.position);
    switch (property.property) {
    case ComponentProperty::Add:
        // Example: usage of 10 bytes in 2 items and the value "abc" give 13 bytes in 3 items.
        budget.change(usage, {usage.bytes + value.size(), usage.count + 1});
        break;
    case ComponentProperty::Clear:
        // Clearing sets both the bytes and the count to zero.
        budget.change(usage, {});
        break;
    case ComponentProperty::Delete: {
        const std::vector<std::string> items =
            splitItems(call("items", Arguments().number(component.position).done()));
        if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
        budget.change(usage, {usage.bytes - items[static_cast<std::size_t>(index)].size(), usage.count - 1});
        break;
    }
    case ComponentProperty::LoadFromFile:
        // A page reads no files of the customer's: the fault the runtime
        // gives for a file that is not there.
        throw ScriptFault("No such file or directory");
    default:
        break;
    }
    // Only Caption and Text are shortened for display; other values, such as list items, reach the
    // page whole.
    const std::string shownValue =
        property.property == ComponentProperty::Caption || property.property == ComponentProperty::Text ? shown(value)
                                                                                                          : value;
    const std::string raised = call("setProperty", Arguments()
                                                       .number(component.position)
                                                       .number(static_cast<int>(property.property))
                                                       .text(shownValue)
                                                       .number(index)
                                                       .done());
    // The page answers "1" when the change should raise the control's event. It runs only when the
    // property row allows it, nested in the current run through raiseControlEvent.
    if (raised == "1" && property.raisesEvent) m_form.raiseControlEvent(component.position);
}

std::optional<std::vector<std::string>> WebScriptHost::listItems(const std::string& name) {
    const auto component = findComponent(name);
    // Names of components that are not list or combo boxes, and unknown names, give no items.
    if (!component || (component->kind != ComponentKind::ListBox && component->kind != ComponentKind::ComboBox))
        return std::nullopt;
    return splitItems(call("items", Arguments().number(component->position).done()));
}

// atoi yields 0 for an answer that is not a number.
int WebScriptHost::pageNumber() { return std::atoi(call("pageNumber", "[]").c_str()); }

platform::LocalDateTime WebScriptHost::localTime() {
    const std::string text = call("localTime", "[]");
    platform::LocalDateTime t;
    // The page answers six numbers separated by spaces: year, month, day, hour, minute and second.
    std::sscanf(text.c_str(), "%d %d %d %d %d %d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    return t;
}

void WebScriptHost::reportToClipboard(const std::string& text) {
    // The report goes as base64, so its bytes reach the page unchanged.
    call("reportToClipboard", Arguments().bytes(text).done());
}

void WebScriptHost::reportToFile(const std::string& proposedName, const std::string& text) {
    const UserWait wait(m_form.interpreter());
    call("reportToFile", Arguments().text(proposedName).bytes(text).done());
}

void WebScriptHost::reportToListBox(const std::string& name, const std::vector<std::string>& lines) {
    const auto component = findComponent(name);
    if (!component || (component->kind != ComponentKind::ListBox && component->kind != ComponentKind::ComboBox)) return;
    // The budget is changed before setItems; a budget fault leaves the page's list untouched.
    m_form.itemBudget().change(m_form.itemUsage(component->position), itemUsageOf(lines));
    call("setItems", Arguments().number(component->position).lines(lines).done());
}

void WebScriptHost::reportToPrinter(const std::vector<std::string>& lines) {
    const UserWait wait(m_form.interpreter());
    call("reportToPrinter", Arguments().lines(lines).done());
}

void WebScriptHost::reportToEmail(const EmailFields& fields, Report& report) {
    const UserWait wait(m_form.interpreter());
    // The page gets the report both as base64 bytes and inside the mailto text built from the
    // address, subject and report.
    call("reportToEmail", Arguments()
                              .text(fields.toName)
                              .text(fields.toAddress)
                              .text(fields.fromName)
                              .text(fields.fromAddress)
                              .text(fields.subject)
                              .bytes(report.text())
                              .text(mailtoText(fields.toAddress, fields.subject, report.text()))
                              .done());
}

bool WebScriptHost::openMailProgram(const std::string& mailtoText) {
    return call("openMailProgram", Arguments().text(mailtoText).done()) == "1";
}

void WebScriptHost::requestExit() { call("requestExit", "[]"); }

bool WebScriptHost::continueLongRun(std::int64_t busyMs) {
    const UserWait wait(m_form.interpreter());
    // The run goes on only when the page answers "1".
    return call("continueLongRun", Arguments().number(busyMs).done()) == "1";
}

WebForm::WebForm()
    : m_host(*this), m_interpreter(std::make_unique<Interpreter>(m_scripts, m_host, m_report, m_pool)) {}

std::string WebForm::load(std::string_view projectText) {
    m_result = readProjectText(projectText, ReadOptions{ReaderMode::Runtime});
    // The interpreter was constructed with m_scripts, so the read scripts are assigned into that
    // same member.
    m_scripts = m_result.model.scripts;
    const FormSettings& form = m_result.model.form;
    // Decimal setting 1 selects a comma and any other number selects a point; without the setting
    // the interpreter keeps its separator.
    if (form.decimal) m_interpreter->setDecimalSeparator(*form.decimal == 1 ? ',' : '.');
    // One zero usage per component, before the initial items of list and combo boxes are recorded
    // in the budget.
    m_itemUsage.assign(m_result.model.components.size(), {});
    for (std::size_t i = 0; i < m_result.model.components.size(); ++i) {
        const ComponentRecord& record = m_result.model.components[i];
        if (record.kind == ComponentKind::ListBox || record.kind == ComponentKind::ComboBox)
            m_itemBudget.record(m_itemUsage[i], itemUsageOf(record.lines));
    }
    // After a read error the form stays as built, but its controls run no
    // scripts; page changes and closing still run theirs.
    m_loaded = m_result.ok();
    return describeForm(m_result);
}

bool WebForm::runStart() {
    // After a read error the fault box shows the error, the start script does not run, and the
    // result is false.
    if (!m_result.ok()) {
        m_host.faultBox(faultBoxText(m_result.error));
        return false;
    }
    return m_interpreter->runEvent(m_result.model.form.startEvent);
}

// Scans every line of every script and counts the ReportEncryptStart lines whose first parameter
// prepareEncryptionKey accepts.
int WebForm::prepareKeys() {
    int prepared = 0;
    for (const ScriptRecord& script : m_scripts) {
        for (const std::string& line : script.lines) {
            const ParsedLine parsed = parseScriptLine(line);
            if (parsed.command == "reportencryptstart" && prepareEncryptionKey(parsed.parameter(1))) ++prepared;
        }
    }
    return prepared;
}

bool WebForm::runFromPage(const std::string& name) {
    // With no run in progress, runEvent's result is returned as it is. Inside a run, a ScriptFault
    // from the nested run is caught here, shown in the fault box and answered with false.
    if (!m_interpreter->running()) return m_interpreter->runEvent(name);
    try {
        return m_interpreter->runEvent(name);
    } catch (const ScriptFault& fault) {
        m_host.faultBox(faultBoxText(fault.text()));
        return false;
    }
}

bool WebForm::runPageEvent() { return runFromPage(m_result.model.form.pageEvent); }

bool WebForm::runExitEvent() { return runFromPage(m_result.model.form.exitEvent); }

bool WebForm::runControlEvent(int position) {
    // The pool is stirred before the checks, so every control event feeds it even when no script
    // runs.
    m_pool.stirNow();
    // An unloaded form, or a position outside the components, runs nothing and counts as success.
    if (!m_loaded || position < 0 || static_cast<std::size_t>(position) >= m_result.model.components.size())
        return true;
    return runFromPage(m_result.model.components[static_cast<std::size_t>(position)].event);
}

void WebForm::raiseControlEvent(int position) {
    // Stirs the pool, then runs the event with no catch, so its faults propagate into the run that
    // called SetComponent; the position comes from that call's component handle.
    m_pool.stirNow();
    if (!m_loaded) return;
    m_interpreter->runEvent(m_result.model.components[static_cast<std::size_t>(position)].event);
}

}  // namespace formsmith::web
