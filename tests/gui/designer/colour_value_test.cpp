// The colour dialog's conversions: text to value, value to "$" text, and
// the blue, green and red parts the spin edits show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "apps/designer/document/colour_value.h"
#include "core/project/project_writer.h"

namespace formsmith::designer {
namespace {

constexpr std::int32_t kWindowText = static_cast<std::int32_t>(0x80000008u);

// Each case is parsed on its own. Only fully read text gives a value: a leading space is skipped
// (" $10" is 16), but trailing letters, an inner space, nine hex digits or a decimal beyond 32
// bits all give 0. "$FFFFFFFF" reads as the 32-bit pattern, so it gives -1.
TEST(ColourValueTest, ReadsHexadecimalAndDecimalElseBlack) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"$80000008", kWindowText},
        {"$0000FF", 0x0000FF},
        {"$00ff00", 0x00FF00},
        {"$FFFFFFFF", -1},
        {"255", 255},
        {"16711680", 0xFF0000},
        {" $10", 16},
        {"-1", -1},
        {"", 0},
        {"$", 0},
        {"red", 0},
        {"12x", 0},
        {"$123456789", 0},
        {"99999999999", 0},
        {"$00 00FF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colourFromText(c.text), c.value);
    }
}

// Six digits is a minimum padding, not a fixed width, so 0x1000000 prints seven digits. A negative
// value prints as its 32-bit pattern, so -1 gives "$FFFFFFFF". Each text must also read back to
// the value it came from.
TEST(ColourValueTest, WritesAtLeastSixUpperCaseDigits) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "$000000"},          {0xFF, "$0000FF"},          {0xABCDEF, "$ABCDEF"}, {0xFFFFFF, "$FFFFFF"},
        {0x1000000, "$1000000"}, {kWindowText, "$80000008"}, {-1, "$FFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatColorValue(c.value), c.text);
        EXPECT_EQ(colourFromText(formatColorValue(c.value)), c.value) << "the text reads back";
    }
}

// Red is the low byte and green the next byte. Blue is everything from bit 16 up, with no mask.
// kWindowText 0x80000008 splits into blue 0x8000, green 0 and red 8. -1 gives blue 0xFFFF, not a
// sign-extended negative.
TEST(ColourValueTest, SplitsBlueFromEverythingAboveBitFifteen) {
    struct Case {
        const char* name;
        std::int32_t value;
        int blue, green, red;
    };
    const Case cases[] = {
        {"black", 0x000000, 0, 0, 0},
        {"red", 0x0000FF, 0, 0, 255},
        {"blue", 0xFF0000, 255, 0, 0},
        {"mixed", 0x563412, 0x56, 0x34, 0x12},
        // The caller clamps: a system colour's blue is out of a spin edit's range.
        {"window text", kWindowText, 0x8000, 0, 8},
        {"all bits", -1, 0xFFFF, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourParts parts = splitColour(c.value);
        EXPECT_EQ(parts.blue, c.blue);
        EXPECT_EQ(parts.green, c.green);
        EXPECT_EQ(parts.red, c.red);
    }
}

// Joining places blue at bit 16, green at bit 8 and red at bit 0, so 0x56, 0x34 and 0x12 give
// 0x563412. The second check splits each expected value and joins it again, so split and join must
// undo each other for every case.
TEST(ColourValueTest, JoinsThePartsAsBlueGreenRed) {
    struct Case {
        int blue, green, red;
        std::int32_t value;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {0, 0, 255, 0x0000FF},
        {255, 0, 0, 0xFF0000},
        {0x56, 0x34, 0x12, 0x563412},
        // What the spin edits show for the window-text colour is a plain colour.
        {255, 0, 8, 0xFF0008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatColorValue(c.value));
        EXPECT_EQ(joinColour(c.blue, c.green, c.red), c.value);
        const ColourParts parts = splitColour(c.value);
        EXPECT_EQ(joinColour(parts.blue, parts.green, parts.red), c.value) << "split and joined again";
    }
}

}  // namespace
}  // namespace formsmith::designer
