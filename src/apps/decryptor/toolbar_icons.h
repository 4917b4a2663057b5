// The glyphs of the decryptor window's toolbar buttons, drawn in code so the
// program needs no image files beside it.
#pragma once

#include <QIcon>

namespace formsmith::decryptor {

enum class Glyph { NewFile, OpenFile, SaveFile, Paste, Decrypt, Print };

QIcon toolbarIcon(Glyph glyph);

}  // namespace formsmith::decryptor
