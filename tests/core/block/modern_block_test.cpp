// Modern blocks through the report writer and the block reader: round trips
// beside classic blocks, and every kind of damage reported, never decrypted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/modern_key.h"
#include "tests/core/block/block_fixture.h"

namespace formsmith::test {
namespace {

// Each call makes a new modern key pair; the mismatch test depends on two calls giving different
// pairs. A failed call is recorded by EXPECT_TRUE, but the key is still returned and the test goes
// on with it.
crypto::KeyMaterial modernKey() {
    crypto::KeyMaterial key;
    EXPECT_TRUE(crypto::makeModernKeyPair(key));
    return key;
}

// One key file holding both pairs, as a merchant who moved to a modern key keeps it.
crypto::KeyMaterial bothKinds(const crypto::KeyMaterial& classic, const crypto::KeyMaterial& modern) {
    // Starts from a copy of the classic key and adds the four modern fields to it, so one
    // KeyMaterial can read blocks of both kinds.
    crypto::KeyMaterial key = classic;
    key.hasModern = true;
    key.modernPrivate = modern.modernPrivate;
    key.modernPublic = modern.modernPublic;
    key.modernCheckWord = modern.modernCheckWord;
    return key;
}

// Builds the report as "Order 17", one modern block holding the plain lines, then "Thank you". The
// reader tests use this layout: the block's header always sits on the second line and the stop
// line is second from last.
std::vector<std::string> modernReport(const crypto::KeyMaterial& key, const std::vector<std::string>& plain) {
    Report report;
    EntropyPool pool;
    report.addLine("Order 17");
    // startEncrypt returns std::nullopt when it succeeds and the fault text when it fails, so this
    // check also covers the key text being accepted.
    EXPECT_EQ(report.startEncrypt(crypto::modernKeyText(key.modernPublic), pool), std::nullopt);
    for (const auto& line : plain) report.addLine(line);
    report.stopEncrypt();
    report.addLine("Thank you");
    return report.lines();
}

// Includes an empty line and a line with non-ASCII bytes, so round trips cover both; expectDamaged
// searches every reader output line for each non-empty entry.
const std::vector<std::string> kCard = {"Card: 4111 1111 1111 1111", "", "Name: Zoë Ångström", "Expires 12/29"};

// Expected reader output for a modernReport of the same plain lines: the whole block becomes the
// Start/Stop Decrypt marker lines around the plain text, and the lines around it are kept.
std::vector<std::string> decrypted(const std::vector<std::string>& plain) {
    std::vector<std::string> out = {"Order 17", "-----Start Decrypt-----"};
    out.insert(out.end(), plain.begin(), plain.end());
    out.push_back("-----Stop Decrypt-----");
    out.push_back("Thank you");
    return out;
}

TEST(ModernBlock, WrittenInTheAgreedShape) {
    const crypto::KeyMaterial key = modernKey();
    const auto lines = modernReport(key, {"AB"});
    // Order 17, header, enc, record "AB" (2 lines), end record (2 lines), stop, Thank you.
    ASSERT_EQ(lines.size(), 9u);
    // The modern header names the key kind and the first 8 digits of the public key text, where a
    // classic header holds the check word.
    EXPECT_EQ(lines[1], "-----Start Encrypt X25519 " + crypto::modernKeyText(key.modernPublic).substr(0, 8) + " -----");
    // 64 hex digits, that is 32 bytes, make up the single line that follows the header.
    EXPECT_EQ(lines[2].size(), 64u);
    // A record of C bytes (type byte, text, 16-byte tag) is two lines of C digits.
    EXPECT_EQ(lines[3].size(), 19u);
    // For "AB", C = 1 + 2 + 16 = 19, so the two 19-digit lines together hold the 38 digits of
    // those 19 bytes.
    EXPECT_EQ(lines[4].size(), 19u);
    // The end record has no text: 1 + 0 + 16 = 17 bytes, written as two lines of 17 digits.
    EXPECT_EQ(lines[5].size(), 17u);
    EXPECT_EQ(lines[6].size(), 17u);
    EXPECT_EQ(lines[7], "-----Stop Encrypt-----");
    // Only the lines from the 64-digit line through the end record are checked, since the header
    // and stop line contain other letters.
    for (std::size_t i = 2; i <= 6; ++i) EXPECT_EQ(lines[i].find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

// Inside a modern block, bytesToAdd must predict the exact growth of textBytes for a line with
// non-ASCII bytes, and textBytes must still equal the length of the joined text.
TEST(ModernBlock, ByteCountOfTheReportFollowsTheRecords) {
    Report report;
    EntropyPool pool;
    ASSERT_EQ(report.startEncrypt(crypto::modernKeyText(modernKey().modernPublic), pool), std::nullopt);
    const std::size_t before = report.textBytes();
    const std::size_t expected = report.bytesToAdd("Zoë");
    report.addLine("Zoë");
    EXPECT_EQ(report.textBytes() - before, expected);
    EXPECT_EQ(report.text().size(), report.textBytes());
}

TEST(ModernBlock, BothKindsInOneTextDecryptInAnyOrder) {
    const crypto::KeyMaterial classic = testKey(crypto::KeySize::Bits1024);
    const crypto::KeyMaterial modern = modernKey();
    const crypto::KeyMaterial key = bothKinds(classic, modern);
    Report report;
    EntropyPool pool;
    // Writes one block with either key kind into the same report, so the blocks of both kinds sit
    // in one text.
    const auto block = [&](const crypto::KeyMaterial& k, bool isModern, const std::string& line) {
        const std::string pub = isModern ? crypto::modernKeyText(k.modernPublic) : publicKeyText(k);
        // A failing ASSERT here only returns from the lambda; the test itself keeps running.
        ASSERT_EQ(report.startEncrypt(pub, pool), std::nullopt);
        report.addLine(line);
        report.stopEncrypt();
    };
    report.addLine("head");
    block(modern, true, "m1");
    block(classic, false, "c1");
    report.addLine("between");
    block(modern, true, "m2");
    // Both reader modes must give the same output, and the combined key must decrypt each block by
    // its own kind.
    for (const auto mode : {BlockReader::Mode::Console, BlockReader::Mode::Window}) {
        const auto out = readBlocks(key, report.lines(), mode);
        EXPECT_TRUE(out.ok) << out.message;
        EXPECT_TRUE(out.damagedBlocks.empty());
        EXPECT_EQ(out.lines,
                  (std::vector<std::string>{"head", "-----Start Decrypt-----", "m1", "-----Stop Decrypt-----",
                                            "-----Start Decrypt-----", "c1", "-----Stop Decrypt-----", "between",
                                            "-----Start Decrypt-----", "m2", "-----Stop Decrypt-----"}));
    }
}

TEST(ModernBlock, MailQuotingCaseAndBlankLinesDoNotMatter) {
    const crypto::KeyMaterial key = modernKey();
    auto lines = modernReport(key, kCard);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        for (char& c : lines[i]) {
            // Only the hex lines between the header and the stop line are lower-cased. The
            // condition i + 2 < size leaves out the stop line, whose letters must stay as written.
            if (i > 1 && i + 2 < lines.size() && c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        }
        // Every line from the header through the stop line gets leading spaces and trailing spaces
        // and a tab.
        lines[i] = "  " + lines[i] + " \t";
    }
    // A mail quote mark goes on the header only.
    lines[1] = "> " + lines[1];
    // Index 4 falls between the two lines of the first record, so the blank line splits a record.
    lines.insert(lines.begin() + 4, "");
    const auto out = readBlocks(key, lines);
    EXPECT_TRUE(out.ok) << out.message;
    EXPECT_TRUE(out.damagedBlocks.empty());
    EXPECT_EQ(out.lines, decrypted(kCard));
}

// The text around a damaged block stays; nothing of the block is output.
void expectDamaged(const crypto::KeyMaterial& key, const std::vector<std::string>& input, const std::string& what) {
    SCOPED_TRACE(what);
    for (const auto mode : {BlockReader::Mode::Console, BlockReader::Mode::Window}) {
        const auto out = readBlocks(key, input, mode);
        EXPECT_TRUE(out.ok) << out.message;
        EXPECT_EQ(out.damagedBlocks, std::vector<std::uint64_t>{2});
        for (const auto& line : out.lines) {
            for (const auto& secret : kCard) {
                // An empty entry is skipped because find("") returns 0 for any line and would
                // always fail the check.
                if (secret.empty()) continue;
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
            // No Start Decrypt marker may appear, so the reader must not begin any output for the
            // block before it finds the damage.
            EXPECT_NE(line, "-----Start Decrypt-----");
        }
        // The plain line before the block must survive.
        EXPECT_EQ(out.lines.front(), "Order 17");
    }
}

TEST(ModernBlock, EverySingleDigitChangeIsReportedAndWritesNothing) {
    const crypto::KeyMaterial key = modernKey();
    const auto lines = modernReport(key, kCard);
    // stopAt is the index of the stop line, so the loops below cover every line from the 64-digit
    // line through the end record.
    const std::size_t stopAt = lines.size() - 2;
    for (std::size_t i = 2; i < stopAt; ++i) {
        for (std::size_t at = 0; at < lines[i].size(); ++at) {
            auto changed = lines;
            const int v = crypto::hexDigitValue(changed[i][at]);
            // Adding one mod 16 always gives a different digit, e.g. F (15) becomes 0.
            changed[i][at] = "0123456789ABCDEF"[(v + 1) % 16];
            expectDamaged(key, changed, "line " + std::to_string(i + 1) + " digit " + std::to_string(at));
        }
    }
}

TEST(ModernBlock, EveryTruncationIsReportedAndWritesNothing) {
    const crypto::KeyMaterial key = modernKey();
    const auto lines = modernReport(key, kCard);
    const std::size_t stopAt = lines.size() - 2;
    // keep = 2 leaves only "Order 17" and the header; the largest keep drops only the end record's
    // second line.
    for (std::size_t keep = 2; keep < stopAt; ++keep) {
        // Cut off with the rest of the message, or with the stop line still there.
        std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<long>(keep));
        expectDamaged(key, cut, "end after " + std::to_string(keep) + " lines");
        // The second variant puts the stop line and the trailing text back after the cut, so the
        // block is closed but incomplete.
        cut.push_back("-----Stop Encrypt-----");
        cut.push_back("Thank you");
        expectDamaged(key, cut, "stop after " + std::to_string(keep) + " lines");
    }
    // A record's last digits lost.
    auto shortLine = lines;
    // Removing two digits takes one byte from the second line of the first record.
    shortLine[4].pop_back();
    shortLine[4].pop_back();
    expectDamaged(key, shortLine, "short record line");
}

TEST(ModernBlock, EverySwapOfTwoBlockLinesIsReportedAndWritesNothing) {
    const crypto::KeyMaterial key = modernKey();
    const auto lines = modernReport(key, kCard);
    const std::size_t stopAt = lines.size() - 2;
    // Every pair of lines from the 64-digit line through the end record is swapped, including
    // pairs that span records.
    for (std::size_t i = 2; i < stopAt; ++i) {
        for (std::size_t j = i + 1; j < stopAt; ++j) {
            auto swapped = lines;
            std::swap(swapped[i], swapped[j]);
            expectDamaged(key, swapped, "swap " + std::to_string(i) + " " + std::to_string(j));
        }
    }
}

TEST(ModernBlock, ClearedReportAndHeaderInsideABlockLeaveItDamaged) {
    const crypto::KeyMaterial key = modernKey();
    Report report;
    EntropyPool pool;
    report.addLine("Order 17");
    ASSERT_EQ(report.startEncrypt(crypto::modernKeyText(key.modernPublic), pool), std::nullopt);
    report.addLine(kCard[0]);
    // Holds the header, the 64-digit line and one record, with no end record and no stop line.
    const auto open = report.lines();  // the block as it stood when ReportClear came
    expectDamaged(key, open, "cleared while open");

    // Another header while the block is open: the first is damaged, the second decrypts.
    auto twice = open;
    const auto again = modernReport(key, {"second"});
    // Skipping the second report's "Order 17" puts its header straight after the open block.
    twice.insert(twice.end(), again.begin() + 1, again.end());
    const auto out = readBlocks(key, twice);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.damagedBlocks, std::vector<std::uint64_t>{2});
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Order 17", "-----Start Decrypt-----", "second",
                                                   "-----Stop Decrypt-----", "Thank you"}));
}

