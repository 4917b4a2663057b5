// Text commands and the other commands that store a text: the card checksum,
// the clock and the page number. Lengths and positions count UTF-8 characters.
#include <string>

#include "core/script/command_context.h"
#include "core/script/command_table.h"
#include "core/script/commands.h"
#include "core/script/script_host.h"
#include "core/script/utf8_text.h"

namespace formsmith {

namespace {

void pad(CommandContext& c, bool left) {
    const int v = c.target(1);
    const std::int32_t width = integerOf(c.number(2));
    if (width <= 0) return;
    // Only the first `width` characters matter: a long text is left alone
    // without walking all of it.
    const std::string& current = c.variable(v);
    const std::size_t length = characterCountUpTo(current, static_cast<std::size_t>(width));
    if (length >= static_cast<std::size_t>(width)) return;
    const std::size_t blanks = static_cast<std::size_t>(width) - length;
    // Checked before building, so a width of two billion cannot allocate.
    c.checkRoom(v, current.size() + blanks);
    std::string text = current;
    if (left) {
        text.insert(0, blanks, ' ');
    } else {
        text.append(blanks, ' ');
    }
    c.store(v, std::move(text));
}

bool validCardNumber(std::string_view text) {
    std::string digits;
    for (const char ch : text) {
        if (ch >= '0' && ch <= '9') {
            digits += ch;
        } else if (ch != ' ' && ch != '-') {
            return false;
        }
    }
    if (digits.size() < 13) return false;
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        const int d = *it - '0';
        sum += doubled ? (d < 5 ? 2 * d : 2 * d - 9) : d;
    }
    return sum % 10 == 0;
}

}  // namespace

void assignCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, std::string(c.text(2)));
}

void appendCommand(CommandContext& c) {
    const int v = c.target(1);
    const std::string text(c.text(2));  // a copy, so Append(v01,v01) reads v01 before it grows
    c.append(v, text);
}

void prefixCommand(CommandContext& c) {
    const int v = c.target(1);
    const std::string_view text = c.text(2);
    std::string result;
    result.reserve(text.size() + c.variable(v).size());
    result.append(text).append(c.variable(v));
    c.store(v, std::move(result));
}

void copyCommand(CommandContext& c) {
    const int v = c.target(1);
    const std::int32_t start = integerOf(c.number(2));
    const std::int32_t count = integerOf(c.number(3));
    c.store(v, copyCharacters(c.text(1), start, count));
}

void deleteCommand(CommandContext& c) {
    const int v = c.target(1);
    const std::int32_t start = integerOf(c.number(2));
    const std::int32_t count = integerOf(c.number(3));
    c.store(v, deleteCharacters(c.variable(v), start, count));
}

void lengthCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, std::to_string(characterCount(c.text(1))));
}

void positionCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, std::to_string(characterPosition(c.text(1), c.text(2))));
}

void uppercaseCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, toUpperAscii(c.variable(v)));
}

void lowercaseCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, toLowerAscii(c.variable(v)));
}

void padLeftCommand(CommandContext& c) { pad(c, true); }
void padRightCommand(CommandContext& c) { pad(c, false); }

void creditCardChecksumCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, validCardNumber(c.text(1)) ? "1" : "0");
}

void systemClockCommand(CommandContext& c) {
    const int v = c.target(1);
    const ClockSetting* setting = findClockSetting(c.raw(2));
    const platform::LocalDateTime now = c.host().localTime();
    if (!setting) return;  // an unknown setting leaves the variable as it was
    c.store(v, std::to_string(now.*setting->part));
}

void pageNumberCommand(CommandContext& c) {
    const int v = c.target(1);
    c.store(v, std::to_string(c.host().pageNumber()));
}

}  // namespace formsmith
