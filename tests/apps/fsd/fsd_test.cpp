// The console decryptor run as a real process on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/key_file.h"
#include "tests/core/block/block_fixture.h"

namespace formsmith {
namespace {

namespace fsys = std::filesystem;
using crypto::KeySize;
using Lines = std::vector<std::string>;

const std::string kBanner = "Formsmith 1.5 command line decryption module\n";

struct FsdRun {
    int status = -1;
    std::string out;
};

FsdRun runFsd(const std::vector<std::string>& args) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        std::string exe = std::string(FORMSMITH_BIN_DIR) + "/fsd";
        argv.push_back(exe.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    FsdRun run;
    std::array<char, 4096> buf{};
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf.data(), buf.size())) > 0) run.out.append(buf.data(), static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}

std::string readFile(const fsys::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fsys::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string crlf(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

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

    fsys::path dir;
};

class FsdSizes : public Fsd, public ::testing::WithParamInterface<KeySize> {};

TEST_P(FsdSizes, DecryptsAnOrderWrittenByTheCoreWriter) {
    const auto key = test::testKey(GetParam());
    writeFile(dir / "in.txt", order(key, {"Card 4111 1111 1111 1111", "Exp 12/29"}));
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(dir / "out.txt"),
              crlf({"Order from Jane", "-----Start Decrypt-----", "Card 4111 1111 1111 1111", "Exp 12/29",
                    "-----Stop Decrypt-----", "Total 12.50"}));
}

INSTANTIATE_TEST_SUITE_P(AllSizes, FsdSizes, ::testing::ValuesIn(crypto::kAllKeySizes),
                         [](const auto& p) { return std::to_string(crypto::bitsOf(p.param)); });

TEST_F(Fsd, TextWithoutBlocksComesOutLineForLineWithCrLfEndings) {
    const auto key = test::testKey(KeySize::Bits512);
    // LF, CR, CR LF endings, non-UTF-8 bytes, no break after the last line, a
    // CR LF pair split by the 256 KiB read boundary (the CR is the last byte
    // of the first read), and a line longer than a whole read.
    std::string body = "one\ntwo\rthree\r\n\xE9t\xE9\n\n";
    const std::string toBoundary((1u << 18) - body.size() - 1, 'a');
    const std::string huge(300000, 'h');
    body += toBoundary + "\r\nafter the boundary\n" + huge + "\n-----Stop Encrypt-----\nlast";
    writeFile(dir / "in.txt", body);
    const FsdRun r = runFsd({(dir / "in.txt").string(), (dir / "out.txt").string(), writeKey(key).string()});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string expected = crlf({"one", "two", "three", "\xE9t\xE9", "", toBoundary, "after the boundary",
                                       huge, "-----Stop Encrypt-----", "last"});
    const std::string got = readFile(dir / "out.txt");
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// Large inputs go through mapped windows of 8 MiB, and runs of unchanged
// CR LF lines are copied file to file: a block straddling a window edge must
// still decrypt, and line numbers in messages must count the copied lines.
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
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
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
        {{in, out, (dir / "adir.fsk").string()}, "Error opening " + (dir / "adir.fsk").string()},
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

}  // namespace
}  // namespace formsmith
