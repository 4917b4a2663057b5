// The report store and the block writer's output shape.
#include "core/block/report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "core/block/entropy_pool.h"
#include "tests/core/block/block_fixture.h"

namespace formsmith {
namespace {

using crypto::KeySize;

// Each line, empty ones included, ends in CR LF, so the text ends with CR LF and the empty line
// gives two CR LF pairs in a row.
TEST(Report, PlainLinesJoinWithCrLfAfterEveryLine) {
    Report report;
    EXPECT_EQ(report.text(), "");
    report.addLine("Widget  2");
    report.addLine("");
    report.addLine("Total 9.90");
    EXPECT_EQ(report.text(), "Widget  2\r\n\r\nTotal 9.90\r\n");
    report.clear();
    EXPECT_TRUE(report.lines().empty());
    EXPECT_EQ(report.text(), "");
}

// Runs the shape test once for each entry in kAllKeySizes.
class ReportBlockShape : public ::testing::TestWithParam<KeySize> {};

TEST_P(ReportBlockShape, HeaderEphemeralLinesDataPairsAndEnd) {
    const auto key = test::testKey(GetParam());
    const int words = crypto::wordCount(GetParam());
    EntropyPool pool;
    Report report;
    report.addLine("before");
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool).has_value());
    EXPECT_TRUE(report.encrypting());
    report.addLine("4111 1111");
    report.addLine("");
    report.stopEncrypt();
    EXPECT_FALSE(report.encrypting());

    const auto& lines = report.lines();
    // Each 64-digit line holds 8 words of 8 digits, so 512 bits (16 words) give 2 lines and 1536
    // bits (48 words) give 6.
    const std::size_t ephemeralLines = static_cast<std::size_t>(words / 8);
    // The count is "before", the header, the ephemeral lines, two lines for each of the 2 plain
    // lines, and the end line.
    ASSERT_EQ(lines.size(), 1 + 1 + ephemeralLines + 4 + 1);
    EXPECT_EQ(lines[0], "before");
    char check[9];
    // The classic header carries the key's check word as 8 upper-case hex digits.
    std::snprintf(check, sizeof check, "%08X", key.checkWord);
    EXPECT_EQ(lines[1], std::string("-----Start Encrypt ") + check + " -----");
    for (std::size_t i = 0; i < ephemeralLines; ++i) {
        const std::string& l = lines[2 + i];
        EXPECT_EQ(l.size(), 64u);
        EXPECT_EQ(l.find_first_not_of("0123456789ABCDEF"), std::string::npos) << l;
    }
    const std::size_t data = 2 + ephemeralLines;
    EXPECT_EQ(lines[data].size(), 9u);      // L digits
    EXPECT_EQ(lines[data + 1].size(), 9u);  // and L more
    EXPECT_EQ(lines[data + 2], "");         // an empty plain line gives two empty lines
    EXPECT_EQ(lines[data + 3], "");
    EXPECT_EQ(lines.back(), "-----Stop Encrypt-----");
}

INSTANTIATE_TEST_SUITE_P(AllSizes, ReportBlockShape, ::testing::ValuesIn(crypto::kAllKeySizes),
                         [](const auto& p) { return std::to_string(crypto::bitsOf(p.param)); });

TEST(Report, SecondStartAddsNothingAndStopWithoutStartAddsNothing) {
    const auto key = test::testKey(KeySize::Bits512);
    EntropyPool pool;
    Report report;
    // A stop with no open block adds no line.
    report.stopEncrypt();
    EXPECT_TRUE(report.lines().empty());
    // ASSERT_FALSE on the optional passes only when no fault is returned.
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    const auto afterFirst = report.lines();
    // A second start while a block is open returns no fault and leaves the lines unchanged.
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    EXPECT_EQ(report.lines(), afterFirst);
}

TEST(Report, ClearInsideABlockWritesNoEndLineAndTheNextStartOpensANewBlock) {
    const auto key = test::testKey(KeySize::Bits768);
    EntropyPool pool;
    Report report;
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    report.addLine("secret");
    // clear drops everything, the open header included, and ends encrypting, so no end line is
    // ever written for that block.
    report.clear();
    EXPECT_FALSE(report.encrypting());
    EXPECT_TRUE(report.lines().empty());
    report.addLine("plain again");
    EXPECT_EQ(report.lines(), std::vector<std::string>{"plain again"});
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    // The new block's header follows the plain line at index 1.
    EXPECT_EQ(report.lines()[1].rfind("-----Start Encrypt ", 0), 0u);
}

