// Line splitting at CR LF, CR and LF, shared by every reader of text files.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_lines.h"

namespace formsmith {
namespace {

// One parameterised case: a label that gtest prints as the case name, the input bytes, and the
// lines expected once their breaks are removed.
struct LinesCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
};

// Lets a failing case print as its label instead of as a dump of the struct's bytes.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.what; }

class SplitLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLines, GivesEachLineWithoutItsBreak) {
    const LinesCase& c = GetParam();
    const std::vector<std::string_view> got = splitLines(c.text);
    // The views are turned into strings so that EXPECT_EQ can compare them with the expected
    // strings directly.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines);

    // The splitter gives the same lines one at a time, each a view into the text.
    LineSplitter splitter(c.text);
    std::string_view line;
    std::size_t n = 0;
    while (splitter.next(line)) {
        // ASSERT ends the test before c.lines is indexed past its end if the splitter yields more
        // lines than expected.
        ASSERT_LT(n, c.lines.size());
        EXPECT_EQ(line, c.lines[n]);
        // These two bounds hold each line's bytes inside c.text's own buffer, so the line must
        // point into the text rather than into other storage.
        EXPECT_GE(line.data(), c.text.data());
        EXPECT_LE(line.data() + line.size(), c.text.data() + c.text.size());
        ++n;
    }
    EXPECT_EQ(n, c.lines.size());
    EXPECT_FALSE(splitter.next(line)) << "a finished splitter stays finished";
}

// The cases fix that CR directly before LF is one break while LF CR and CR CR LF are two, that a
// final break adds no empty line, and that NUL, tab and 0x85 stay inside the line.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLines,
    ::testing::ValuesIn(std::vector<LinesCase>{
        {"empty text has no lines", "", {}},
        {"text without a break is one line", "abc", {"abc"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed breaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a last line without a break", "a\r\nb", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}},
        {"empty lines between breaks", "\r\n\n\r", {"", "", ""}},
        {"a lone break is one empty line", "\n", {""}},
        {"a CR at the very end", "a\r", {"a"}},
        {"other bytes stay in the line", std::string("a\0b\tc\x85", 6), {std::string("a\0b\tc\x85", 6)}},
    }));

}  // namespace
}  // namespace formsmith
