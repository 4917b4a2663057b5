// The console decryptor run as a real process on real files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/key_file.h"
#include "core/text/base64.h"
#include "tests/apps/fsd/fsd_process.h"
#include "tests/core/block/block_fixture.h"
#include "tests/support/mailed_order.h"
#include "tests/support/saved_mail.h"

namespace formsmith {
namespace {

using crypto::KeySize;
using namespace test;

// fsd reads its input in pieces of this size; cases below put lines, CR LF
// pairs and start markers across the boundary between two pieces.
constexpr std::size_t kRead = 2u << 20;

class Fsd : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/fsd-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fsys::remove_all(dir); }

    fsys::path writeKey(const crypto::KeyMaterial& key, const std::string& name = "key.fsk") {
        const fsys::path p = dir / name;
        writeFile(p, crypto::keyFileText(key));
        return p;
    }

    // An order with one block around `secret`, written by the core's writer.
    std::string order(const crypto::KeyMaterial& key, const Lines& secret) {
        EntropyPool pool;
        Report report;
        report.addLine("Order from Jane");
        EXPECT_FALSE(report.startEncrypt(test::publicKeyText(key), pool).has_value());
        for (const auto& l : secret) report.addLine(l);
        report.stopEncrypt();
        report.addLine("Total 12.50");
        return report.text();
    }

    // fsd decrypts `in`, whose text is one line of `size` letters z and no
    // block, within a 128 MiB address space (as under `prlimit --as`) and
    // with a peak under 16 MiB.
    void expectStreamedInLittleMemory(const fsys::path& in, const crypto::KeyMaterial& key, std::size_t size);

    fsys::path dir;
};

class FsdSizes : public Fsd, public ::testing::WithParamInterface<KeySize> {};

TEST_P(FsdSizes, DecryptsAnOrderWrittenByTheCoreWriter) {
    const auto key = test::testKey(GetParam());
    writeFile(dir / "in.txt", order(key, {"Card 4111 1111 1111 1111", "Exp 12/29"}));
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(dir / "out.txt"), crlf({"Order from Jane", "-----Start Decrypt-----", "Card 4111 1111 1111 1111",
                                               "Exp 12/29", "-----Stop Decrypt-----", "Total 12.50"}));
}

INSTANTIATE_TEST_SUITE_P(AllSizes, FsdSizes, ::testing::ValuesIn(crypto::kAllKeySizes),
                         [](const auto& p) { return std::to_string(crypto::bitsOf(p.param)); });

TEST_F(Fsd, TheOutputIsReadableByItsOwnerOnlyWhateverTheUmask) {
    const auto key = test::testKey(KeySize::Bits512);
    writeFile(dir / "in.txt", order(key, {"Card 4111 1111 1111 1111"}));
    const mode_t saved = ::umask(0);  // fsd inherits it: the loosest there is
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    ::umask(saved);
    ASSERT_EQ(r.status, 0) << r.out;
    struct stat info {};
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(Fsd, TextWithoutBlocksComesOutLineForLineWithCrLfEndings) {
    const auto key = test::testKey(KeySize::Bits512);
    // LF, CR, CR LF endings, non-UTF-8 bytes, no break after the last line, a
    // CR LF pair split by the 2 MiB read boundary (the CR is the last byte
    // of the first read), and a line longer than a whole read.
    std::string body = "one\ntwo\rthree\r\n\xE9t\xE9\n\n";
    const std::string toBoundary(kRead - body.size() - 1, 'a');
    const std::string huge(5 * kRead / 2, 'h');
    body += toBoundary + "\r\nafter the boundary\n" + huge + "\n-----Stop Encrypt-----\nlast";
    writeFile(dir / "in.txt", body);
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\nNo encrypted block was found.\n");
    EXPECT_EQ(r.status, 0);
    const std::string expected = crlf({"one", "two", "three", "\xE9t\xE9", "", toBoundary, "after the boundary", huge,
                                       "-----Stop Encrypt-----", "last"});
    const std::string got = readFile(dir / "out.txt");
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// Large inputs are read in pieces, and runs of unchanged CR LF lines are
// copied file to file: a block straddling a piece boundary must still
// decrypt, and line numbers in messages must count the copied lines.
TEST_F(Fsd, LargeInputsDecryptAcrossWindowsAndCountLinesRight) {
    const auto key = test::testKey(KeySize::Bits1024);
    const std::string line = "Plain line outside any block, kept byte for byte...........\r\n";  // 62 bytes
    const std::size_t window = 8u << 20;
    const std::size_t prefixLines = (window - 300) / line.size();
    std::string prefix;
    prefix.reserve(prefixLines * line.size());
    for (std::size_t i = 0; i < prefixLines; ++i) prefix += line;
    const std::string block = order(key, {"Card 4111 1111 1111 1111", "Expires 01/30"});
    const std::string suffix = prefix.substr(0, 40000 * line.size());
    writeFile(dir / "in.txt", prefix + block + suffix);
    const std::string keyPath = writeKey(key).string();
    FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), keyPath});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string decrypted = crlf({"Order from Jane", "-----Start Decrypt-----", "Card 4111 1111 1111 1111",
                                        "Expires 01/30", "-----Stop Decrypt-----", "Total 12.50"});
    const std::string got = readFile(dir / "out.txt");
    EXPECT_EQ(got.size(), prefix.size() + decrypted.size() + suffix.size());
    EXPECT_TRUE(got == prefix + decrypted + suffix);

    // Damage the second data line of the block: its line number counts every
    // copied line before it (text line, header, 4 ephemeral lines, 2 data lines).
    std::string damaged = prefix + block + suffix;
    std::size_t at = prefix.size();
    for (int i = 0; i < 7; ++i) at = damaged.find("\r\n", at) + 2;
    damaged[at] = 'Z';
    writeFile(dir / "damaged.txt", damaged);
    r = runFsd({(dir / "damaged.txt").string(), (dir / "out2.txt").string(), keyPath});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("in line " + std::to_string(prefixLines + 8) + "\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fsys::exists(dir / "out2.txt"));
}

