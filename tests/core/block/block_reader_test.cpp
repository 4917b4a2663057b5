// Writer -> reader round trips and the reader's handling of damaged,
// foreign and truncated input.
#include "core/block/block_reader.h"

#include <gtest/gtest.h>

#include <cctype>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "tests/core/block/block_fixture.h"

namespace formsmith {
namespace {

using crypto::KeySize;
using Mode = BlockReader::Mode;
using Status = BlockReader::Status;
using Lines = std::vector<std::string>;

// A report with text around one encrypted block holding `secret`.
Lines encryptedReport(const crypto::KeyMaterial& key, const Lines& secret) {
    EntropyPool pool;
    Report report;
    report.addLine("Order 17");
    // `startEncrypt` returns a value only on failure, so an empty result means the block was
    // opened.
    EXPECT_FALSE(report.startEncrypt(test::publicKeyText(key), pool).has_value());
    for (const auto& line : secret) report.addLine(line);
    report.stopEncrypt();
    report.addLine("Thank you");
    return report.lines();
}

// The reader's expected output: the header becomes the Start Decrypt marker and the end line
// becomes the Stop Decrypt marker, with the text around them unchanged.
Lines decryptedForm(const Lines& secret) {
    Lines out{"Order 17", "-----Start Decrypt-----"};
    out.insert(out.end(), secret.begin(), secret.end());
    out.push_back("-----Stop Decrypt-----");
    out.push_back("Thank you");
    return out;
}

// clang-format off
const Lines kSecret = {
    "Card: 4111 1111 1111 1111",
    "",
    "Name: Zoë Ångström",                       // UTF-8 bytes
    std::string("raw \xFF\xFE bytes\x01", 14),  // not UTF-8 at all
    std::string(300, 'x'),
};
// clang-format on

class BlockRoundTrip : public ::testing::TestWithParam<KeySize> {};

TEST_P(BlockRoundTrip, WriterOutputDecryptsToThePlainLines) {
    const auto key = test::testKey(GetParam());
    const auto out = test::readBlocks(key, encryptedReport(key, kSecret));
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.lines, decryptedForm(kSecret));
}

TEST_P(BlockRoundTrip, IndentedTrailingSpaceAndLowerCaseLinesStillDecrypt) {
    const auto key = test::testKey(GetParam());
    Lines mailed = encryptedReport(key, kSecret);
    // `i + 2 < size` covers the header through the last data line and leaves the end line and
    // "Thank you" untouched.
    for (std::size_t i = 1; i + 2 < mailed.size(); ++i) {
        std::string& l = mailed[i];
        // The header (i = 1) keeps its case because its marker must match exactly; only the hex
        // lines after it are lowered.
        if (i > 1) {
            for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Odd lines get three spaces and even lines a tab in front, and each gets two trailing
        // spaces and a carriage return.
        l = (i % 2 ? "   " : "\t") + l + "  \r";
    }
    mailed[1] = "> " + mailed[1];  // a quoting prefix before the header
    const auto out = test::readBlocks(key, mailed);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.lines, decryptedForm(kSecret));
}

TEST_P(BlockRoundTrip, WhereAPairIsSplitDoesNotMatter) {
    const auto key = test::testKey(GetParam());
    Lines report = encryptedReport(key, {"split me anywhere"});
    // Skips "Order 17", the header, and the ephemeral lines (wordCount/8 of them) to reach the
    // first line of the first pair.
    const std::size_t first = 2 + static_cast<std::size_t>(crypto::wordCount(GetParam()) / 8);
    const std::string joined = report[first] + report[first + 1];
    // Cut 0 moves the whole pair to the second line and `joined.size()` moves it to the first; 1
    // and 5 split it inside.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, joined.size()}) {
        SCOPED_TRACE(cut);
        Lines moved = report;
        moved[first] = joined.substr(0, cut);
        moved[first + 1] = joined.substr(cut);
        const auto out = test::readBlocks(key, moved);
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_EQ(out.lines, decryptedForm({"split me anywhere"}));
    }
}

// Each instance is named by its key's bit count.
INSTANTIATE_TEST_SUITE_P(AllSizes, BlockRoundTrip, ::testing::ValuesIn(crypto::kAllKeySizes),
                         [](const auto& p) { return std::to_string(crypto::bitsOf(p.param)); });

