// The colour dialog's conversions between texts, values and parts.
#include "apps/designer/document/colour_value.h"

#include "core/project/integer_text.h"

namespace formsmith::designer {

std::int32_t colourFromText(std::string_view text) {
    std::int32_t value = 0;
    return readIntegerValue(text, value) ? value : 0;
}

ColourParts splitColour(std::int32_t colour) {
    const auto bits = static_cast<std::uint32_t>(colour);
    return {static_cast<int>(bits >> 16), static_cast<int>((bits >> 8) & 0xFFu), static_cast<int>(bits & 0xFFu)};
}

std::int32_t joinColour(int blue, int green, int red) {
    // Unsigned, so parts outside 0..255 wrap as the 32-bit sum would
    // instead of overflowing.
    const std::uint32_t sum = static_cast<std::uint32_t>(blue) * 65536u + static_cast<std::uint32_t>(green) * 256u +
                              static_cast<std::uint32_t>(red);
    return static_cast<std::int32_t>(sum);
}

}  // namespace formsmith::designer
