// A ScriptHost for tests and the interpreter fuzz target: in-memory
// components with just enough of each kind's behaviour to exercise
// GetComponent and SetComponent (including the nested event a changed check
// box, radio group or spin edit raises), and a log of every call the
// interpreter makes unless `keepLog` is off.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/block/report.h"
#include "core/project/component_properties.h"
#include "core/project/integer_text.h"
#include "core/project/project_model.h"
#include "core/script/interpreter.h"
#include "core/script/script_host.h"

namespace formsmith::test {

// CR and LF shown as \r and \n so a log line stays one line.
inline std::string escaped(const std::string& text) {
    // Each CR, LF and backslash becomes a two-character escape, so "a\r\nb" logs as a\r\nb on one
    // line.
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            // The backslash is doubled so that a real backslash followed by r in the text cannot
            // be mistaken for an escaped CR.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// The state of one component. Which fields matter depends on kind. The items field holds memo
// lines, list items or radio buttons, and itemIndex points into items, with -1 meaning nothing is
// selected.
struct FakeComponent {
    ComponentKind kind = ComponentKind::Label;
    std::string name;
    std::string event;
    std::string caption;             // label, button, checkbox, radiogroup
    std::string text;                // edit
    std::vector<std::string> items;  // memo lines, list items, radio buttons
    bool checked = false;
    int itemIndex = -1;
    int minValue = 0;
    int maxValue = 0;
    int value = 0;
    std::optional<std::string> spinText;  // what the box shows when not the value

    // Only list and combo boxes serve listItems and reportToListBox. A memo or radio group also
    // keeps items, but it is refused there.
    bool hasItems() const { return kind == ComponentKind::ListBox || kind == ComponentKind::ComboBox; }
};

// A handle's position is the index into components that findComponent returns. getComponent and
// setComponent index back with at(), so components must keep its order between a lookup and its
// use.
class RecordingHost : public ScriptHost {
public:
    // When this is null, a changed state still logs its "Event" line, but no script runs.
    Interpreter* interpreter = nullptr;  // runs the events that SetComponent raises
    std::vector<FakeComponent> components;
    std::vector<std::string> log;
    std::deque<bool> confirmAnswers;  // OK when empty
    bool mailProgramOpens = true;
    int page = 0;
    platform::LocalDateTime clock{2024, 1, 15, 9, 30, 5};
    // Maps a file name to the lines saved under it. maxFiles limits only new names; an existing
    // name can always be overwritten.
    std::map<std::string, std::vector<std::string>> files;  // savetofile / loadfromfile
    std::vector<std::string> emailedReport;                 // the report as the dialog saw it
    int exitRequests = 0;
    bool keepLog = true;
    // Bounds on what a looping script can pile up in memory; the fuzz target
    // lowers them.
    std::size_t maxItems = std::numeric_limits<std::size_t>::max();
    std::size_t maxItemBytes = std::numeric_limits<std::size_t>::max();
    std::size_t maxFiles = std::numeric_limits<std::size_t>::max();

    // The returned reference points into components, and the next add may move it. Set the new
    // component's fields before adding another one.
    FakeComponent& add(ComponentKind kind, std::string name, std::string event = {}) {
        FakeComponent component;
        component.kind = kind;
        component.name = std::move(name);
        component.event = std::move(event);
        components.push_back(std::move(component));
        return components.back();
    }

    // Returns the first component whose name matches exactly. Case matters, so "list1" does not
    // find "List1". Returns nullptr when no name matches.
    FakeComponent* find(const std::string& name) {
        for (auto& component : components) {
            if (component.name == name) return &component;
        }
        return nullptr;
    }

    std::function<void()> onMessage;  // runs inside every message box, as a customer reading it

    void messageBox(MessageKind kind, const std::string& text) override {
        // onMessage runs before this box's own entry is logged, so anything it logs comes first.
        if (onMessage) onMessage();
        // Any kind other than Warning or Error gets the title "Information".
        const char* title = kind == MessageKind::Warning ? "Warning"
                            : kind == MessageKind::Error ? "Error"
                                                         : "Information";
        record([&] { return std::string(title) + ": " + escaped(text); });
    }

    bool confirmBox(const std::string& text) override {
        bool answer = true;
        // Each call uses up one queued answer, in order.
        if (!confirmAnswers.empty()) {
            answer = confirmAnswers.front();
            confirmAnswers.pop_front();
        }
        record([&] { return "Confirm: " + escaped(text) + (answer ? " -> OK" : " -> Cancel"); });
        return answer;
    }

    void faultBox(const std::string& text) override {
        record([&] { return "Fault: " + escaped(text); });
    }

    // The handle's position is the index of the first component with the same name.
    std::optional<ComponentHandle> findComponent(const std::string& name) override {
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (components[i].name == name) return ComponentHandle{static_cast<int>(i), components[i].kind};
        }
        return std::nullopt;
    }

    // Only rows of the property table arrive here, so each property needs
    // just its own behaviour; the kind matters where two kinds share a word.
    std::optional<std::string> getComponent(ComponentHandle component, const ComponentPropertyInfo& property,
                                            std::int32_t index, const std::string& targetText) override {
        // at() throws std::out_of_range for a position that is not in components.
        FakeComponent* c = &components.at(static_cast<std::size_t>(component.position));
        using P = ComponentProperty;
        switch (property.property) {
        case P::Caption:
            return c->caption;
        case P::Text:
            // A memo's text is its lines joined by CR LF. For example, {"a", "b"} gives "a\r\nb",
            // with no trailing break.
            return c->kind == ComponentKind::Memo ? joined(c->items) : c->text;
        case P::Checked:
            return std::string(c->checked ? "1" : "0");
        case P::Count:
            return std::to_string(c->items.size());
        case P::Item:
            // An index outside the items gives an empty string, not a fault.
            return index >= 0 && static_cast<std::size_t>(index) < c->items.size()
                       ? c->items[static_cast<std::size_t>(index)]
                       : std::string();
        case P::ItemIndex:
            return std::to_string(c->itemIndex);
        case P::SelectedItem:
            return selected(*c);
        case P::SaveToFile:
            // A new name is stored only while fewer than maxFiles names exist. The "Save" entry is
            // logged either way, and the call gives back no value.
            if (files.size() < maxFiles || files.count(targetText)) files[targetText] = c->items;
            record([&] { return "Save " + targetText; });
            return std::nullopt;
        case P::Value: {
            // The shown number is the stored value unless spinText is set. If readIntegerValue
            // accepts spinText, its number is shown; if it refuses, minValue is shown. For
            // example, spinText "abc" with minValue 5 gives "5".
            std::int32_t shown = c->value;
            if (c->spinText && !readIntegerValue(*c->spinText, shown)) shown = c->minValue;
            return std::to_string(shown);
        }
        // These are actions, and reading them gives no value.
        case P::Add:
        case P::Clear:
        case P::Delete:
        case P::LoadFromFile:
            break;
        }
        return std::nullopt;
    }

    void setComponent(ComponentHandle component, const ComponentPropertyInfo& property, const std::string& value,
                      std::int32_t index) override {
        FakeComponent* c = &components.at(static_cast<std::size_t>(component.position));
        // An event is raised only when setState reports a change and the property's row sets
        // raisesEvent. So setting Checked to its current value runs nothing.
        if (setState(*c, property.property, value, index) && property.raisesEvent) raise(*c);
    }

    std::optional<std::vector<std::string>> listItems(const std::string& name) override {
        FakeComponent* c = find(name);
        // Gives nullopt both for unknown names and for components that are not list or combo
        // boxes.
        if (!c || !c->hasItems()) return std::nullopt;
        return c->items;
    }

    int pageNumber() override { return page; }
    platform::LocalDateTime localTime() override { return clock; }

    void reportToClipboard(const std::string& text) override {
        record([&] { return "Clipboard: " + escaped(text); });
    }

    // The host writes nothing to disk. The text is only logged.
    void reportToFile(const std::string& proposedName, const std::string& text) override {
        record([&] { return "File " + proposedName + ": " + escaped(text); });
    }

    void reportToListBox(const std::string& name, const std::vector<std::string>& lines) override {
        // The line is logged even when no list box has this name. Only a list or combo box gets
        // the lines, and its selection is cleared.
        record([&] { return "ListBox " + name + ": " + std::to_string(lines.size()) + " lines"; });
        FakeComponent* c = find(name);
        if (c && c->hasItems()) {
            c->items = lines;
            c->itemIndex = -1;
        }
    }

    void reportToPrinter(const std::vector<std::string>& lines) override {
        record([&] { return "Printer: " + std::to_string(lines.size()) + " lines"; });
    }

    void reportToEmail(const EmailFields& f, Report& report) override {
        record([&] {
            return "Email: " + f.toName + " <" + f.toAddress + "> via " + f.server + " from " + f.fromName + " <" +
                   f.fromAddress + "> subject " + f.subject;
        });
        // The report's lines are copied after the log entry, so tests can check what the email
        // carried.
        emailedReport = report.lines();
    }

    bool openMailProgram(const std::string& mailtoText) override {
        record([&] { return "Mail: " + mailtoText + (mailProgramOpens ? "" : " (fails)"); });
        // Returns the configured outcome; the host never opens a real program.
        return mailProgramOpens;
    }

    void requestExit() override {
        // Counted as well as logged, so a test can check for exits even when keepLog is off.
        ++exitRequests;
        record([&] { return "Exit"; });
    }

    // Answers to the long-run question in turn; go on when none is left.
    std::deque<bool> longRunAnswers;
    std::vector<std::int64_t> longRunQuestions;  // the busy time of each

    bool continueLongRun(std::int64_t busyMs) override {
        // The busy time is recorded before the answer is picked, so every question is kept even
        // when it is answered with Stop.
        longRunQuestions.push_back(busyMs);
        bool answer = true;
        if (!longRunAnswers.empty()) {
            answer = longRunAnswers.front();
            longRunAnswers.pop_front();
        }
        record([&] { return std::string("Long run: ") + (answer ? "Continue" : "Stop"); });
        return answer;
    }

private:
    // Carries out SetComponent; true when the component's state changed.
    bool setState(FakeComponent& c, ComponentProperty property, const std::string& value, std::int32_t index) {
        using P = ComponentProperty;
        switch (property) {
        case P::Caption:
            c.caption = value;
            // Captions and texts never report a change, so setting them raises no event.
            return false;
        case P::Text:
            if (c.kind == ComponentKind::Memo) {
                c.items = splitCrLf(value);
            } else {
                c.text = value;
            }
            return false;
        case P::Checked: {
            // Any text other than exactly "0" means checked, including "" and "no".
            const bool checked = value != "0";
            if (checked == c.checked) return false;
            c.checked = checked;
            return true;
        }
        case P::Add:
            // Past maxItems or maxItemBytes, an added item is dropped without a fault.
            if (c.items.size() < maxItems && value.size() <= maxItemBytes) c.items.push_back(value);
            return false;
        case P::Clear:
            c.items.clear();
            // Clearing also resets the selection, so no index is left pointing past the end.
            c.itemIndex = -1;
            return false;
        case P::Delete:
            // An index outside the items is ignored.
            if (index >= 0 && static_cast<std::size_t>(index) < c.items.size()) c.items.erase(c.items.begin() + index);
            return false;
        case P::ItemIndex: {
            const auto count = static_cast<std::int32_t>(c.items.size());
            std::int32_t i = index;
            // For example, with three items, index 7 becomes 2 on a radio group but -1 on a list,
            // and -5 becomes -1 on both. An empty radio group always ends at -1.
            if (c.kind == ComponentKind::RadioGroup) {
                // A radio group clamps to its buttons; a list selects none.
                if (i < -1) i = -1;
                if (i >= count) i = count - 1;
            } else if (i < 0 || i >= count) {
                i = -1;
            }
            // An unchanged selection reports no change, so it raises no event.
            if (i == c.itemIndex) return false;
            c.itemIndex = i;
            return true;
        }
        case P::LoadFromFile: {
            const auto file = files.find(value);
            if (file == files.end()) {
                // A missing name throws before anything changes, so the component keeps its items.
                throw ScriptFault("Cannot open file \"" + value + "\". No such file or directory");
            }
            // New items, like the form's lists: nothing selected.
            c.items = file->second;
            c.itemIndex = -1;
            record([&] { return "Load " + value; });
            return false;
        }
        case P::Value: {
            std::int32_t v = 0;
            // Text that readIntegerValue rejects counts as 0. The number then goes through
            // clampSpinValue with the component's bounds.
            if (!readIntegerValue(value, v)) v = 0;
            v = clampSpinValue(v, c.minValue, c.maxValue);
            // After a set, the box shows its value again, so any leftover spinText is dropped.
            c.spinText.reset();
            // Only a clamped value that differs from the current one counts as a change.
            if (v == c.value) return false;
            c.value = v;
            return true;
        }
        // These properties are read-only or reading actions, so setting them changes nothing.
        case P::Count:
        case P::Item:
        case P::SaveToFile:
        case P::SelectedItem:
            break;
        }
        return false;
    }

    // Builds the entry only when it is kept: a report can be megabytes.
    template <class MakeEntry>
    void record(MakeEntry makeEntry) {
        if (keepLog) log.push_back(makeEntry());
    }

    // Joins the lines with CR LF only between them. An empty list gives "".
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += "\r\n";
            out += lines[i];
        }
        return out;
    }

    // Splits only at CR LF pairs, while a lone CR or LF stays inside a line. Empty text gives no
    // lines, and a trailing pair adds no empty last line. For example, "a\r\n" gives {"a"}, and
    // "\r\n\r\n" gives {"", ""}.
    static std::vector<std::string> splitCrLf(const std::string& text) {
        std::vector<std::string> lines;
        if (text.empty()) return lines;
        std::size_t from = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
            lines.push_back(text.substr(from, at - from));
            from = at + 2;
        }
        if (from < text.size()) lines.push_back(text.substr(from));
        return lines;
    }

    // Gives an empty string when nothing is selected or the index is past the items.
    static std::string selected(const FakeComponent& c) {
        return c.itemIndex >= 0 && static_cast<std::size_t>(c.itemIndex) < c.items.size()
                   ? c.items[static_cast<std::size_t>(c.itemIndex)]
                   : std::string();
    }

    void raise(const FakeComponent& c) {
        // The event is logged before it runs, so the entries the nested script logs come after it.
        record([&] { return "Event " + c.name + " -> " + c.event; });
        if (interpreter) interpreter->runEvent(c.event);
    }
};

}  // namespace formsmith::test
