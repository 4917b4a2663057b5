// fsd with modern keys: both kinds of block in one order, damaged modern
// blocks, passphrases from a file and from the terminal, and --new-key.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/key_file.h"
#include "core/crypto/modern_key.h"
#include "tests/apps/fsd/fsd_process.h"
#include "tests/core/block/block_fixture.h"
#include "tests/support/saved_mail.h"

namespace formsmith::test {
namespace {

const std::string kNewKeyUsage = "USAGE: fsd --new-key [--modern] [--passphrase-file PATH] \"keyfile\"\n";

// Each call makes a fresh modern pair; the mismatch test relies on two calls giving different
// keys. EXPECT_TRUE marks the test as failed but still returns the key, so the fixture can be
// built either way.
crypto::KeyMaterial modernKey() {
    crypto::KeyMaterial key;
    EXPECT_TRUE(crypto::makeModernKeyPair(key));
    return key;
}

class FsdModern : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        char tmpl[] = "/tmp/fsd-modern-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // Removes the folder with every input, output and key file a test wrote.
    void TearDown() override { fsys::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // An order with a modern block, a classic block and a second modern one.
    std::string mixedOrder() {
        // This local shadows the free function modernKey(). It holds the public key text that
        // marks a block for the fixture's modern pair.
        const std::string modernKey = crypto::modernKeyText(modern.modernPublic);
        std::string text;
        // Judging by kMixedPlain, an entry with an empty key becomes plain text and any other
        // entry becomes a block for that key. The result is five entries: plain, modern, classic,
        // plain, modern.
        for (const std::string& line : writtenOrder({{"", {"Order from Jane"}},
                                                     {modernKey, {"Card 4111 1111 1111 1111"}},
                                                     {publicKeyText(classic), {"CVC 123"}},
                                                     {"", {"Total 12.50"}},
                                                     {modernKey, {"Expires 12/29"}}}))
            text += line + "\r\n";
        // Every line, the last one included, ends in CR LF. The line-splitting loops below rely on
        // this to drop one trailing byte per line.
        return text;
    }

    // A key file with both pairs: the modern file's lines, then the classic ones.
    std::string bothKeys(std::string_view passphrase = {}) {
        const std::string p = path("both.fsk");
        // Only the modern part takes the passphrase; the classic lines are appended unprotected.
        // fsd therefore finds both pairs in one file.
        writeFile(p, crypto::keyFileText(modern, passphrase) + crypto::keyFileText(classic));
        return p;
    }

    fsys::path dir;
    // A fixture object is built for each test, so each test gets its own modern pair.
    crypto::KeyMaterial classic = testKey(crypto::KeySize::Bits1024);
    crypto::KeyMaterial modern = modernKey();
};

// Three blocks give three Start/Stop Decrypt pairs. The two plain entries stay as they are.
const Lines kMixedPlain = {"Order from Jane",          "-----Start Decrypt-----",
                           "Card 4111 1111 1111 1111", "-----Stop Decrypt-----",
                           "-----Start Decrypt-----",  "CVC 123",
                           "-----Stop Decrypt-----",   "Total 12.50",
                           "-----Start Decrypt-----",  "Expires 12/29",
                           "-----Stop Decrypt-----"};

TEST_F(FsdModern, BothKindsInOneOrderDecrypt) {
    writeFile(path("in.txt"), mixedOrder());
    // The three arguments are input, output and key file, in that order.
    const FsdRun r = runFsd({path("in.txt"), path("out.txt"), bothKeys()});
    EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(path("out.txt")), crlf(kMixedPlain));
}

// The same order as every shape of saved e-mail: the text part decrypts alike.
TEST_F(FsdModern, BothKindsInASavedMailDecrypt) {
    Lines report;
    std::istringstream in(mixedOrder());
    // getline splits at LF and substr drops the CR, giving the bare lines that savedOrderMails
    // expects.
    for (std::string l; std::getline(in, l);) report.push_back(l.substr(0, l.size() - 1));
    const std::string key = bothKeys();
    for (const SavedMail& mail : savedOrderMails(report)) {
        SCOPED_TRACE(mail.name);
        // Removed on each pass, since fsd refuses to write over an existing output.
        fsys::remove(path("out.txt"));
        writeFile(path("order.eml"), mail.bytes);
        const FsdRun r = runFsd({path("order.eml"), path("out.txt"), key});
        EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
        EXPECT_EQ(readFile(path("out.txt")), crlf(kMixedPlain));
    }
}

TEST_F(FsdModern, ADamagedModernBlockIsNamedLeftOutAndGivesStatusTwo) {
    std::string text = mixedOrder();
    // A digit of the first block's record (line 4) changed.
    Lines lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - 1));
    // Index 3 is the fourth line. The character becomes '1' if it was '0' and '0' otherwise, so it
    // always changes.
    lines[3][5] = lines[3][5] == '0' ? '1' : '0';
    // The last block cut after its first record: end record and stop line lost.
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& l) { return l.rfind("-----Start Encrypt X25519 ", 0) == 0; })
                          .base() -
                      1;
    // Index plus one gives the 1-based line number that fsd prints.
    const auto lastLine = std::to_string(last - lines.begin() + 1);
    // Erases the lines at offsets 4, 5 and 6 after the header. For a header at index h, indexes
    // h+4 to h+6 go and h..h+3 stay.
    lines.erase(last + 4, last + 7);
    writeFile(path("in.txt"), crlf(lines));
    const FsdRun r = runFsd({path("in.txt"), path("out.txt"), bothKeys()});
    EXPECT_EQ(r.out, kBanner + "block at line 2 is damaged: not decrypted\nblock at line " + lastLine +
                         " is damaged: not decrypted\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(readFile(path("out.txt")),
              crlf({"Order from Jane", "-----Start Decrypt-----", "CVC 123", "-----Stop Decrypt-----", "Total 12.50"}));
}

