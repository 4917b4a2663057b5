// Jumps, conditional jumps, script calls and Exit. Labels and remarks do
// nothing when they run: the label pass has already seen the labels.
#include <string>

#include "core/script/command_context.h"
#include "core/script/commands.h"
#include "core/script/script_host.h"

namespace formsmith {

namespace {

template <typename T>
bool compare(const std::string& op, const T& left, const T& right) {
    if (op == "=") return left == right;
    if (op == "<>") return left != right;
    if (op == ">") return left > right;
    if (op == ">=") return left >= right;
    if (op == "<") return left < right;
    if (op == "<=") return left <= right;
    return false;
}

}  // namespace

void noOperation(CommandContext&) {}

void goToCommand(CommandContext& c) { c.jumpTo(c.raw(1)); }

void goToIfCommand(CommandContext& c) {
    const std::string& op = c.raw(2);
    // Texts compare bytes as unsigned values (char_traits), a prefix being smaller.
    const bool holds = c.raw(3) == "string" ? compare(op, c.text(1), c.text(4))
                                            : compare(op, c.number(1), c.number(4));
    if (holds) c.jumpTo(c.raw(5));
}

void runScriptCommand(CommandContext& c) { c.runScript(c.raw(1)); }

// The program closes once control is back in the event loop; the lines after
// Exit and the rest of the calling scripts still run.
void exitCommand(CommandContext& c) { c.host().requestExit(); }

}  // namespace formsmith
