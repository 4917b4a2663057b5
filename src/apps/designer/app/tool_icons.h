// The glyphs of the designer's tool buttons, drawn in code so the designer
// needs no image files beside it.
#pragma once

#include <QIcon>

#include "core/project/project_model.h"

namespace formsmith::designer {

enum class ToolGlyph { New, Open, Save, Run, ScriptEditor };

QIcon toolIcon(ToolGlyph glyph);
// The picture of component kind `kind`.
QIcon componentIcon(ComponentKind kind);

}  // namespace formsmith::designer
