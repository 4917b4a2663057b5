// Jumps, conditional jumps, script calls and Exit. Labels and remarks do
// nothing when they run: the label pass has already seen the labels.
#include <string>

#include "core/script/command_context.h"
#include "core/script/command_table.h"
#include "core/script/commands.h"
#include "core/script/script_host.h"

namespace formsmith {

namespace {

template <typename T>
bool holds(ComparisonTest test, const T& left, const T& right) {
    switch (test) {
    case ComparisonTest::Equal:
        return left == right;
    case ComparisonTest::NotEqual:
        return left != right;
    case ComparisonTest::Greater:
        return left > right;
    case ComparisonTest::GreaterOrEqual:
        return left >= right;
    case ComparisonTest::Less:
        return left < right;
    case ComparisonTest::LessOrEqual:
        return left <= right;
    }
    return false;
}

}  // namespace

void noOperation(CommandContext&) {}

void goToCommand(CommandContext& c) { c.jumpTo(c.raw(1)); }

void goToIfCommand(CommandContext& c) {
    // Both sides are read even when the test word is unknown, so a bad
    // variable reference faults the same way whatever the test.
    const ComparisonChoice* test = findComparisonTest(c.raw(2));
    bool jump = false;
    if (comparisonTypeOf(c.raw(3)) == ComparisonType::Text) {
        // Texts compare bytes as unsigned values (char_traits), a prefix being smaller.
        const auto left = c.text(1);
        const auto right = c.text(4);
        jump = test && holds(test->test, left, right);
    } else if (const auto wholeLeft = c.wholeNumber(1), wholeRight = c.wholeNumber(4); wholeLeft && wholeRight) {
        // Exact in Number too, so the comparison is the same.
        jump = test && holds(test->test, *wholeLeft, *wholeRight);
    } else {
        const auto left = c.number(1);
        const auto right = c.number(4);
        jump = test && holds(test->test, left, right);
    }
    if (jump) c.jumpTo(c.raw(5));
}

void runScriptCommand(CommandContext& c) { c.runScript(c.raw(1)); }

// The program closes once control is back in the event loop; the lines after
// Exit and the rest of the calling scripts still run.
void exitCommand(CommandContext& c) { c.host().requestExit(); }

}  // namespace formsmith
