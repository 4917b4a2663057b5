// Line splitting at CR LF, CR or LF.
#include "core/text/text_lines.h"

namespace formsmith {

bool LineSplitter::next(std::string_view& line) {
    // A break that ends the text moves m_start to the size, so no empty last line appears, while
    // empty lines between two breaks are still returned.
    if (m_start >= m_text.size()) return false;
    std::size_t end = m_text.find_first_of("\r\n", m_start);
    if (end == std::string_view::npos) end = m_text.size();
    line = m_text.substr(m_start, end - m_start);
    m_start = end;
    if (m_start < m_text.size())
        m_start += (m_text[m_start] == '\r' && m_start + 1 < m_text.size() && m_text[m_start + 1] == '\n') ? 2 : 1;
    return true;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineSplitter splitter(text);
    std::string_view line;
    while (splitter.next(line)) lines.push_back(line);
    return lines;
}

}  // namespace formsmith
