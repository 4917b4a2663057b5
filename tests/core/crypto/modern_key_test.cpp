// Modern key files: the FS20 text, passphrase protection, loading and saving.
#include "core/crypto/modern_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/crypto/key_file.h"

namespace formsmith::crypto {
namespace {

namespace fs = std::filesystem;

KeyMaterial modernKey() {
    KeyMaterial key;
    EXPECT_TRUE(makeModernKeyPair(key));
    return key;
}

std::string lineValue(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    }
    return {};
}

TEST(ModernKeyFile, PlainTextIsVersionPublicAndPrivateLines) {
    const KeyMaterial key = modernKey();
    EXPECT_FALSE(key.hasClassic);
    const std::string pub = modernKeyText(key.modernPublic);
    const std::string priv = hexBytes(key.modernPrivate.data(), key.modernPrivate.size());
    EXPECT_EQ(keyFileText(key), "Version=FS20\r\nPublicKeyX25519=" + pub + "\r\nPrivateKeyX25519=" + priv + "\r\n");
    EXPECT_EQ(pub.size(), 64u);
    EXPECT_EQ(pub.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(defaultKeyFileName(key), pub.substr(0, 8) + ".fsk");
    EXPECT_EQ(key.modernCheckWord, std::stoul(pub.substr(0, 8), nullptr, 16));
}

TEST(ModernKeyFile, LoaderReadsBothCasesAndChecksThePair) {
    const KeyMaterial key = modernKey();
    std::string text = keyFileText(key);
    for (const bool lower : {false, true}) {
        std::string t = text;
        if (lower) {
            for (char& c : t) {
                if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
            }
            t.replace(0, 12, "Version=FS20");
        }
        const KeyLoadResult loaded = loadKeyText(t, "k.fsk");
        ASSERT_TRUE(loaded.ok) << loaded.message;
        EXPECT_TRUE(loaded.key.hasModern);
        EXPECT_FALSE(loaded.key.hasClassic);
        EXPECT_EQ(loaded.key.modernPublic, key.modernPublic);
        EXPECT_EQ(loaded.key.modernPrivate, key.modernPrivate);
        EXPECT_EQ(loaded.key.modernCheckWord, key.modernCheckWord);
    }
    const KeyMaterial other = modernKey();
    const std::string mixed = "Version=FS20\r\nPublicKeyX25519=" + modernKeyText(other.modernPublic) +
                              "\r\nPrivateKeyX25519=" + lineValue(text, "PrivateKeyX25519") + "\r\n";
    EXPECT_EQ(loadKeyText(mixed, "k.fsk").message, "The X25519 private and public keys in k.fsk do not belong together");
}

TEST(ModernKeyFile, BadLinesGiveClearMessagesWithoutTheSecretDigits) {
    const KeyMaterial key = modernKey();
    const std::string pub = modernKeyText(key.modernPublic);
    const std::string priv = hexBytes(key.modernPrivate.data(), key.modernPrivate.size());
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"Version=FS20\r\nPublicKeyX25519=" + pub + "\r\n", "Could not load public/private keys in k.fsk"},
        {"Version=FS20\r\nPrivateKeyX25519=" + priv + "\r\n", "Could not load public/private keys in k.fsk"},
        {"Version=FS20\r\nPublicKeyX25519=" + pub.substr(2) + "\r\nPrivateKeyX25519=" + priv + "\r\n",
         "Invalid X25519 public key in k.fsk"},
        {"Version=FS20\r\nPublicKeyX25519=" + pub + "\r\nPrivateKeyX25519=" + priv.substr(0, 62) + "G1\r\n",
         "Invalid X25519 private key in k.fsk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyLoadResult loaded = loadKeyText(c.text, "k.fsk");
        EXPECT_FALSE(loaded.ok);
        EXPECT_FALSE(loaded.needsPassphrase);
        EXPECT_EQ(loaded.message, c.message);
    }
}

// An older reader knows the lines "PrivateKey" and "PublicKey<bits>" only: a
// modern file has neither, so it is refused, never read as a classic key.
TEST(ModernKeyFile, HoldsNoLineAClassicReaderTakesForItsKey) {
    const KeyMaterial key = modernKey();
    for (const std::string& pass : {std::string(), std::string("secret words")}) {
        const std::string text = keyFileText(key, pass);
        for (const char* name : {"PrivateKey", "PublicKey", "PublicKey768", "PublicKey1024", "PublicKey1536"}) {
            EXPECT_TRUE(lineValue(text, name).empty()) << name;
        }
        EXPECT_EQ(text.rfind("Version=FS20\r\n", 0), 0u);
    }
}

TEST(ModernKeyFile, ClassicAndModernPairsInOneFileLoadTogether) {
    std::array<std::uint8_t, 20> buffer{};
    buffer[0] = 7;
    const KeyMaterial classic = makeKeyPair(buffer, KeySize::Bits1024);
    const KeyMaterial modern = modernKey();
    const KeyLoadResult loaded = loadKeyText(keyFileText(modern) + keyFileText(classic), "both.fsk");
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_TRUE(loaded.key.hasClassic);
    EXPECT_TRUE(loaded.key.hasModern);
    EXPECT_EQ(loaded.key.checkWord, classic.checkWord);
    EXPECT_EQ(loaded.key.modernCheckWord, modern.modernCheckWord);
}

TEST(ModernKeyFile, PassphraseRightWrongAndEmpty) {
    const KeyMaterial key = modernKey();
    const std::string text = keyFileText(key, "correct horse");
    const std::string value = lineValue(text, "PrivateKeyX25519Protected");
    // scrypt:15:8:1:<32 hex salt>:<24 hex nonce>:<96 hex sealed key>
    ASSERT_EQ(value.rfind("scrypt:15:8:1:", 0), 0u) << value;
    EXPECT_EQ(value.size(), std::string("scrypt:15:8:1:").size() + 32 + 1 + 24 + 1 + 96);
    EXPECT_EQ(text.find(hexBytes(key.modernPrivate.data(), key.modernPrivate.size())), std::string::npos);
    EXPECT_NE(keyFileText(key, "correct horse"), text);  // fresh salt and nonce every time

    KeyLoadResult loaded = loadKeyText(text, "p.fsk");
    EXPECT_FALSE(loaded.ok);
    EXPECT_TRUE(loaded.needsPassphrase);
    EXPECT_EQ(loaded.message, "Key file p.fsk is protected by a passphrase");
    EXPECT_EQ(loaded.key.modernPrivate, X25519Key{});

    for (const char* wrong : {"", "correct horsE", "correct horse "}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(unlockKey(loaded, wrong));
        EXPECT_FALSE(loaded.ok);
        EXPECT_TRUE(loaded.needsPassphrase);
        EXPECT_EQ(loaded.message, "Wrong passphrase for key file p.fsk");
        EXPECT_EQ(loaded.key.modernPrivate, X25519Key{});
    }
    ASSERT_TRUE(unlockKey(loaded, "correct horse"));
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.message.empty());
    EXPECT_EQ(loaded.key.modernPrivate, key.modernPrivate);
    EXPECT_TRUE(loaded.key.lockedModernPrivate.empty());
}