TEST(Report, TextBytesFollowEveryChangeAndBytesToAddPredictsTheGrowth) {
    const auto key = test::testKey(KeySize::Bits512);
    EntropyPool pool;
    Report report;
    // textBytes is kept as a running count; after every step it must equal the length of the
    // joined text.
    const auto expectConsistent = [&report](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(report.textBytes(), report.text().size());
    };
    expectConsistent("empty");
    // Covers an empty line, an ASCII line and a line with bytes above 0x7F.
    for (const std::string line : {"", "plain", "caf\xC3\xA9"}) {
        const std::size_t before = report.textBytes();
        const std::size_t growth = report.bytesToAdd(line);
        report.addLine(line);
        EXPECT_EQ(report.textBytes(), before + growth) << line;
    }
    expectConsistent("plain lines");
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    expectConsistent("header");
    for (const std::string line : {"", "4111 1111 1111 1111", "12/29"}) {
        const std::size_t before = report.textBytes();
        const std::size_t growth = report.bytesToAdd(line);
        report.addLine(line);
        EXPECT_EQ(report.textBytes(), before + growth) << line;
    }
    expectConsistent("encrypted lines");
    report.stopEncrypt();
    expectConsistent("end line");
    report.clear();
    // clear resets the count to zero as well.
    EXPECT_EQ(report.textBytes(), 0u);
}

TEST(Report, BadPublicKeysAreFaultsThatAddNothing) {
    const std::string good = test::publicKeyText(test::testKey(KeySize::Bits512));
    struct Case {
        std::string key;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"Error", "The public key has 5 characters; a public key has 64, 128, 192, 256 or 384 hexadecimal digits"},
        {"", "The public key has 0 characters; a public key has 64, 128, 192, 256 or 384 hexadecimal digits"},
        {good.substr(1),
         "The public key has 127 characters; a public key has 64, 128, 192, 256 or 384 hexadecimal digits"},
        {"G" + good.substr(1), "Invalid hexadecimal number 'G" + good.substr(1, 7) + "' in the public key"},
        {good.substr(0, 120) + "12 45678", "Invalid hexadecimal number '12 45678' in the public key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EntropyPool pool;
        Report report;
        report.addLine("kept");
        const auto fault = report.startEncrypt(c.key, pool);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(*fault, c.fault);
        EXPECT_FALSE(report.encrypting());
        // A fault leaves the earlier line alone and adds nothing.
        EXPECT_EQ(report.lines(), std::vector<std::string>{"kept"});
    }
}

TEST(Report, OnlyClassicKeysArePreparedAndTheirBlocksStillDecrypt) {
    EXPECT_FALSE(prepareEncryptionKey("Error"));
    // A text of modern length is rejected here, although startEncrypt accepts a modern key.
    EXPECT_FALSE(prepareEncryptionKey(std::string(64, 'A'))) << "a modern key has no table";
    const std::string good = test::publicKeyText(test::testKey(KeySize::Bits768));
    EXPECT_FALSE(prepareEncryptionKey("G" + good.substr(1)));
    for (KeySize size : crypto::kAllKeySizes) {
        SCOPED_TRACE(crypto::bitsOf(size));
        const auto key = test::testKey(size, 7);
        // Each classic size must be accepted and must still give a block that decrypts.
        ASSERT_TRUE(prepareEncryptionKey(test::publicKeyText(key)));
        EntropyPool pool;
        Report report;
        ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
        report.addLine("4111 1111 1111 1111");
        report.addLine("12/29");
        report.stopEncrypt();
        const auto outcome = test::readBlocks(key, report.lines());
        ASSERT_TRUE(outcome.ok) << outcome.message;
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{"-----Start Decrypt-----", "4111 1111 1111 1111", "12/29",
                                                           "-----Stop Decrypt-----"}));
    }
}

TEST(Report, LowerCaseKeyDigitsAreAccepted) {
    const auto key = test::testKey(KeySize::Bits1024);
    std::string text = test::publicKeyText(key);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EntropyPool pool;
    Report report;
    // Lower-case digits are accepted, with no fault.
    EXPECT_FALSE(report.startEncrypt(text, pool).has_value());
    EXPECT_TRUE(report.encrypting());
}

// The test does not touch the pool between the two starts, yet each block must get its own
// ephemeral value.
TEST(Report, TwoBlocksFromAnUnchangedPoolUseDifferentEphemeralValues) {
    const auto key = test::testKey(KeySize::Bits512);
    EntropyPool pool;
    Report report;
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    report.addLine("same line");
    report.stopEncrypt();
    ASSERT_FALSE(report.startEncrypt(test::publicKeyText(key), pool));
    report.addLine("same line");
    report.stopEncrypt();
    const auto& l = report.lines();
    // header, 2 ephemeral lines, 2 data lines, end = 6 lines a block
    ASSERT_EQ(l.size(), 12u);
    EXPECT_NE(l[1], l[7]);  // different ephemeral values
    EXPECT_NE(l[3], l[9]);  // hence different cipher text for the same line
}

}  // namespace
}  // namespace formsmith
