// A label's font colour as the colour dialog reads, shows and splits it: a
// 32-bit value written $BBGGRR (blue in the high byte), or $800000nn for the
// system colour nn. Plain C++, so the conversions are tested without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formsmith::designer {

// The colour that `text` names: a "$" hexadecimal or a decimal integer in
// the project text's integer syntax; 0 (black) for anything else. The dialog
// shows a colour as the project text writes it (formatColorValue).
std::int32_t colourFromText(std::string_view text);

// The three parts the dialog's spin edits show. Blue is everything above
// bit 15, so a system colour gives a blue beyond 255; the spin edit clamps
// it, and only a change the user makes turns the colour into a plain one.
struct ColourParts {
    int blue = 0;
    int green = 0;
    int red = 0;
};
ColourParts splitColour(std::int32_t colour);

// blue * 65536 + green * 256 + red, each part taken as given.
std::int32_t joinColour(int blue, int green, int red);

}  // namespace formsmith::designer