TEST_F(FsdModern, ABlockForAnotherModernKeyStopsWithTheMismatch) {
    writeFile(path("in.txt"), mixedOrder());
    const crypto::KeyMaterial other = modernKey();
    writeFile(path("other.fsk"), crypto::keyFileText(other));
    const FsdRun r = runFsd({path("in.txt"), path("out.txt"), path("other.fsk")});
    // The message names the first 8 characters of the key text in the first block. Status 1 and no
    // output follow.
    EXPECT_EQ(r.out,
              kBanner + "Public key mismatch: " + crypto::modernKeyText(modern.modernPublic).substr(0, 8) + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fsys::exists(path("out.txt")));
}

TEST_F(FsdModern, PassphraseFromAFileRightWrongEmptyAndMissing) {
    writeFile(path("in.txt"), mixedOrder());
    // The passphrase here protects only the modern pair in the key file.
    const std::string key = bothKeys("open sesame");
    writeFile(path("right"), "open sesame\n");
    // Only the first line counts: its CR LF is stripped and the second line is ignored.
    writeFile(path("right-crlf"), "open sesame\r\nsecond line");
    writeFile(path("wrong"), "open sesame!\n");
    // An empty file gives an empty passphrase, which is treated as wrong when unlocking.
    writeFile(path("empty"), "");
    const struct {
        std::string file;
        std::string message;
        int status;
    } cases[] = {
        {path("right"), "Decryption was successful", 0},
        {path("right-crlf"), "Decryption was successful", 0},
        {path("wrong"), "Wrong passphrase for key file " + key, 1},
        {path("empty"), "Wrong passphrase for key file " + key, 1},
        {path("missing"), "Error opening " + path("missing") + ": No such file or directory", 1},
        {dir.string(), "Passphrase file " + dir.string() + " is not a regular file", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fsys::remove(path("out.txt"));
        const FsdRun r = runFsd({"--passphrase-file", c.file, path("in.txt"), path("out.txt"), key});
        EXPECT_EQ(r.out, kBanner + c.message + "\n");
        EXPECT_EQ(r.status, c.status);
        // The output exists exactly when the run succeeded.
        EXPECT_EQ(fsys::exists(path("out.txt")), c.status == 0);
        if (c.status == 0) {
            EXPECT_EQ(readFile(path("out.txt")), crlf(kMixedPlain));
        }
    }
}

TEST_F(FsdModern, AProtectedKeyWithoutTerminalOrFileIsRefused) {
    writeFile(path("in.txt"), mixedOrder());
    const std::string key = bothKeys("pw");
    // The child has no controlling terminal: setsid detaches it.
    const FsdRun r = runFsd({path("in.txt"), path("out.txt"), key}, 0, true);
    EXPECT_EQ(r.out, kBanner + "Key file " + key +
                         " is protected by a passphrase; give it on a terminal or with --passphrase-file PATH\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fsys::exists(path("out.txt")));
}

// The passphrase is asked for only when the input may hold a modern block:
// classic blocks decrypt with the file's classic pair as it is. Each case runs
// without a terminal, so a question shows as the refusal.
TEST_F(FsdModern, AProtectedKeyIsAskedForOnlyWhenAModernBlockMayBeThere) {
    const std::string key = bothKeys("pw");
    const std::string refused =
        kBanner + "Key file " + key + " is protected by a passphrase; give it on a terminal or with --passphrase-file PATH\n";
    Lines classicOnly = writtenOrder({{"", {"Order 9"}}, {publicKeyText(classic), {"CVC 123"}}});
    std::string classicText;
    for (const std::string& line : classicOnly) classicText += line + "\r\n";
    // The modern header's marker starts 10 bytes before the first MiB ends,
    // so it lies across the two pieces the input is searched in.
    std::string straddling((std::size_t{1} << 20) - 29, 'x');
    straddling += "\r\n";
    for (const std::string& line : writtenOrder({{"", {"Order from Jane"}},
                                                 {crypto::modernKeyText(modern.modernPublic), {"Card 4111"}}}))
        straddling += line + "\r\n";
    ASSERT_EQ(straddling.find("-----Start Encrypt X25519 "), (std::size_t{1} << 20) - 10);
    const struct {
        const char* name;
        std::string input;
        bool asked;
    } cases[] = {
        {"classic blocks only", classicText, false},
        {"a modern block across the search's pieces", straddling, true},
        {"a saved mail, even with classic blocks only", savedOrderMails(classicOnly).front().bytes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fsys::remove(path("out.txt"));
        writeFile(path("in.txt"), c.input);
        // Detached, fsd cannot ask, so each question shows up as the refusal.
        const FsdRun r = runFsd({path("in.txt"), path("out.txt"), key}, 0, true);
        if (c.asked) {
            EXPECT_EQ(r.out, refused);
            EXPECT_EQ(r.status, 1);
            EXPECT_FALSE(fsys::exists(path("out.txt")));
        } else {
            EXPECT_EQ(r.out, kBanner + "Decryption was successful\n");
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(readFile(path("out.txt")),
                      crlf({"Order 9", "-----Start Decrypt-----", "CVC 123", "-----Stop Decrypt-----"}));
        }
    }
}

// fsd on a pseudo-terminal: it asks, the typed passphrase is not echoed.
TEST_F(FsdModern, ThePassphraseIsAskedOnTheTerminalWithoutEcho) {
    writeFile(path("in.txt"), mixedOrder());
    const std::string key = bothKeys("typed secret");
    // The second string differs only in its last letter.
    for (const std::string typed : {"typed secret", "typed secreT"}) {
        SCOPED_TRACE(typed);
        fsys::remove(path("out.txt"));
        int master = -1;
        // forkpty gives the child a new pseudo-terminal as its controlling terminal. The test
        // reads and writes the master side.
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(60);
            const std::string exe = std::string(FORMSMITH_BIN_DIR) + "/fsd";
            ::execl(exe.c_str(), exe.c_str(), path("in.txt").c_str(), path("out.txt").c_str(), key.c_str(), nullptr);
            ::_exit(127);
        }
        std::string seen;
        bool answered = false;
        for (;;) {
            pollfd p{master, POLLIN, 0};
            // Reading stops when no output comes for 30 seconds, or when read returns zero or an
            // error after the child has closed the terminal.
            if (::poll(&p, 1, 30000) <= 0) break;
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<std::size_t>(n));
            // The prompt may arrive in several reads, so the whole text seen so far is searched.
            // The answer is sent once.
            if (!answered && seen.find("Passphrase for " + key + ": ") != std::string::npos) {
                const std::string line = typed + "\n";
                ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
                answered = true;
            }
        }
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        ::close(master);
        EXPECT_TRUE(answered) << seen;
        // "typed secre" is a prefix of both typed strings, so its absence shows the input was not
        // echoed.
        EXPECT_EQ(seen.find("typed secre"), std::string::npos) << seen;
        const bool right = typed == "typed secret";
        EXPECT_EQ(WEXITSTATUS(wstatus), right ? 0 : 1);
        EXPECT_NE(seen.find(right ? "Decryption was successful" : "Wrong passphrase for key file " + key),
                  std::string::npos)
            << seen;
        EXPECT_EQ(fsys::exists(path("out.txt")), right);
    }
}

TEST_F(FsdModern, NewKeyMakesAModernOrClassicKeyFileOwnerOnly) {
    writeFile(path("pass"), "server words\n");
    const struct {
        std::vector<std::string> options;
        bool modern;
        std::string passphrase;
    } cases[] = {
        {{"--modern"}, true, ""},
        {{"--modern", "--passphrase-file", path("pass")}, true, "server words"},
        {{"--passphrase-file", path("pass"), "--modern"}, true, "server words"},
        {{}, false, ""},
    };
    // n gives each case its own key path, k0 to k3, since fsd refuses a key file that exists.
    int n = 0;
    for (const auto& c : cases) {
        const std::string key = path("k" + std::to_string(n++) + ".fsk");
        SCOPED_TRACE(key);
        std::vector<std::string> args = {"--new-key"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(key);
        const FsdRun r = runFsd(args);
        ASSERT_EQ(r.status, 0) << r.out;
        struct stat st {};
        ASSERT_EQ(::stat(key.c_str(), &st), 0);
        // Only the owner may read and write the new key file.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        crypto::KeyLoadResult loaded = crypto::loadKeyFile(key);
        // A passphrase is needed exactly when the case gave one. unlockKey then opens the key so
        // the checks below can run.
        EXPECT_EQ(loaded.needsPassphrase, !c.passphrase.empty());
        if (loaded.needsPassphrase) {
            EXPECT_TRUE(crypto::unlockKey(loaded, c.passphrase));
        }
        ASSERT_TRUE(loaded.ok) << loaded.message;
        EXPECT_EQ(loaded.key.hasModern, c.modern);
        EXPECT_EQ(loaded.key.hasClassic, !c.modern);
        const std::string publicText =
            c.modern ? crypto::modernKeyText(loaded.key.modernPublic) : publicKeyText(loaded.key);
        // After the banner fsd prints the new public key text.
        EXPECT_EQ(r.out, kBanner + publicText + "\n");
        if (!c.modern) {
            // Without --modern the classic pair is 1536 bits.
            EXPECT_EQ(loaded.key.size, crypto::KeySize::Bits1536);
        }
    }
}

TEST_F(FsdModern, NewKeyRefusals) {
    // Checked at the end to be unchanged by the refused run.
    writeFile(path("taken.fsk"), "keep");
    // A file holding only a line break gives an empty passphrase, which --new-key refuses.
    writeFile(path("empty"), "\n");
    writeFile(path("pass"), "pw\n");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--new-key", "--modern", path("taken.fsk")}, "Key file " + path("taken.fsk") + " already exists\n"},
        {{"--new-key", "--passphrase-file", path("pass"), path("c.fsk")},
         "Only a modern key can be protected by a passphrase; add --modern\n"},
        {{"--new-key", "--modern", "--passphrase-file", path("empty"), path("e.fsk")},
         "Passphrase file " + path("empty") + " holds an empty passphrase\n"},
        {{"--new-key"}, kNewKeyUsage},
        {{"--new-key", "--modern", path("a.fsk"), path("b.fsk")}, kNewKeyUsage},
        {{"--new-key", "--passphrase-file"}, kNewKeyUsage},
        {{"--modern", "a", "b", "c"}, kUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const FsdRun r = runFsd(c.args);
        EXPECT_EQ(r.out, kBanner + c.message);
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(readFile(path("taken.fsk")), "keep");
    // No refused case may leave a key file behind.
    for (const char* name : {"c.fsk", "e.fsk", "a.fsk", "b.fsk"}) EXPECT_FALSE(fsys::exists(path(name))) << name;
}

// 2,000 modern blocks and one too long to hold: memory stays bounded.
TEST_F(FsdModern, ManyAndOverlongModernBlocksNeedLittleMemory) {
#if FORMSMITH_FSD_SANITIZED
    GTEST_SKIP() << "the sanitizers' own memory hides fsd's";
#endif
    {
        std::ofstream f(path("in.txt"), std::ios::binary);
        // One pool serves all the reports written below.
        EntropyPool pool;
        for (int i = 0; i < 2000; ++i) {
            Report report;
            // An empty result means the block was started.
            EXPECT_FALSE(report.startEncrypt(crypto::modernKeyText(modern.modernPublic), pool).has_value());
            report.addLine("Card " + std::to_string(i));
            report.stopEncrypt();
            f << report.text();
        }
        Report big;
        EXPECT_FALSE(big.startEncrypt(crypto::modernKeyText(modern.modernPublic), pool).has_value());
        const std::string line(500'000, 'q');
        // 12 lines of 500,000 characters make a block of 6,000,000 characters.
        for (int i = 0; i < 12; ++i) big.addLine(line);
        big.stopEncrypt();
        f << big.text() << "after\r\n";
    }
    writeFile(path("key.fsk"), crypto::keyFileText(modern));
    const std::string peakFile = path("peak");
    const FsdRun r = waitFsd(startFsd({path("in.txt"), path("out.txt"), path("key.fsk")}, 0, peakFile));
    EXPECT_EQ(r.out, kBanner + "block at line 14001 is damaged: not decrypted\n");
    EXPECT_EQ(r.status, 2);
    // time's last line is the peak; a line before it tells the exit status.
    long peakKib = 0;
    std::ifstream peakIn(peakFile);
    // The loop keeps the number in the last word, which time writes as the peak in KiB.
    for (std::string word; peakIn >> word;) peakKib = std::atol(word.c_str());
    EXPECT_GT(peakKib, 0);
    // A peak below 16 MiB shows the blocks were not all held in memory.
    EXPECT_LT(peakKib, 16 * 1024);
    const std::string out = readFile(path("out.txt"));
    // The last small block was decrypted, and the plain line after the overlong block was kept.
    EXPECT_NE(out.find("Card 1999\r\n-----Stop Decrypt-----\r\nafter\r\n"), std::string::npos);
}

}  // namespace
}  // namespace formsmith::test
