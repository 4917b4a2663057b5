// The glyphs of the designer's tool buttons, drawn in code so the designer
// needs no image files beside it.
#pragma once

#include <QIcon>

namespace formsmith::designer {

enum class ToolGlyph { New, Open, Save, Run, ScriptEditor };

QIcon toolIcon(ToolGlyph glyph);
// The picture of component kind `kind` (1 to 9).
QIcon componentIcon(int kind);

}  // namespace formsmith::designer
