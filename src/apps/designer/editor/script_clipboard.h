// The script clipboard format: a first line "**Script**", then one script
// line per text line, each ended by CR LF. Text without that first line is
// not script lines, so text copied from elsewhere is never pasted.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace formsmith {

inline constexpr const char* kScriptClipboardMarker = "**Script**";

// The marker and `lines`, each line ended by CR LF.
QString scriptClipboardText(const std::vector<std::string>& lines);

// The script lines of clipboard text, split at CR LF, a lone CR or a lone LF
// (a final line end makes no empty last line); nullopt unless there are at
// least two lines and the first is exactly the marker. The whole text is
// read, however long.
std::optional<std::vector<std::string>> scriptLinesFromClipboard(const QString& text);

// The lines of a script written as plain text, one per text line (split at
// LF alone, so a stray CR stays in its line to be refused); empty text is
// no line at all.
std::vector<std::string> scriptLinesFromText(const QString& text);

}  // namespace formsmith
