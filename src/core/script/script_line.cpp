// The script line splitter. It never trims blanks and never looks inside a
// quoted literal beyond tracking whether a comma or ")" is quoted.
#include "core/script/script_line.h"

namespace formsmith {

ParsedLine parseScriptLine(std::string_view line) {
    ParsedLine parsed;
    if (line.empty() || line.front() == ';') {
        parsed.command.assign(1, ';');
        return parsed;
    }
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos) {
        parsed.command = toLowerAscii(line);
        return parsed;
    }
    parsed.command = toLowerAscii(line.substr(0, open));

    // Parameters past the sixth are counted but never stored, so an
    // overlong hand-written line cannot reach outside the record.
    int k = 1;
    bool inQuotes = false;
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            if (k <= kMaxParameters) parsed.parameters[static_cast<std::size_t>(k - 1)] += c;
        } else if (c == ',' && !inQuotes) {
            ++k;
        } else if (k <= kMaxParameters) {
            parsed.parameters[static_cast<std::size_t>(k - 1)] += c;
        }
        // The character right after "(" is always taken, even a ")": the
        // end test looks at the next character only.
        if (i + 1 < line.size() && line[i + 1] == ')' && !inQuotes) break;
    }
    return parsed;
}

}  // namespace formsmith
