// Splitting text into lines at CR LF, CR or LF, the way every file the
// programs read (project texts, key files, orders) is split.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace formsmith {

// Walks the lines of `text` one at a time, so a reader can stop early. The
// views point into `text`. A break after the last line starts no further
// line; an empty text has no lines.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : m_text(text) {}

    // The next line without its break; false when no line is left.
    bool next(std::string_view& line);

private:
    std::string_view m_text;
    std::size_t m_start = 0;
};

// Every line of `text`, as LineSplitter gives them.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace formsmith