TEST_F(Fsd, AnEmptyInputGivesAnEmptyOutput) {
    const auto key = test::testKey(KeySize::Bits512);
    writeFile(dir / "in.txt", "");
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\nNo encrypted block was found.\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fsys::exists(dir / "out.txt"));
    EXPECT_EQ(readFile(dir / "out.txt"), "");
}

TEST_F(Fsd, ArgumentCountsOtherThanThreePrintTheUsage) {
    for (const auto& args : std::vector<Lines>{{}, {"a", "b"}, {"a", "b", "c", "d"}}) {
        SCOPED_TRACE(args.size());
        const FsdRun r = runFsd(args);
        EXPECT_EQ(r.out, kBanner + "USAGE: fsd \"inputfile\" \"outputfile\" \"keyfile\"\n");
        EXPECT_EQ(r.status, 1);
    }
}

TEST_F(Fsd, EachFailureHasItsLineExitsOneAndWritesNoOutput) {
    const auto key = test::testKey(KeySize::Bits768);
    const auto other = test::testKey(KeySize::Bits768, 9);
    const std::string good = order(key, {"secret"});
    writeFile(dir / "good.txt", good);
    const fsys::path keyFile = writeKey(key);
    writeFile(dir / "nopriv.fsk", "Version=FS12\r\nPublicKey768=" + test::publicKeyText(key) + "\r\n");
    fsys::create_directory(dir / "adir.fsk");
    fsys::create_symlink(dir / "gone.fsk", dir / "dangling.fsk");
    // A real key followed by padding: more than 64 KiB is not a key file.
    writeFile(dir / "big.fsk", crypto::keyFileText(key) + std::string(64 * 1024, '#'));

    // Two blocks: the first for the loaded key, the second for another one.
    writeFile(dir / "mixed.txt", good + order(other, {"x"}));
    // A block whose last data line is missing.
    Lines truncated;
    {
        std::istringstream in(good);
        for (std::string l; std::getline(in, l);) truncated.push_back(l.substr(0, l.size() - 1));
    }
    truncated.resize(6);  // text, header, 3 ephemeral lines and the first line of the pair
    writeFile(dir / "short.txt", crlf(truncated));
    Lines damaged = truncated;
    damaged.push_back("ZZ");
    writeFile(dir / "damaged.txt", crlf(damaged));

    char otherCheck[9];
    std::snprintf(otherCheck, sizeof otherCheck, "%08X", other.checkWord);
    const std::string in = (dir / "good.txt").string();
    const std::string out = (dir / "out.txt").string();
    struct Case {
        Lines args;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{(dir / "missing.txt").string(), out, keyFile.string()},
         "Input file " + (dir / "missing.txt").string() + " does not exist"},
        {{in, out, (dir / "missing.fsk").string()}, "Key file " + (dir / "missing.fsk").string() + " does not exist"},
        {{in, out, (dir / "adir.fsk").string()}, "Key file " + (dir / "adir.fsk").string() + " is not a regular file"},
        {{in, out, (dir / "dangling.fsk").string()},
         "Error opening " + (dir / "dangling.fsk").string() + ": No such file or directory"},
        {{in, out, (dir / "big.fsk").string()}, "Could not load public/private keys in " + (dir / "big.fsk").string()},
        {{in, out, (dir / "nopriv.fsk").string()},
         "Could not load public/private keys in " + (dir / "nopriv.fsk").string()},
        {{(dir / "mixed.txt").string(), out, keyFile.string()}, std::string("Public key mismatch: ") + otherCheck},
        {{(dir / "short.txt").string(), out, keyFile.string()}, "Unexpected end of file during decryption."},
        {{(dir / "damaged.txt").string(), out, keyFile.string()}, "Invalid hexadecimal number 'ZZ' in line 7"},
        {{in, (dir / "no-such-folder" / "out.txt").string(), keyFile.string()},
         "Error writing " + (dir / "no-such-folder" / "out.txt").string() + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const FsdRun r = runFsd(c.args);
        EXPECT_EQ(r.out, kBanner + c.line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(fsys::exists(c.args[1]));
    }
    // No temporary file is left behind either.
    for (const auto& entry : fsys::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().rfind(".fsd-", 0), std::string::npos) << entry.path();
    }
}

