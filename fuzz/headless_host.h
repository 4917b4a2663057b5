// A ScriptHost without Qt for the interpreter fuzz target: a fixed set of
// in-memory components (one of each kind, the changing ones raising events)
// with the same behaviour the tests' recording host gives them, and no log.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/block/report.h"
#include "core/project/integer_text.h"
#include "core/project/project_model.h"
#include "core/script/interpreter.h"
#include "core/script/script_fault.h"
#include "core/script/script_host.h"
#include "core/script/script_line.h"

namespace formsmith::fuzz {

struct HeadlessComponent {
    ComponentKind kind = ComponentKind::Label;
    std::string name;
    std::string event;
    std::string caption;
    std::string text;
    std::vector<std::string> items;
    bool checked = false;
    int itemIndex = -1;
    int minValue = 0;
    int maxValue = 0;
    int value = 0;

    bool hasItems() const { return kind == ComponentKind::ListBox || kind == ComponentKind::ComboBox; }
};

class HeadlessHost : public ScriptHost {
public:
    Interpreter* interpreter = nullptr;
    std::vector<HeadlessComponent> components;
    std::map<std::string, std::vector<std::string>> files;
    bool confirmAnswer = true;
    std::size_t calls = 0;  // how many times the interpreter called out

    HeadlessHost() {
        add(ComponentKind::Label, "label1").caption = "Total";
        add(ComponentKind::Edit, "edit1", "onedit").text = "12.5";
        add(ComponentKind::Memo, "memo1").items = {"first", "second"};
        add(ComponentKind::Button, "button1", "onbutton").caption = "Send";
        add(ComponentKind::CheckBox, "check1", "oncheck").caption = "Gift wrap";
        add(ComponentKind::ListBox, "list1").items = {"apple", "pear", "plum"};
        add(ComponentKind::ComboBox, "combo1").items = {"Visa", "Mastercard"};
        HeadlessComponent& radio = add(ComponentKind::RadioGroup, "radio1", "onradio");
        radio.items = {"Post", "Courier"};
        radio.itemIndex = 0;
        HeadlessComponent& spin = add(ComponentKind::SpinEdit, "spin1", "onspin");
        spin.minValue = 0;
        spin.maxValue = 99;
        spin.value = 1;
    }

    void messageBox(MessageKind, const std::string&) override { ++calls; }
    bool confirmBox(const std::string&) override {
        ++calls;
        confirmAnswer = !confirmAnswer;  // alternate, so both branches run
        return confirmAnswer;
    }
    void faultBox(const std::string&) override { ++calls; }

    std::optional<std::string> getComponent(const std::string& name, const std::string& property,
                                            const std::function<std::int32_t()>& itemIndex,
                                            const std::string& targetText) override {
        ++calls;
        HeadlessComponent* c = find(name);
        if (!c) return std::nullopt;
        using K = ComponentKind;
        switch (c->kind) {
        case K::Label:
        case K::Button:
            if (property == "caption") return c->caption;
            break;
        case K::Edit:
            if (property == "text") return c->text;
            break;
        case K::Memo:
            if (property == "text") return joined(c->items);
            break;
        case K::CheckBox:
            if (property == "caption") return c->caption;
            if (property == "checked") return std::string(c->checked ? "1" : "0");
            break;
        case K::ListBox:
        case K::ComboBox:
            if (property == "count") return std::to_string(c->items.size());
            if (property == "item") {
                const std::int32_t i = itemIndex();
                return i >= 0 && static_cast<std::size_t>(i) < c->items.size() ? c->items[static_cast<std::size_t>(i)]
                                                                                : std::string();
            }
            if (property == "itemindex") return std::to_string(c->itemIndex);
            if (property == "selecteditem") return selected(*c);
            if (property == "savetofile") {
                if (files.size() < 8) files[targetText] = c->items;
                return std::nullopt;
            }
            break;
        case K::RadioGroup:
            if (property == "itemindex") return std::to_string(c->itemIndex);
            if (property == "selecteditem") return selected(*c);
            break;
        case K::SpinEdit:
            if (property == "value") return std::to_string(c->value);
            break;
        }
        return std::nullopt;
    }

