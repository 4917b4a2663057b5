// Key pairs and key files: the key-press buffer, generation, the exact file
// text, the owner-only atomic save and the loader's rules.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/crypto/dh.h"
#include "core/crypto/key_file.h"
#include "core/crypto/sha1.h"
#include "openssl_reference.h"

namespace formsmith::crypto {
namespace {

namespace fs = std::filesystem;

// Eight uppercase, zero-padded hex digits; the ninth byte holds snprintf's terminator.
std::string hex8(std::uint32_t w) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", w);
    return buf;
}

// Word-by-word text built independently of toText, most significant word first.
std::string hexWords(const BigNum& n, int words) {
    // Starts at the top word so the text reads most significant first, e.g. two words {0x1,
    // 0xABCD} give "0000ABCD00000001".
    std::string s;
    for (int i = words - 1; i >= 0; --i) s += hex8(n.w[i]);
    return s;
}

// Builds key material without makeKeyPair: the public key is random, not a power of the private
// one. Seeding with the bit count makes each size give the same key every run. Forcing the top
// public word to topWord and copying it into checkWord follows the rule makeKeyPair is checked for
// below.
KeyMaterial sampleKey(KeySize size, std::uint32_t topWord) {
    std::mt19937_64 rng(static_cast<unsigned>(bitsOf(size)));
    KeyMaterial key;
    key.size = size;
    key.privateKey = reference::randomWords(rng, 5);
    key.publicKey = reference::randomWords(rng, wordCount(size));
    key.publicKey.w[wordCount(size) - 1] = topWord;
    key.checkWord = topWord;
    return key;
}

// Returns the whole file as bytes; a missing file gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes text exactly, with no line-ending translation, so CR and LF reach the loader as given.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// mkdtemp creates a fresh, uniquely named folder for each test. TearDown first gives the owner
// full rights again, because one test leaves the folder read-only and remove_all would fail
// otherwise.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/formsmith_keyfile_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_dir = templ;
    }
    void TearDown() override {
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }
    // Counts folder entries so tests can show a save left no temporary file beside the key file.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

// --- Key-press buffer ---

TEST(KeyPressBuffer, TwentyPressesMixKeyAndTickThenNothingChanges) {
    // The buffer starts with random bytes, captured in before. Press i XORs its key code and tick
    // into byte i only, e.g. the first press gives before[0] ^ 0x41 ^ 0x05.
    KeyPressBuffer buffer;
    EXPECT_EQ(buffer.pressesLeft(), 20);
    EXPECT_FALSE(buffer.complete());
    const auto before = buffer.bytes();
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(buffer.complete());
        // The tick wraps to 8 bits: for i = 7, 37 * 7 + 5 = 264 becomes 8. The expected value's
        // XOR uses the same low bits.
        const auto vk = static_cast<std::uint8_t>(0x41 + i);
        const auto tick = static_cast<std::uint8_t>(37 * i + 5);
        EXPECT_TRUE(buffer.press(vk, tick));
        EXPECT_EQ(buffer.pressesLeft(), 19 - i);
        // Press i + 1 changes byte i only.
        for (int k = 0; k < 20; ++k) {
            const std::uint8_t expected =
                k <= i ? static_cast<std::uint8_t>(before[k] ^ (0x41 + k) ^ (37 * k + 5)) : before[k];
            EXPECT_EQ(buffer.bytes()[k], expected) << "press " << i + 1 << ", byte " << k;
        }
    }
    EXPECT_TRUE(buffer.complete());
    const auto full = buffer.bytes();
    // A 21st press must be refused and change nothing.
    EXPECT_FALSE(buffer.press(0xFF, 0xFF));
    EXPECT_EQ(buffer.bytes(), full);
    EXPECT_EQ(buffer.pressesLeft(), 0);
}

// After start() the buffer is refilled with random bytes rather than zeroed, so it must differ
// from the filled state and from an unrelated new buffer.
TEST(KeyPressBuffer, StartRefillsAndRewinds) {
    KeyPressBuffer buffer;
    for (int i = 0; i < 20; ++i) buffer.press(1, 2);
    const auto first = buffer.bytes();
    buffer.start();
    EXPECT_EQ(buffer.pressesLeft(), 20);
    EXPECT_FALSE(buffer.complete());
    EXPECT_NE(buffer.bytes(), first) << "160 fresh random bits";
    KeyPressBuffer other;
    EXPECT_NE(other.bytes(), buffer.bytes());
}

// --- Key pairs and the file text ---