TEST_F(Fsd, AnExistingOutputIsNeverTouched) {
    const auto key = test::testKey(KeySize::Bits1024);
    writeFile(dir / "in.txt", order(key, {"secret"}));
    const std::vector<std::string> args = {(dir / "in.txt").string(), (dir / "out.txt").string(),
                                           writeKey(key).string()};
    ASSERT_EQ(runFsd(args).status, 0);
    const std::string first = readFile(dir / "out.txt");
    writeFile(dir / "in.txt", "changed\r\n");
    const FsdRun second = runFsd(args);
    EXPECT_EQ(second.out, kBanner + "Output file " + args[1] + " already exists\n");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(readFile(dir / "out.txt"), first);
}

// --- Cut-off blocks ---

// The order's input lines: "Order from Jane", header (line 2), the ephemeral
// value, one pair per secret line, the end line, "Total 12.50".
Lines orderLines(const std::string& text) {
    Lines lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A form whose script never stops encryption writes a block without an end
// line. fsd keeps the output, names each such block by its header line
// instead of the success line, and exits with status 2; a lone data line at
// the end is still an unexpected end.
TEST_F(Fsd, BlocksCutOffAtTheEndAreWrittenAndReportedWithStatusTwo) {
    const auto key = test::testKey(KeySize::Bits1536);  // 6 ephemeral lines: data from line 9
    const Lines whole = orderLines(order(key, {"Card 4111 1111 1111 1111", "Exp 12/29"}));
    const Lines other = orderLines(order(key, {"second"}));
    const std::string cutMessage =
        "The encrypted block that starts in line 2 has no end line; the order may be cut off.";
    struct Case {
        const char* name;
        Lines input;
        int status;
        std::string messages;
        Lines output;  // when written
    };
    Lines twoCut(whole.begin(), whole.begin() + 10);                     // cut after the first pair, then
    twoCut.insert(twoCut.end(), other.begin() + 1, other.begin() + 10);  // a block from line 11, cut alike
    const std::vector<Case> cases = {
        {"after the ephemeral value",
         Lines(whole.begin(), whole.begin() + 8),
         2,
         cutMessage + "\n",
         {"Order from Jane", "-----Start Decrypt-----"}},
        {"after a data line",
         Lines(whole.begin(), whole.begin() + 9),
         1,
         "Unexpected end of file during decryption.\n",
         {}},
        {"after a whole pair",
         Lines(whole.begin(), whole.begin() + 10),
         2,
         cutMessage + "\n",
         {"Order from Jane", "-----Start Decrypt-----", "Card 4111 1111 1111 1111"}},
        {"two blocks cut",
         twoCut,
         2,
         cutMessage + "\nThe encrypted block that starts in line 11 has no end line; the order may be cut off.\n",
         {"Order from Jane", "-----Start Decrypt-----", "Card 4111 1111 1111 1111", "-----Start Decrypt-----",
          "second"}},
        {"complete",
         whole,
         0,
         "Decryption was successful\n",
         {"Order from Jane", "-----Start Decrypt-----", "Card 4111 1111 1111 1111", "Exp 12/29",
          "-----Stop Decrypt-----", "Total 12.50"}},
    };
    const std::string keyPath = writeKey(key).string();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fsys::path in = dir / ("in" + std::to_string(n) + ".txt");
        const fsys::path out = dir / ("out" + std::to_string(n++) + ".txt");
        writeFile(in, crlf(c.input));
        const FsdRun r = runFsd({in.string(), out.string(), keyPath});
        EXPECT_EQ(r.out, kBanner + c.messages);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 1) {
            EXPECT_FALSE(fsys::exists(out));
        } else {
            EXPECT_EQ(readFile(out), crlf(c.output));
        }
    }
}