    void setComponent(const std::string& name, const std::string& property, const std::string& value,
                      const std::function<std::int32_t()>& valueIndex) override {
        ++calls;
        HeadlessComponent* c = find(name);
        if (!c) return;
        using K = ComponentKind;
        switch (c->kind) {
        case K::Label:
        case K::Button:
            if (property == "caption") c->caption = value;
            break;
        case K::Edit:
            if (property == "text") c->text = value;
            break;
        case K::Memo:
            if (property == "text") c->items = splitCrLf(value);
            break;
        case K::CheckBox:
            if (property == "caption") c->caption = value;
            if (property == "checked") {
                const bool checked = value != "0";
                if (checked != c->checked) {
                    c->checked = checked;
                    raise(*c);
                }
            }
            break;
        case K::ListBox:
        case K::ComboBox:
            // A bound on the items keeps a looping Add from eating the memory limit.
            if (property == "add" && c->items.size() < 10000) c->items.push_back(value);
            if (property == "clear") {
                c->items.clear();
                c->itemIndex = -1;
            }
            if (property == "delete") {
                const std::int32_t i = valueIndex();
                if (i >= 0 && static_cast<std::size_t>(i) < c->items.size()) c->items.erase(c->items.begin() + i);
            }
            if (property == "itemindex") {
                const std::int32_t i = valueIndex();
                c->itemIndex = i >= 0 && static_cast<std::size_t>(i) < c->items.size() ? i : -1;
            }
            if (property == "loadfromfile") {
                const auto file = files.find(value);
                if (file == files.end()) {
                    throw ScriptFault("Cannot open file \"" + value + "\". No such file or directory");
                }
                c->items = file->second;
            }
            break;
        case K::RadioGroup:
            if (property == "itemindex") {
                std::int32_t i = valueIndex();
                if (i < -1) i = -1;
                if (i >= static_cast<std::int32_t>(c->items.size())) i = static_cast<std::int32_t>(c->items.size()) - 1;
                if (i != c->itemIndex) {
                    c->itemIndex = i;
                    raise(*c);
                }
            }
            break;
        case K::SpinEdit:
            if (property == "value") {
                std::int32_t v = 0;
                if (!readIntegerValue(value, v)) v = 0;
                if (c->minValue != c->maxValue) v = std::min(std::max(v, c->minValue), c->maxValue);
                if (v != c->value) {
                    c->value = v;
                    raise(*c);
                }
            }
            break;
        }
    }

    std::optional<std::vector<std::string>> listItems(const std::string& name) override {
        ++calls;
        HeadlessComponent* c = find(name);
        if (!c || !c->hasItems()) return std::nullopt;
        return c->items;
    }

    int pageNumber() override { return 0; }
    platform::LocalDateTime localTime() override { return {2024, 1, 15, 9, 30, 5}; }

    void reportToClipboard(const std::string&) override { ++calls; }
    void reportToFile(const std::string&, const std::string&) override { ++calls; }
    void reportToListBox(const std::string& name, const std::vector<std::string>& lines) override {
        ++calls;
        HeadlessComponent* c = find(name);
        if (c && c->hasItems()) c->items = lines;
    }
    void reportToPrinter(const std::vector<std::string>&) override { ++calls; }
    void reportToEmail(const EmailFields&, Report& report) override {
        ++calls;
        (void)report.text();
    }
    bool openMailProgram(const std::string&) override {
        ++calls;
        return true;
    }
    void requestExit() override { ++calls; }

private:
    HeadlessComponent& add(ComponentKind kind, std::string name, std::string event = {}) {
        HeadlessComponent component;
        component.kind = kind;
        component.name = std::move(name);
        component.event = std::move(event);
        components.push_back(std::move(component));
        return components.back();
    }

    HeadlessComponent* find(const std::string& name) {
        const std::string wanted = toLowerAscii(name);
        for (auto& component : components) {
            if (component.name == wanted) return &component;
        }
        return nullptr;
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += "\r\n";
            out += lines[i];
        }
        return out;
    }

    static std::vector<std::string> splitCrLf(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
            lines.push_back(text.substr(from, at - from));
            from = at + 2;
        }
        if (from < text.size()) lines.push_back(text.substr(from));
        return lines;
    }

    static std::string selected(const HeadlessComponent& c) {
        return c.itemIndex >= 0 && static_cast<std::size_t>(c.itemIndex) < c.items.size()
                   ? c.items[static_cast<std::size_t>(c.itemIndex)]
                   : std::string();
    }

    void raise(const HeadlessComponent& c) {
        if (interpreter) interpreter->runEvent(c.event);
    }
};

}  // namespace formsmith::fuzz