TEST(KeyPair, PrivateKeyIsTheBufferHashAndPublicKeyItsPower) {
    // The private key must be the number form of the SHA-1 of the buffer. The public key must be 2
    // to that power mod the size's modulus, computed independently with OpenSSL. The check word
    // must be the public key's top word.
    reference::BnCtx ctx(BN_CTX_new());
    std::array<std::uint8_t, 20> buffer{};
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 13);
    for (KeySize size : kAllKeySizes) {
        SCOPED_TRACE(bitsOf(size));
        const KeyMaterial key = makeKeyPair(buffer, size);
        EXPECT_EQ(key.size, size);
        EXPECT_EQ(key.privateKey, digestNumberForm(sha1(buffer.data(), buffer.size())));
        reference::Bn two(BN_new());
        BN_set_word(two.get(), 2);
        reference::Bn expected(BN_new());
        const auto x = reference::toBn(key.privateKey);
        const auto p = reference::toBn(modulusFor(size));
        BN_mod_exp(expected.get(), two.get(), x.get(), p.get(), ctx.get());
        EXPECT_EQ(key.publicKey, reference::fromBn(expected.get()));
        EXPECT_EQ(key.checkWord, key.publicKey.w[wordCount(size) - 1]);
    }
}

// The expected text is a version line, 40 digits of private key (5 words) and a public line whose
// name depends on the size, all ending in CRLF. A top word of 0x0000ABCD proves leading zero
// digits are written, so the public field is exactly hexDigits long, e.g. 16 words are 128 digits
// for 512 bits.
TEST(KeyFileText, ExactLinesForEverySize) {
    struct Row {
        KeySize size;
        const char* name;
    };
    for (const Row& r : {Row{KeySize::Bits512, "PublicKey"}, Row{KeySize::Bits768, "PublicKey768"},
                         Row{KeySize::Bits1024, "PublicKey1024"}, Row{KeySize::Bits1536, "PublicKey1536"}}) {
        SCOPED_TRACE(r.name);
        const KeyMaterial key = sampleKey(r.size, 0x0000ABCDu);  // leading zeros must be kept
        const std::string expected = "Version=FS12\r\nPrivateKey=" + hexWords(key.privateKey, 5) + "\r\n" + r.name +
                                     "=" + hexWords(key.publicKey, wordCount(r.size)) + "\r\n";
        EXPECT_EQ(keyFileText(key), expected);
        EXPECT_EQ(hexWords(key.publicKey, wordCount(r.size)).size(), static_cast<std::size_t>(hexDigits(r.size)));
    }
}

// The default name is the check word as eight uppercase hex digits, leading zeros kept, plus
// ".fsk".
TEST(KeyFileText, DefaultNameIsTheCheckWord) {
    EXPECT_EQ(defaultKeyFileName(sampleKey(KeySize::Bits512, 0x00ABCDEFu)), "00ABCDEF.fsk");
    EXPECT_EQ(defaultKeyFileName(sampleKey(KeySize::Bits1536, 0xFEDCBA98u)), "FEDCBA98.fsk");
}

TEST(KeyMaterial, WipeClearsEverything) {
    KeyMaterial key = sampleKey(KeySize::Bits1024, 0x12345678u);
    key.wipe();
    EXPECT_EQ(key.privateKey, BigNum{});
    EXPECT_EQ(key.publicKey, BigNum{});
    EXPECT_EQ(key.checkWord, 0u);
}