TEST(ModernBlock, ABlockTooLongToHoldIsDamaged) {
    const crypto::KeyMaterial key = modernKey();
    const std::string big(64 * 1024, 'x');
    // There are (kMaxModernBlockBytes / 65536 + 1) lines of 65536 bytes each. Their total is
    // always greater than kMaxModernBlockBytes.
    const std::vector<std::string> plain(kMaxModernBlockBytes / big.size() + 1, big);
    const auto out = readBlocks(key, modernReport(key, plain));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.damagedBlocks, std::vector<std::uint64_t>{2});
    // Nothing of the oversized block is output; only the plain lines around it remain.
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Order 17", "Thank you"}));
}

TEST(ModernBlock, OtherKeysGiveTheMismatchMessage) {
    const crypto::KeyMaterial modern = modernKey();
    const crypto::KeyMaterial otherModern = modernKey();
    const crypto::KeyMaterial classic = testKey(crypto::KeySize::Bits512);
    // This is the 8-digit word that the modern header carries, so it also appears in the mismatch
    // message.
    const std::string word = crypto::modernKeyText(modern.modernPublic).substr(0, 8);
    // A modern block and a classic or another modern key.
    for (const auto* reader : {&classic, &otherModern}) {
        const auto out = readBlocks(*reader, modernReport(modern, kCard));
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.status, BlockReader::Status::KeyMismatch);
        EXPECT_EQ(out.message, "Public key mismatch: " + word);
        // Reading stops at the mismatched header: only the text before it is output, and "Thank
        // you" is not.
        EXPECT_EQ(out.lines, std::vector<std::string>{"Order 17"});
    }
    // A classic block and a modern key.
    Report report;
    EntropyPool pool;
    ASSERT_EQ(report.startEncrypt(publicKeyText(classic), pool), std::nullopt);
    report.addLine("x");
    const auto out = readBlocks(modern, report.lines());
    // A classic block read with a key holding a modern pair is also refused; the message names the
    // first 8 digits of the classic public key text.
    EXPECT_EQ(out.message, "Public key mismatch: " + publicKeyText(classic).substr(0, 8));
}

TEST(ModernBlock, BadModernKeysInTheScriptAreFaults) {
    Report report;
    EntropyPool pool;
    // The length of 64 is accepted as modern, so the digit check runs. The fault names the bad
    // 8-digit group, and nothing is added to the report.
    EXPECT_EQ(report.startEncrypt(std::string(56, '0') + "0000000G", pool),
              "Invalid hexadecimal number '0000000G' in the public key");
    EXPECT_TRUE(report.lines().empty());
    EXPECT_FALSE(report.encrypting());
    // 63 characters match no accepted length, so the length fault is reported.
    EXPECT_EQ(report.startEncrypt(std::string(63, 'A'), pool),
              "The public key has 63 characters; a public key has 64, 128, 192, 256 or 384 hexadecimal digits");
}

}  // namespace
}  // namespace formsmith::test