// Lines fsd copies itself (runs of CR LF lines, long lines streamed in
// pieces) count toward the line a cut-off block is named by.
TEST_F(Fsd, ACutOffBlockIsNamedByItsLineAfterCopiedAndStreamedLines) {
    const auto key = test::testKey(KeySize::Bits512);
    const Lines whole = orderLines(order(key, {"Card"}));
    std::string input;
    for (int i = 0; i < 200000; ++i) input += "copied line\r\n";  // lines 1-200000
    input += std::string(3 * kRead, 's') + "\n";                  // line 200001, over several reads
    input += "lf line\nlone cr\r";                                // lines 200002-200003
    input += crlf(Lines(whole.begin(), whole.begin() + 6));       // "Order from Jane", header in 200005, ...
    writeFile(dir / "in.txt", input);
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.out, kBanner +
                         "The encrypted block that starts in line 200005 has no end line; the order may be "
                         "cut off.\n");
    EXPECT_EQ(r.status, 2);
}

// The example order cut after its first data line, with an empty line after
// it, as a mail program may leave it: the first pair holds half the card line.
TEST_F(Fsd, TheExampleOrderCutAfterTenLinesIsReported) {
    const std::string example = readFile(FORMSMITH_EXAMPLES "/order.txt");
    std::size_t at = 0;
    for (int i = 0; i < 10; ++i) at = example.find("\r\n", at) + 2;
    writeFile(dir / "t.txt", example.substr(0, at) + "\r\n");
    const FsdRun r =
        runFsd({(dir / "t.txt").string(), (dir / "out.txt").string(), FORMSMITH_EXAMPLES "/merchant-1536.fsk"});
    EXPECT_EQ(r.out,
              kBanner + "The encrypted block that starts in line 3 has no end line; the order may be cut off.\n");
    EXPECT_EQ(r.status, 2);
    const Lines lines = orderLines(example);
    EXPECT_EQ(readFile(dir / "out.txt"), crlf({lines[0], lines[1], "-----Start Decrypt-----", "Card number: 411"}));
}