TEST(BlockReader, TextWithoutBlocksPassesThroughUnchanged) {
    const auto key = test::testKey(KeySize::Bits512);
    // A stray Stop Encrypt line, non-UTF-8 bytes, an empty line and padded text all pass through
    // unchanged when no header was seen.
    const Lines text = {"", "plain", "-----Stop Encrypt-----", std::string("\x80\x81", 2), "  spaced  "};
    const auto out = test::readBlocks(key, text);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.lines, text);
}

TEST(BlockReader, TwoBlocksDecryptIndependentlyAndTextBetweenStays) {
    const auto key = test::testKey(KeySize::Bits1024);
    EntropyPool pool;
    Report report;
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    report.addLine("first");
    report.stopEncrypt();
    report.addLine("between");
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    report.addLine("second");
    report.stopEncrypt();
    const auto out = test::readBlocks(key, report.lines());
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.lines, (Lines{"-----Start Decrypt-----", "first", "-----Stop Decrypt-----", "between",
                                "-----Start Decrypt-----", "second", "-----Stop Decrypt-----"}));
}

TEST(BlockReader, AHeaderInsideAnOpenBlockStartsANewBlock) {
    const auto key = test::testKey(KeySize::Bits512);
    EntropyPool pool;
    Report first;
    ASSERT_FALSE(first.startEncrypt(test::publicKeyText(key), pool));
    first.addLine("cut short");
    Report second;
    ASSERT_FALSE(second.startEncrypt(test::publicKeyText(key), pool));
    second.addLine("complete");
    second.stopEncrypt();
    Lines input = first.lines();
    // `first` has no end line, so the second block's header arrives while the first block is still
    // open.
    input.insert(input.end(), second.lines().begin(), second.lines().end());
    const auto out = test::readBlocks(key, input);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.lines, (Lines{"-----Start Decrypt-----", "cut short", "-----Start Decrypt-----", "complete",
                                "-----Stop Decrypt-----"}));
    EXPECT_EQ(out.unendedBlocks, std::vector<std::uint64_t>{1});  // the first block's header
}

TEST(BlockReader, ABlockWithoutEndLineEndsWithTheInput) {
    const auto key = test::testKey(KeySize::Bits768);
    Lines input = encryptedReport(key, {"a", "b"});
    // Removes the end line and "Thank you", so input stops right after the last complete pair.
    input.resize(input.size() - 2);  // drop the end line and the text after it
    const auto out = test::readBlocks(key, input);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.lines, (Lines{"Order 17", "-----Start Decrypt-----", "a", "b"}));
    EXPECT_EQ(out.unendedBlocks, std::vector<std::uint64_t>{2});
    // Both pairs are complete, so no data line is left without its partner.
    EXPECT_FALSE(out.unpairedLastLine);
}

// Where a block is cut off decides what the reader reports: every block that
// ends with the input or with another header is named by its header line.
TEST(BlockReader, CutOffBlocksAreNamedByTheirHeaderLine) {
    const auto key = test::testKey(KeySize::Bits512);
    // "Order 17", header (2), ephemeral (3-4), pair "ab" (5-6), pair "cd" (7-8), end (9), text.
    const Lines whole = encryptedReport(key, {"ab", "cd"});
    struct Cut {
        const char* name;
        Mode mode;
        std::size_t keep;
        bool ok;
        std::vector<std::uint64_t> unended;
        bool unpaired;
    };
    // Keeping 4 lines ends after the ephemeral value, 6 ends after the first pair, and 7 ends on
    // one line of the second pair: console mode fails there, while window mode accepts it and
    // reports the unpaired line. 3 lines end inside the ephemeral value, which fails in either
    // mode.
    const Cut cuts[] = {
        {"complete", Mode::Console, whole.size(), true, {}, false},
        {"after the ephemeral value", Mode::Console, 4, true, {2}, false},
        {"after a whole pair", Mode::Console, 6, true, {2}, false},
        {"after a data line, console", Mode::Console, 7, false, {}, false},
        {"after a data line, window", Mode::Window, 7, true, {2}, true},
        {"inside the ephemeral value", Mode::Window, 3, false, {}, false},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        const Lines input(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        const auto out = test::readBlocks(key, input, c.mode);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.unendedBlocks, c.unended);
        EXPECT_EQ(out.unpairedLastLine, c.unpaired);
    }
}

