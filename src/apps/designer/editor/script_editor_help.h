// Where the script editor's help points: the editor's own section for the
// Help command and F1, a command's entry on the commands page for F1 with
// that command chosen.
#pragma once

#include <QString>

namespace formsmith {

// "script-language.html#script-editor", or "commands.html#Assign" for the
// command named `command` (empty: none).
QString scriptEditorHelpPage(const QString& command);

}  // namespace formsmith