TEST_F(Fsd, AHeaderWithTheCheckWordInLowerCaseDecrypts) {
    const auto key = test::testKeyWithLetterInCheckWord(KeySize::Bits768);
    std::string text = order(key, {"Card 4111"});
    const std::size_t at = text.find("-----Start Encrypt ") + 19;
    const std::string upper = text.substr(at, 8);
    for (std::size_t i = at; i < at + 8; ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    ASSERT_NE(text.substr(at, 8), upper);
    writeFile(dir / "in.txt", text);
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
    EXPECT_EQ(readFile(dir / "out.txt"), crlf({"Order from Jane", "-----Start Decrypt-----", "Card 4111",
                                               "-----Stop Decrypt-----", "Total 12.50"}));
}

TEST_F(Fsd, HelpPrintsTheUsageAndTheExitStatuses) {
    for (const std::string flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const FsdRun r = runFsd({flag});
        EXPECT_EQ(r.status, 0);
        ASSERT_EQ(r.out.rfind(kBanner + kUsage, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("\n  0  the output was written"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  1  nothing was written"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  2  the output was written, but an encrypted block has no end line"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("CR LF"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("order e-mail as the mail program saves it (an .eml file\nor an mbox mailbox)"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_FALSE(fsys::exists("--help"));
}

// --- What is not a regular file ---

// A FIFO would block an ordinary open or read forever; /dev/zero never ends;
// a folder has no lines. All are refused at once, as input or as key.
TEST_F(Fsd, FifosDevicesAndFoldersAreRefusedWithoutBlocking) {
    const auto key = test::testKey(KeySize::Bits512);
    const std::string keyPath = writeKey(key).string();
    writeFile(dir / "in.txt", "plain\r\n");
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fsys::create_directory(dir / "folder");
    const std::string folder = (dir / "folder").string();
    const std::string in = (dir / "in.txt").string();
    const std::string out = (dir / "out.txt").string();
    struct Case {
        Lines args;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{fifo, out, keyPath}, "Input file " + fifo + " is not a regular file"},
        {{"/dev/zero", out, keyPath}, "Input file /dev/zero is not a regular file"},
        {{folder, out, keyPath}, "Input file " + folder + " is not a regular file"},
        {{in, out, fifo}, "Key file " + fifo + " is not a regular file"},
        {{in, out, "/dev/zero"}, "Key file /dev/zero is not a regular file"},
        {{in, out, folder}, "Key file " + folder + " is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const FsdRun r = runFsd(c.args);
        EXPECT_EQ(r.out, kBanner + c.line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(fsys::exists(out));
    }
}

// --- Long lines and bounded memory ---

// Lines outside blocks longer than a read go through in pieces. A start
// marker in such a line, even one split between two reads, still makes it a
// header; the pieces written before the marker was seen are taken back.
TEST_F(Fsd, LongLinesAndMarkersAcrossReadsDecrypt) {
    const auto key = test::testKey(KeySize::Bits1024);
    const std::string text = order(key, {"Card 4111 1111 1111 1111"});
    const std::size_t headerAt = text.find("-----Start Encrypt ");
    const std::string before = text.substr(0, headerAt);  // "Order from Jane\r\n"
    const std::string header = text.substr(headerAt, text.find("\r\n", headerAt) - headerAt);
    const std::string rest = text.substr(headerAt + header.size());
    const std::string decrypted =
        crlf({"-----Start Decrypt-----", "Card 4111 1111 1111 1111", "-----Stop Decrypt-----", "Total 12.50"});
    struct Case {
        const char* name;
        std::size_t markerAt;  // offset of the marker in the file; the line before it is padding
    };
    const Case cases[] = {
        {"marker in the second read", kRead + 1000},
        {"marker split between reads", kRead - 7},
        {"check word split between reads", kRead - 19 - 3},
        {"marker deep in a line of several reads", 3 * kRead + 12345},
    };
    const std::string keyPath = writeKey(key).string();
    int n = 0;
    // A plain line longer than a read after the block, with an LF end.
    const std::string longTail(kRead + kRead / 2, 't');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain line, then the header line padded in front to put its marker at markerAt.
        const std::string longPlain(kRead / 2, 'p');
        std::string input = before + longPlain + "\n";
        ASSERT_LT(input.size(), c.markerAt);
        input += std::string(c.markerAt - input.size(), '>') + header + rest + longTail + "\n";
        ASSERT_EQ(input.compare(c.markerAt, 19, "-----Start Encrypt "), 0);
        const fsys::path in = dir / ("in" + std::to_string(n) + ".txt");
        const fsys::path out = dir / ("out" + std::to_string(n++) + ".txt");
        writeFile(in, input);
        const FsdRun r = runFsd({in.string(), out.string(), keyPath});
        EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
        const std::string got = readFile(out);
        EXPECT_TRUE(got == before + longPlain + "\r\n" + decrypted + longTail + "\r\n") << got.size();
    }
}

// Inside a block a line is held whole, so it has a limit: a line longer than
// any report line stops the pass with its line number, and nothing is written.
TEST_F(Fsd, AnOverlongLineInsideABlockStops) {
    const auto key = test::testKey(KeySize::Bits512);
    const Lines whole = orderLines(order(key, {"Card"}));
    for (const std::size_t length : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1, std::size_t{5} << 20}) {
        SCOPED_TRACE(length);
        Lines input(whole.begin(), whole.begin() + 4);  // text, header, ephemeral value
        input.push_back(std::string(length, 'A'));      // line 5
        input.push_back("00");
        input.push_back("-----Stop Encrypt-----");
        writeFile(dir / "in.txt", crlf(input));
        fsys::remove(dir / "out.txt");
        const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
        if (length <= (std::size_t{1} << 20)) {
            EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
            EXPECT_EQ(r.status, 0);
        } else {
            EXPECT_EQ(r.out, kBanner + "Line 5 of " + (dir / "in.txt").string() +
                                 " is inside an encrypted block and longer than 1048576 characters; it cannot "
                                 "be part of an order.\n");
            EXPECT_EQ(r.status, 1);
            EXPECT_FALSE(fsys::exists(dir / "out.txt"));
        }
    }
}

// Compares a file with `size` copies of `fill` followed by `tail`, reading it in pieces.
bool fileIs(const fsys::path& p, std::size_t size, char fill, const std::string& tail) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> buf(1 << 20);
    std::size_t seen = 0;
    while (seen < size) {
        const std::size_t want = std::min(buf.size(), size - seen);
        if (!in.read(buf.data(), static_cast<std::streamsize>(want))) return false;
        if (std::any_of(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(want),
                        [&](char c) { return c != fill; }))
            return false;
        seen += want;
    }
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return rest == tail;
}

void Fsd::expectStreamedInLittleMemory(const fsys::path& in, const crypto::KeyMaterial& key, std::size_t size) {
    const std::string peakFile = (dir / "peak").string();
    const FsdRun r =
        waitFsd(startFsd({in.string(), (dir / "out.txt").string(), writeKey(key).string()}, 128u << 20, peakFile));
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\nNo encrypted block was found.\n");
    EXPECT_EQ(r.status, 0);
    long peakKib = 0;
    std::ifstream(peakFile) >> peakKib;
    EXPECT_GT(peakKib, 0);
    EXPECT_LT(peakKib, 16 * 1024);
    EXPECT_TRUE(fileIs(dir / "out.txt", size, 'z', "\r\n"));
}

// One 300 MB line: fsd runs within a 128 MiB address space (as under
// `prlimit --as`) and its peak memory stays small.
TEST_F(Fsd, AThreeHundredMegabyteLineNeedsLittleMemory) {
#if FORMSMITH_FSD_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    const auto key = test::testKey(KeySize::Bits512);
    const std::size_t size = 300'000'000;
    {
        std::ofstream f(dir / "in.txt", std::ios::binary);
        const std::string piece(1 << 20, 'z');
        for (std::size_t done = 0; done < size; done += piece.size()) {
            f.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), size - done)));
        }
    }
    expectStreamedInLittleMemory(dir / "in.txt", key, size);
}

// --- Saved e-mails ---

// A report with 2,000-character lines: one that soft-wraps into pieces that
// start with "From ", and a secret line that becomes two 2,000-digit lines.
TEST_F(Fsd, ASavedOrderMailGivesWhatItsDecodedTextGives) {
    const auto key = test::testKey(KeySize::Bits1024);
    const test::MailedOrder order = test::mailedOrder(key);
    const std::string keyPath = writeKey(key).string();
    std::vector<test::SavedMail> inputs = test::savedOrderMails(order.report);
    inputs.push_back({"decoded_text", crlf(order.report)});
    for (const test::SavedMail& input : inputs) {
        SCOPED_TRACE(input.name);
        const fsys::path in = dir / (input.name + ".eml");
        const fsys::path out = dir / (input.name + ".txt");
        writeFile(in, input.bytes);
        const FsdRun r = runFsd({in.string(), out.string(), keyPath});
        EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(readFile(out), crlf(order.decrypted));
    }
}

TEST_F(Fsd, ADamagedLineOfASavedMailIsNamedByItsLineInTheText) {
    const auto key = test::testKey(KeySize::Bits512);
    // Lines: text, header, two ephemeral lines, then the first data line.
    Lines lines = orderLines(order(key, {"Card 4111 1111 1111 1111"}));
    lines[4][0] = 'Z';
    const std::string message =
        "MIME-Version: 1.0\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64(crlf(lines)) + "\r\n";
    writeFile(dir / "in.eml", message);
    const FsdRun r = runFsd({(dir / "in.eml").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" in line 5\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fsys::exists(dir / "out.txt"));
}

// A quoted-printable message of one 64 MB line, soft-wrapped: the decoded line
// is streamed, never held.
TEST_F(Fsd, ASavedMailWithAHugeLineNeedsLittleMemory) {
#if FORMSMITH_FSD_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    const auto key = test::testKey(KeySize::Bits512);
    const std::size_t size = 64u << 20;
    const std::size_t perLine = 64;
    {
        std::ofstream f(dir / "in.eml", std::ios::binary);
        f << "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
             "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        const std::string line = std::string(perLine, 'z') + "=\r\n";
        for (std::size_t done = 0; done < size; done += perLine) f << line;
        f << "\r\n";
    }
    expectStreamedInLittleMemory(dir / "in.eml", key, size);
}

// --- Endings that leave no file ---

std::uint64_t readPosition(pid_t pid, const fsys::path& file) {
    const fsys::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : fsys::directory_iterator(fds, ec)) {
        std::error_code linkError;
        if (fsys::read_symlink(entry.path(), linkError) != file) continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
        std::string key;
        std::uint64_t pos = 0;
        if (info >> key >> pos && key == "pos:") return pos;
    }
    return 0;
}

class FsdInterrupted : public Fsd {
protected:
    // Starts fsd on a large input and stops it (SIGSTOP) once it has begun
    // reading the input and before it is done.
    FsdProcess startAndCatchReading() {
        const std::string line = "A plain line of an order that passes through unchanged.....\r\n";
        {
            std::ofstream f(dir / "in.txt", std::ios::binary);
            for (std::size_t done = 0; done < kSize; done += line.size()) f << line;
        }
        const auto key = test::testKey(KeySize::Bits512);
        const FsdProcess p = startFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
        const fsys::path input = fsys::canonical(dir / "in.txt");
        fileSize = fsys::file_size(input);
        reading = false;
        for (;;) {
            if (readPosition(p.pid, input) > 0) {
                ::kill(p.pid, SIGSTOP);
                int status = 0;
                ::waitpid(p.pid, &status, WUNTRACED);  // stopped for sure
                if (WIFSTOPPED(status)) {
                    const std::uint64_t pos = readPosition(p.pid, input);
                    reading = pos > 0 && pos < fileSize;
                }
                break;
            }
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(p.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid != 0) {
                break;  // ended before we saw it reading
            }
        }
        return p;
    }

    // Only the input and the key are left in the folder.
    void expectOnlyInputs() {
        std::vector<std::string> names;
        for (const auto& entry : fsys::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"in.txt", "key.fsk"}));
    }

    static constexpr std::uint64_t kSize = 64u << 20;
    std::uint64_t fileSize = 0;
    bool reading = false;  // stopped while reading the input
};