TEST(ModernKeyFile, TamperedProtectedLinesAreRefused) {
    const KeyMaterial key = modernKey();
    const std::string text = keyFileText(key, "pw");
    const std::string value = lineValue(text, "PrivateKeyX25519Protected");
    const std::string head = text.substr(0, text.find("PrivateKeyX25519Protected="));
    const struct {
        std::string value;
        std::string message;
    } cases[] = {
        // The sealed key changed: the tag fails as for a wrong passphrase.
        {value.substr(0, value.size() - 1) + (value.back() == '0' ? "1" : "0"), "Wrong passphrase for key file t.fsk"},
        {"scrypt:15:8:1:00", "Invalid protected X25519 private key in t.fsk"},
        {"bcrypt" + value.substr(6), "Invalid protected X25519 private key in t.fsk"},
        // A cost that would take a gigabyte is refused before any work.
        {"scrypt:24:8:1" + value.substr(13), "Invalid protected X25519 private key in t.fsk"},
        {"scrypt:15:0:1" + value.substr(13), "Invalid protected X25519 private key in t.fsk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        KeyLoadResult loaded = loadKeyText(head + "PrivateKeyX25519Protected=" + c.value + "\r\n", "t.fsk");
        ASSERT_TRUE(loaded.needsPassphrase);
        EXPECT_FALSE(unlockKey(loaded, "pw"));
        EXPECT_EQ(loaded.message, c.message);
        EXPECT_EQ(loaded.key.modernPrivate, X25519Key{});
    }
}

class ModernKeyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/formsmith_modernkey_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_dir = templ;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(ModernKeyFiles, SavedOwnerOnlyAndLoadedBack) {
    const KeyMaterial key = modernKey();
    const std::string path = (m_dir / "m.fsk").string();
    ASSERT_TRUE(saveNewKeyFile(path, key, "pw"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    KeyLoadResult loaded = loadKeyFile(path);
    ASSERT_TRUE(loaded.needsPassphrase);
    ASSERT_TRUE(unlockKey(loaded, "pw"));
    EXPECT_EQ(loaded.key.modernPrivate, key.modernPrivate);
}

TEST_F(ModernKeyFiles, NewKeyFileNeverReplacesAnEntry) {
    const std::string path = (m_dir / "taken.fsk").string();
    { std::ofstream(path) << "keep me"; }
    errno = 0;
    EXPECT_FALSE(saveNewKeyFile(path, modernKey()));
    EXPECT_EQ(errno, EEXIST);
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace formsmith::crypto