// The guard wipes on destruction. With a normal return, the check word is read before the guard is
// destroyed, so the caller still gets the value. During unwinding from a throw the key is wiped as
// well.
TEST(KeyWipeGuard, WipesTheKeyWhenItsScopeEndsByReturnOrThrow) {
    KeyMaterial key = sampleKey(KeySize::Bits1024, 0x12345678u);
    const auto useAndReturn = [&key] {
        const KeyWipeGuard guard(key);
        return key.checkWord;
    };
    EXPECT_EQ(useAndReturn(), 0x12345678u);
    EXPECT_EQ(key.privateKey, BigNum{});
    EXPECT_EQ(key.publicKey, BigNum{});
    EXPECT_EQ(key.checkWord, 0u);

    key = sampleKey(KeySize::Bits512, 0x9ABCDEF0u);
    try {
        const KeyWipeGuard guard(key);
        throw std::runtime_error("fault");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(key.privateKey, BigNum{});
    EXPECT_EQ(key.checkWord, 0u);
}

// --- Saving ---

TEST_F(TempDir, SaveWritesTheTextOwnerOnly) {
    // Only the permission bits are compared: the file must be readable and writable by the owner
    // alone.
    const fs::path path = m_dir / "00001234.fsk";
    const KeyMaterial key = sampleKey(KeySize::Bits768, 0x1234u);
    ASSERT_TRUE(saveKeyFile(path.string(), key));
    EXPECT_EQ(readFile(path), keyFileText(key));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

// The old content is replaced completely, and no second entry remains.
TEST_F(TempDir, SaveReplacesAnExistingFile) {
    const fs::path path = m_dir / "key.fsk";
    writeFile(path, "old content");
    const KeyMaterial key = sampleKey(KeySize::Bits512, 0x89ABCDEFu);
    ASSERT_TRUE(saveKeyFile(path.string(), key));
    EXPECT_EQ(readFile(path), keyFileText(key));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(TempDir, FailedSaveLeavesTheExistingFileAlone) {
    // A name so long that the temporary beside it cannot be created: fails even for root.
    const fs::path path = m_dir / (std::string(250, 'k') + ".fsk");
    writeFile(path, "the merchant's only copy");
    // The failure must come before the existing file is touched: its content and the entry count
    // stay the same.
    EXPECT_FALSE(saveKeyFile(path.string(), sampleKey(KeySize::Bits512, 1)));
    EXPECT_EQ(readFile(path), "the merchant's only copy");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(TempDir, SaveIntoAReadOnlyFolderFailsAndKeepsTheFile) {
    // Root is not blocked by folder permissions, so the case cannot fail and is skipped.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path path = m_dir / "key.fsk";
    writeFile(path, "old");
    // Read and execute only: existing files can be read, but no new entry can be created in the
    // folder. The permissions are restored before the checks so reading and TearDown work.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(saveKeyFile(path.string(), sampleKey(KeySize::Bits512, 1)));
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(TempDir, SaveIntoAMissingFolderFails) {
    EXPECT_FALSE(saveKeyFile((m_dir / "missing" / "key.fsk").string(), sampleKey(KeySize::Bits512, 1)));
}

// --- Loading ---

TEST_F(TempDir, WriterAndLoaderRoundTripEverySize) {
    // One nonzero byte is enough for a deterministic key of each size. The default file name comes
    // from the check word, so the files differ by size unless two check words collide.
    std::array<std::uint8_t, 20> buffer{};
    buffer[0] = 0x5A;
    for (KeySize size : kAllKeySizes) {
        SCOPED_TRACE(bitsOf(size));
        const KeyMaterial key = makeKeyPair(buffer, size);
        const fs::path path = m_dir / defaultKeyFileName(key);
        ASSERT_TRUE(saveKeyFile(path.string(), key));
        const KeyLoadResult loaded = loadKeyFile(path.string());
        ASSERT_TRUE(loaded.ok) << loaded.message;
        EXPECT_EQ(loaded.message, "");
        EXPECT_EQ(loaded.key.privateKey, key.privateKey);
        EXPECT_EQ(loaded.key.publicKey, key.publicKey);
        EXPECT_EQ(loaded.key.size, size);
        EXPECT_EQ(loaded.key.checkWord, key.checkWord);
    }
}

TEST_F(TempDir, MissingFileOrFolderCannotBeOpened) {
    // A missing path gives ENOENT and the folder itself gives EISDIR. Both give the same message;
    // only systemError tells them apart.
    const std::pair<fs::path, int> cases[] = {{m_dir / "absent.fsk", ENOENT}, {m_dir, EISDIR}};
    for (const auto& [path, error] : cases) {
        const KeyLoadResult r = loadKeyFile(path.string());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Error opening " + path.string());
        EXPECT_EQ(r.systemError, error);
    }
}

// A FIFO with no writer would block an ordinary open or read forever, and a
// device such as /dev/zero never ends: both are refused without reading.
TEST_F(TempDir, FifosAndDevicesAreRefusedWithoutBlocking) {
    // Neither the pipe nor the devices are regular files, so each must be refused with that
    // message before any read.
    const fs::path fifo = m_dir / "pipe.fsk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), std::string("/dev/null")}) {
        const KeyLoadResult r = loadKeyFile(path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Key file " + path + " is not a regular file");
    }
}

// A key file is a few hundred bytes. Up to the limit a file still loads (the
// loader ignores unknown lines); one byte more is not a key file, so a huge
// file cannot exhaust memory.
TEST_F(TempDir, FilesLargerThanTheLimitAreNotKeyFiles) {
    // The padding line is sized so the file is exactly the given size: size minus the key text,
    // minus "Comment=" (8), minus the CRLF (2), filled with x. The sizes are the limit, one byte
    // over it, and 10 MiB.
    const std::string text = keyFileText(sampleKey(KeySize::Bits1024, 3));
    const std::string padLine = "Comment=";
    for (const std::size_t size : {kMaxKeyFileBytes, kMaxKeyFileBytes + 1, std::size_t{10} << 20}) {
        SCOPED_TRACE(size);
        std::string padded = text + padLine + std::string(size - text.size() - padLine.size() - 2, 'x') + "\r\n";
        ASSERT_EQ(padded.size(), size);
        const fs::path path = m_dir / "padded.fsk";
        writeFile(path, padded);
        const KeyLoadResult r = loadKeyFile(path.string());
        // Oversize files get the generic "Could not load" message, not an opening error.
        if (size <= kMaxKeyFileBytes) {
            EXPECT_TRUE(r.ok) << r.message;
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, "Could not load public/private keys in " + path.string());
        }
    }
}

// With no permission bits the open fails for a normal user; root ignores the mode, so the case is
// skipped.
TEST_F(TempDir, UnreadableFileCannotBeOpened) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
    const fs::path path = m_dir / "locked.fsk";
    writeFile(path, keyFileText(sampleKey(KeySize::Bits512, 1)));
    fs::permissions(path, fs::perms::none);
    const KeyLoadResult r = loadKeyFile(path.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Error opening " + path.string());
}

// Never opened; loadKeyText only puts this path into its messages.
constexpr const char* kPath = "/keys/merchant.fsk";

// One loader case: the text, the expected outcome and either the message or the expected size and
// check word.
struct LoadCase {
    const char* name;
    std::string text;
    bool ok;
    std::string message;              // when !ok
    KeySize size = KeySize::Bits512;  // when ok
    std::uint32_t checkWord = 0;      // when ok
};

// kPrivate has 40 digits, the 5 words of a private key. k512 has 8 + 120 = 128 digits (16 words)
// with top word 0000ABCD. k1024 has 8 + 248 = 256 digits (32 words) with top word FEDCBA98.
const std::string kPrivate = "0123456789ABCDEF0011223344556677DEADBEEF";
const std::string k512 = "0000ABCD" + std::string(120, '1');
const std::string k1024 = "FEDCBA98" + std::string(248, '2');

// The rules these cases set: names before '=' match exactly and case-sensitively, lines may end in
// CR, LF or CRLF, and unknown or bare lines are ignored. Digits beyond the words needed are
// ignored. The last public line decides the size. The version value is not checked. A hex error is
// reported before a missing key.
std::vector<LoadCase> loadCases() {
    const std::string pv = "PrivateKey=" + kPrivate;
    const std::string pb = "PublicKey=" + k512;
    const std::string couldNot = std::string("Could not load public/private keys in ") + kPath;
    // Hex errors quote the failing 8-digit group. "0123456789ABCDEF0123" splits into 01234567,
    // 89ABCDEF and 0123, so '0123' is reported. A 124-digit public key leaves "1111" after 15 full
    // groups. "PrivateKey==" makes the value start with '=', giving '=0123456'. A CR after
    // 01234567 ends the line, so the next group is empty.
    return {
        {"plain", "Version=FS12\r\n" + pv + "\r\n" + pb + "\r\n", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"extra_lines",
         "Version=FS12\r\nComment=made on the shop PC\r\n" + pv + "\r\nno equals sign\r\n" + pb + "\r\n\r\n", true, "",
         KeySize::Bits512, 0x0000ABCDu},
        {"changed_version", "Version=ZZ99\r\n" + pv + "\r\n" + pb + "\r\n", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"no_version", pv + "\r\n" + pb, true, "", KeySize::Bits512, 0x0000ABCDu},
        {"public_first", pb + "\r\n" + pv + "\r\n", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"lf_endings", "Version=FS12\n" + pv + "\n" + pb + "\n", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"cr_endings", "Version=FS12\r" + pv + "\r" + pb + "\r", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"mixed_endings", "Version=FS12\r" + pv + "\n" + pb + "\r\n", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"lower_case_hex", "PrivateKey=0123456789abcdef0011223344556677deadbeef\r\n" + pb + "\r\n", true, "",
         KeySize::Bits512, 0x0000ABCDu},
        {"value_longer_than_needed", pv + "FFFF trailing\r\n" + pb + "99\r\n", true, "", KeySize::Bits512, 0x0000ABCDu},
        {"last_public_line_wins", pv + "\r\n" + pb + "\r\nPublicKey1024=" + k1024 + "\r\n", true, "", KeySize::Bits1024,
         0xFEDCBA98u},
        {"last_public_line_wins_smaller", pv + "\r\nPublicKey1024=" + k1024 + "\r\n" + pb + "\r\n", true, "",
         KeySize::Bits512, 0x0000ABCDu},
        {"missing_private", "Version=FS12\r\n" + pb + "\r\n", false, couldNot},
        {"missing_public", "Version=FS12\r\n" + pv + "\r\n", false, couldNot},
        {"empty_file", "", false, couldNot},
        {"wrong_case_private", "privatekey=" + kPrivate + "\r\n" + pb + "\r\n", false, couldNot},
        {"wrong_case_public", pv + "\r\nPUBLICKEY=" + k512 + "\r\n", false, couldNot},
        {"space_before_equals", "PrivateKey =" + kPrivate + "\r\n" + pb + "\r\n", false, couldNot},
        {"unknown_public_size", pv + "\r\nPublicKey2048=" + k1024 + k1024 + "\r\n", false, couldNot},
        {"short_private_group", "PrivateKey=0123456789ABCDEF0123\r\n" + pb + "\r\n", false,
         std::string("Invalid hexadecimal number '0123' in ") + kPath},
        {"empty_private", "PrivateKey=\r\n" + pb + "\r\n", false,
         std::string("Invalid hexadecimal number '' in ") + kPath},
        {"short_public", pv + "\r\nPublicKey=" + k512.substr(0, 124) + "\r\n", false,
         std::string("Invalid hexadecimal number '1111' in ") + kPath},
        {"bad_public_digit", pv + "\r\nPublicKey=0000ABCD1111111G" + std::string(112, '1') + "\r\n", false,
         std::string("Invalid hexadecimal number '1111111G' in ") + kPath},
        {"hex_error_before_missing_key", "PrivateKey=XYZ\r\n", false,
         std::string("Invalid hexadecimal number 'XYZ' in ") + kPath},
        {"second_equals_belongs_to_value", "PrivateKey==" + kPrivate + "\r\n" + pb + "\r\n", false,
         std::string("Invalid hexadecimal number '=0123456' in ") + kPath},
        {"line_split_by_cr_is_short", "PrivateKey=01234567\r89ABCDEF0011223344556677DEADBEEF\r\n" + pb, false,
         std::string("Invalid hexadecimal number '' in ") + kPath},
    };
}

// Parameterised over loadCases(); each case is given to loadKeyText directly, with no file.
class KeyLoader : public ::testing::TestWithParam<LoadCase> {};

TEST_P(KeyLoader, Rules) {
    const LoadCase& c = GetParam();
    const KeyLoadResult r = loadKeyText(c.text, kPath);
    EXPECT_EQ(r.ok, c.ok);
    // For failing cases only the message is checked.
    if (!c.ok) {
        EXPECT_EQ(r.message, c.message);
        return;
    }
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.key.size, c.size);
    EXPECT_EQ(r.key.checkWord, c.checkWord);
    // The private key is read back as uppercase, whatever case the file used.
    EXPECT_EQ(toText(r.key.privateKey, 5), "0123456789ABCDEF0011223344556677DEADBEEF");
    // Only 1024-bit and 512-bit keys succeed among the cases, so the size alone picks the expected
    // public text.
    const std::string expectedPublic = c.size == KeySize::Bits1024 ? k1024 : k512;
    EXPECT_EQ(toText(r.key.publicKey, wordCount(c.size)), expectedPublic);
    // Nothing of a longer key read earlier survives above the words in use.
    for (int i = wordCount(c.size); i < kMaxWords; ++i) EXPECT_EQ(r.key.publicKey.w[i], 0u) << i;
}

// Each case is named after its name field, so failures show which rule broke.
INSTANTIATE_TEST_SUITE_P(Cases, KeyLoader, ::testing::ValuesIn(loadCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The private key comes from one buffer and the public key from another; the loader accepts the
// pair and returns each half unchanged. 16 words is the 512-bit public width.
TEST(KeyLoader, DoesNotCheckThatTheHalvesBelongTogether) {
    std::array<std::uint8_t, 20> a{}, b{};
    b[0] = 1;
    const KeyMaterial first = makeKeyPair(a, KeySize::Bits512);
    const KeyMaterial second = makeKeyPair(b, KeySize::Bits512);
    const std::string text =
        "PrivateKey=" + toText(first.privateKey, 5) + "\r\nPublicKey=" + toText(second.publicKey, 16) + "\r\n";
    const KeyLoadResult r = loadKeyText(text, kPath);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.key.privateKey, first.privateKey);
    EXPECT_EQ(r.key.publicKey, second.publicKey);
}

}  // namespace
}  // namespace formsmith::crypto