// Hexadecimal is read in either case, the header's check word included: it
// is compared as a number, not as text.
TEST(BlockReader, AHeaderWithTheCheckWordInLowerCaseDecrypts) {
    for (KeySize size : crypto::kAllKeySizes) {
        SCOPED_TRACE(crypto::bitsOf(size));
        const auto key = test::testKeyWithLetterInCheckWord(size);
        Lines input = encryptedReport(key, {"Card 4111"});
        const std::string upper = input[1];
        // Lowers the whole header, then puts back the exact marker, so only the check word and the
        // other hex digits change case.
        for (char& c : input[1]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        input[1].replace(0, kStartEncryptMarker.size(), kStartEncryptMarker);  // the marker itself is exact
        // `testKeyWithLetterInCheckWord` makes sure the header holds a letter, so lowering it
        // really changed the text.
        ASSERT_NE(input[1], upper);
        const auto out = test::readBlocks(key, input);
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_EQ(out.lines, decryptedForm({"Card 4111"}));
    }
}

// Blocks are counted once their header and ephemeral value were read, and
// every input line is counted, the ones inside blocks included.
TEST(BlockReader, CountsBlocksAndLines) {
    const auto key = test::testKey(KeySize::Bits512);
    // One report is 10 lines; two copies give two separate blocks.
    const Lines one = encryptedReport(key, {"a", "b"});  // 2 + 1 + 2 + 4 + 1 lines
    Lines two = one;
    two.insert(two.end(), one.begin(), one.end());
    struct Case {
        const char* name;
        Lines input;
        std::uint64_t blocks;
    };
    const Case cases[] = {
        {"no block", {"plain", "-----Stop Encrypt-----"}, 0},
        {"one block", one, 1},
        {"two blocks", two, 2},
        {"cut inside the ephemeral value", Lines(one.begin(), one.begin() + 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = test::readBlocks(key, c.input, Mode::Window);
        EXPECT_EQ(out.blockCount, c.blocks);
        // Window mode is used, and `linesRead` must equal every input line, including the lines
        // inside blocks and a cut-off final line.
        EXPECT_EQ(out.linesRead, c.input.size());
    }
}

TEST(BlockReader, TheCutOffMessageNamesTheLine) {
    EXPECT_EQ(BlockReader::unendedBlockMessage(12),
              "The encrypted block that starts in line 12 has no end line; the order may be cut off.");
}

TEST(BlockReader, AnotherKeysBlockStopsWithTheMismatchNamingTheHeaderDigitsAsFound) {
    const auto writerKey = test::testKey(KeySize::Bits512, 1);
    const auto readerKey = test::testKey(KeySize::Bits512, 2);
    Lines input = encryptedReport(writerKey, {"x"});
    std::string& header = input[1];
    // Positions 19 to 26 are the header's 8-digit check word after "-----Start Encrypt "; they are
    // lowered to prove the message quotes them as they appear in the input.
    for (std::size_t i = 19; i < 27; ++i)
        header[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(header[i])));
    const auto out = test::readBlocks(readerKey, input);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.status, Status::KeyMismatch);
    EXPECT_EQ(out.message, "Public key mismatch: " + header.substr(19, 8));
    // Reading stops at the mismatching header, so only the text before it was passed on.
    EXPECT_EQ(out.lines, Lines{"Order 17"});  // output up to the stop
}

struct Damage {
    const char* name;
    Mode mode;
    // Changes a 1536-bit report: "Order 17", header (line 2), ephemeral value
    // (lines 3-8), the pairs of "ab" (lines 9-10) and "cd" (11-12), end, text.
    void (*apply)(Lines&);
    Status status;
    // The expected message, given the damaged input.
    std::string (*message)(const Lines&);
    Lines output;  // expected output up to the stop
};

std::string unexpectedEnd(const Lines&) { return "Unexpected end of file during decryption."; }

const std::vector<Damage>& damages() {
    // Each case damages the 1536-bit report described in `Damage`: a cut inside the ephemeral
    // value (resize 5) or after the first data line (resize 9), or a bad hex digit in an ephemeral
    // line, a data line or the header. The expected message quotes the 8-digit group, or the
    // shorter last group or pair, that holds the bad digit.
    static const std::vector<Damage> cases = {
        {"TruncatedEphemeral",
         Mode::Console,
         [](Lines& l) { l.resize(5); },
         Status::UnexpectedEnd,
         unexpectedEnd,
         {"Order 17"}},
        {"TruncatedEphemeralInWindow",
         Mode::Window,
         [](Lines& l) { l.resize(5); },
         Status::UnexpectedEnd,
         unexpectedEnd,
         {"Order 17"}},
        {"LoneLastDataLineInConsole",
         Mode::Console,
         [](Lines& l) { l.resize(9); },
         Status::UnexpectedEnd,
         unexpectedEnd,
         {"Order 17", "-----Start Decrypt-----"}},
        {"ShortEphemeralLine",
         Mode::Console,
         [](Lines& l) { l[4].resize(60); },
         Status::BadHex,
         [](const Lines& l) { return "Invalid hexadecimal number '" + l[4].substr(56) + "' in line 5"; },
         {"Order 17"}},
        {"NonHexInEphemeral",
         Mode::Console,
         [](Lines& l) { l[3][9] = 'Z'; },
         Status::BadHex,
         [](const Lines& l) { return "Invalid hexadecimal number '" + l[3].substr(8, 8) + "' in line 4"; },
         {"Order 17"}},
        // "ab" gives two digits a line, so the second line starts a group.
        {"NonHexInSecondDataLine",
         Mode::Window,
         [](Lines& l) { l[9][0] = 'q'; },
         Status::BadHex,
         [](const Lines& l) { return "Invalid hexadecimal number '" + l[9].substr(0, 2) + "' in line 10"; },
         {"Order 17", "-----Start Decrypt-----"}},
        {"NonHexInLaterPair",
         Mode::Console,
         [](Lines& l) { l[10][1] = '-'; },
         Status::BadHex,
         [](const Lines& l) { return "Invalid hexadecimal number '" + l[10].substr(0, 2) + "' in line 11"; },
         {"Order 17", "-----Start Decrypt-----", "ab"}},
        {"NonHexHeader",
         Mode::Console,
         [](Lines& l) { l[1][20] = 'X'; },
         Status::BadHex,
         [](const Lines& l) { return "Invalid hexadecimal number '" + l[1].substr(19, 8) + "' in line 2"; },
         {"Order 17"}},
    };
    return cases;
}

class BlockReaderDamage : public ::testing::TestWithParam<Damage> {};

// Damage stops the read, but any output produced before the damaged line is kept.
TEST_P(BlockReaderDamage, StopsWithAClearMessageAndKeepsThePartialOutput) {
    const Damage& d = GetParam();
    const auto key = test::testKey(KeySize::Bits1536);
    Lines input = encryptedReport(key, {"ab", "cd"});
    d.apply(input);
    const auto out = test::readBlocks(key, input, d.mode);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.status, d.status);
    EXPECT_EQ(out.message, d.message(input));
    EXPECT_EQ(out.lines, d.output);
}

// Each instance is named after its case's `name` field.
INSTANTIATE_TEST_SUITE_P(Cases, BlockReaderDamage, ::testing::ValuesIn(damages()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BlockReader, TheWindowKeepsALoneLastDataLineUnchanged) {
    const auto key = test::testKey(KeySize::Bits512);
    Lines input = encryptedReport(key, {"ab"});
    input.resize(5);  // header, 2 ephemeral lines, the first data line
    const auto out = test::readBlocks(key, input, Mode::Window);
    ASSERT_TRUE(out.ok) << out.message;
    // The lone data line is passed on as it was read, not decrypted.
    EXPECT_EQ(out.lines, (Lines{"Order 17", "-----Start Decrypt-----", input[4]}));
    EXPECT_TRUE(out.unpairedLastLine);
}

TEST(BlockReader, AnOddDigitAtTheEndOfAPairIsIgnored) {
    const auto key = test::testKey(KeySize::Bits512);
    Lines input = encryptedReport(key, {"ok"});
    // Index 5 is the second line of the only pair; the added digit makes the pair's digit count
    // odd.
    input[5] += "F";
    const auto out = test::readBlocks(key, input);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.lines, decryptedForm({"ok"}));
}

}  // namespace
}  // namespace formsmith