// A file that shrinks during the run ends the read early: an error, never a
// crash, and no output.
TEST_F(FsdInterrupted, AnInputTruncatedDuringTheRunIsAnError) {
    for (const int cut : {0, 1, 2}) {  // to nothing, to half, by one byte
        SCOPED_TRACE(cut);
        const FsdProcess p = startAndCatchReading();
        const std::uint64_t newSize = cut == 0 ? 0 : cut == 1 ? fileSize / 2 : fileSize - 1;
        if (!reading) {
            ::kill(p.pid, SIGCONT);
            waitFsd(p);
            GTEST_SKIP() << "fsd finished before it could be stopped";
        }
        fsys::resize_file(dir / "in.txt", newSize);
        ::kill(p.pid, SIGCONT);
        const FsdRun r = waitFsd(p);
        EXPECT_EQ(r.out,
                  kBanner + "Error reading " + (dir / "in.txt").string() + ": the file changed while it was read\n");
        EXPECT_EQ(r.status, 1);
        expectOnlyInputs();
    }
}

// Killed while writing, fsd leaves nothing: not the output, not a temporary
// file. SIGKILL stands for a crash, which no handler sees.
TEST_F(FsdInterrupted, ASignalLeavesNoFile) {
    for (const int sig : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(sig);
        const FsdProcess p = startAndCatchReading();
        if (!reading) {
            ::kill(p.pid, SIGCONT);
            waitFsd(p);
            GTEST_SKIP() << "fsd finished before it could be stopped";
        }
        ::kill(p.pid, sig);
        ::kill(p.pid, SIGCONT);
        const FsdRun r = waitFsd(p);
        EXPECT_EQ(r.signal, sig);
        expectOnlyInputs();
    }
}

}  // namespace
}  // namespace formsmith
