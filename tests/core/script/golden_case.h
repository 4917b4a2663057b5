// Golden script cases: tests/data/scripts/<case>.script holds scripts,
// components, settings and the events to run; <case>.expected holds the
// variables, report lines and host log the run must leave behind.
//
// .script sections, each opened by a line starting with "== ":
//   == script <name>                  the script's lines, verbatim
//   == component <kind> <name> [event] then key=value lines: caption, text,
//                                     item (repeatable), checked, itemindex,
//                                     min, max, value, spintext
//   == setup                          separator <c> | var vNN=<text> |
//                                     confirm ok|cancel | mail fails |
//                                     page <n> | clock y m d h min s |
//                                     file <name>=<line>|<line>...
//   == run                            one event name per line
// .expected sections: "== variables" (vNN=<text> for every non-empty
// variable), "== report" (one line each; "~hex N" matches any line of N
// upper-case hex digits), "== log" (the host log). Texts use \r \n \\.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/script/interpreter.h"
#include "tests/core/script/recording_host.h"

namespace formsmith::test {

inline std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline ComponentKind kindFromWord(const std::string& word) {
    static const char* const kWords[] = {"label",   "edit",     "memo",       "button",  "checkbox",
                                         "listbox", "combobox", "radiogroup", "spinedit"};
    for (int i = 0; i < 9; ++i) {
        if (word == kWords[i]) return static_cast<ComponentKind>(i + 1);
    }
    throw std::runtime_error("unknown component kind " + word);
}

// Everything one case needs, built from its .script file.
struct GoldenCase {
    std::vector<ScriptRecord> scripts;
    RecordingHost host;
    Report report;
    EntropyPool pool;
    std::vector<std::string> events;
    std::vector<std::pair<int, std::string>> initialVariables;
    char separator = '.';

    explicit GoldenCase(const std::string& scriptPath) {
        std::string section;
        FakeComponent* component = nullptr;
        for (const std::string& line : readLines(scriptPath)) {
            if (line.rfind("== ", 0) == 0) {
                std::istringstream words(line.substr(3));
                words >> section;
                if (section == "script") {
                    std::string name;
                    words >> name;
                    scripts.push_back({name, {}});
                } else if (section == "component") {
                    std::string kind, name, event;
                    words >> kind >> name >> event;
                    component = &host.add(kindFromWord(kind), name, event);
                }
                continue;
            }
            if (section == "script") {
                scripts.back().lines.push_back(line);
            } else if (section == "component") {
                applyProperty(*component, line);
            } else if (section == "setup") {
                applySetup(line);
            } else if (section == "run") {
                events.push_back(line);
            }
        }
    }

    void run(Interpreter& interpreter) {
        host.interpreter = &interpreter;
        interpreter.setDecimalSeparator(separator);
        for (const auto& [index, value] : initialVariables) interpreter.variables().set(index, value);
        for (const std::string& event : events) interpreter.runEvent(event);
    }

    static std::string actualText(const Interpreter& interpreter, const Report& report,
                                  const std::vector<std::string>& log) {
        std::string out = "== variables\n";
        for (int i = 0; i < VariableStore::kCount; ++i) {
            const std::string& value = interpreter.variables().get(i);
            if (!value.empty()) out += VariableStore::name(i) + "=" + escaped(value) + "\n";
        }
        out += "== report\n";
        for (const std::string& line : report.lines()) out += escaped(line) + "\n";
        out += "== log\n";
        for (const std::string& line : log) out += line + "\n";
        return out;
    }

    // The expected text with each "~hex N" line replaced by the actual line
    // when that line is N upper-case hex digits, so the comparison shows a
    // readable difference either way.
    static std::string expectedText(const std::vector<std::string>& expectedLines, const std::string& actual) {
        std::vector<std::string> actualLines;
        std::istringstream in(actual);
        for (std::string line; std::getline(in, line);) actualLines.push_back(line);
        std::string out;
        for (std::size_t i = 0; i < expectedLines.size(); ++i) {
            std::string line = expectedLines[i];
            if (line.rfind("~hex ", 0) == 0 && i < actualLines.size() &&
                isHex(actualLines[i], std::stoul(line.substr(5)))) {
                line = actualLines[i];
            }
            out += line + "\n";
        }
        return out;
    }

private:
    static bool isHex(const std::string& text, std::size_t digits) {
        if (text.size() != digits) return false;
        for (char c : text) {
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
        }
        return true;
    }

    static std::vector<std::string> splitBar(const std::string& text) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', from)) {
            parts.push_back(unescaped(text.substr(from, at - from)));
            from = at + 1;
        }
        parts.push_back(unescaped(text.substr(from)));
        return parts;
    }

    static void applyProperty(FakeComponent& c, const std::string& line) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        const std::string key = line.substr(0, eq);
        const std::string value = unescaped(line.substr(eq + 1));
        if (key == "caption") c.caption = value;
        if (key == "text") c.text = value;
        if (key == "item") c.items.push_back(value);
        if (key == "checked") c.checked = value == "1";
        if (key == "itemindex") c.itemIndex = std::stoi(value);
        if (key == "min") c.minValue = std::stoi(value);
        if (key == "max") c.maxValue = std::stoi(value);
        if (key == "value") c.value = std::stoi(value);
        if (key == "spintext") c.spinText = value;
    }

    void applySetup(const std::string& line) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "separator") {
            words >> separator;
        } else if (word == "var") {
            const std::string rest = line.substr(4);
            initialVariables.emplace_back(std::stoi(rest.substr(1, 2)), unescaped(rest.substr(4)));
        } else if (word == "confirm") {
            std::string answer;
            words >> answer;
            host.confirmAnswers.push_back(answer == "ok");
        } else if (word == "mail") {
            host.mailProgramOpens = false;
        } else if (word == "page") {
            words >> host.page;
        } else if (word == "clock") {
            auto& c = host.clock;
            words >> c.year >> c.month >> c.day >> c.hour >> c.minute >> c.second;
        } else if (word == "file") {
            const std::string rest = line.substr(5);
            const std::size_t eq = rest.find('=');
            host.files[rest.substr(0, eq)] = splitBar(rest.substr(eq + 1));
        }
    }
};

}  // namespace formsmith::test
