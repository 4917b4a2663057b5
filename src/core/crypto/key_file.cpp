// Key pairs and key files: the key-press buffer, generation, the file text,
// an owner-only atomic save and the loader both decryptors use.
#include "core/crypto/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "core/crypto/dh.h"
#include "core/crypto/modern_key.h"
#include "core/crypto/sha1.h"
#include "core/platform/file_writing.h"
#include "core/platform/platform.h"
#include "core/text/text_lines.h"

namespace formsmith::crypto {

namespace {

// Word groups in a classic private key, used both when keyFileText writes the PrivateKey line and
// when loadKeyText parses it back; makeKeyPair fills the key from a 20-byte SHA-1 digest.
constexpr int kPrivateWords = 5;

// Each listed size gets a suffixed line name; every other size, Bits512 included, falls to the
// plain "PublicKey" name.
std::string_view publicKeyName(KeySize size) {
    switch (size) {
    case KeySize::Bits768:
        return "PublicKey768";
    case KeySize::Bits1024:
        return "PublicKey1024";
    case KeySize::Bits1536:
        return "PublicKey1536";
    default:
        return "PublicKey";
    }
}

// Tries each size in kAllKeySizes through publicKeyName, so reading and writing cannot disagree on
// a name; a name matching none gives nullopt and loadKeyText tries its other line names.
std::optional<KeySize> publicKeySizeForName(std::string_view name) {
    for (KeySize s : kAllKeySizes) {
        if (name == publicKeyName(s)) return s;
    }
    return std::nullopt;
}

// The characters are overwritten before clear(), because clear() only drops the length and leaves
// the old bytes in the buffer; an empty string has nothing to wipe.
void wipeString(std::string& s) {
    if (!s.empty()) platform::secureWipe(s.data(), s.size());
    s.clear();
}

// loadKeyFile turns each outcome into its own message; only OpenError carries an errno.
enum class ReadOutcome { Ok, OpenError, NotRegular, TooLarge };

// Reads a whole key file of at most kMaxKeyFileBytes. The open does not
// block on a FIFO, and only a regular file is read. `error` gets the errno of
// an OpenError (a folder, no permission, missing). The buffer may hold a
// private key: it is wiped on failure.
ReadOutcome readKeyFile(const std::string& path, std::string& out, int& error) {
    out.clear();
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal when opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return ReadOutcome::OpenError;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return ReadOutcome::OpenError;
    }
    // A folder opens without error on POSIX, so it is reported as an OpenError with EISDIR, like
    // any other file that cannot be read.
    if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
        ::close(fd);
        return ReadOutcome::OpenError;
    }
    // A FIFO, device or socket is refused before any read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::NotRegular;
    }
    // Checks the size known at open; the read loop checks again, since the file can grow after
    // fstat.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxKeyFileBytes) {
        ::close(fd);
        return ReadOutcome::TooLarge;
    }
    // Reserved once, so the key digits never sit in a freed, unwiped buffer;
    // one byte more than the limit tells a file that grew while read.
    out.reserve(kMaxKeyFileBytes + 1);
    char chunk[4096];
    ReadOutcome outcome = ReadOutcome::Ok;
    for (;;) {
        // Never asks for more than the reserved capacity, so append never reallocates; once out
        // holds exactly kMaxKeyFileBytes, room is 1 and any further byte trips TooLarge.
        const std::size_t room = kMaxKeyFileBytes + 1 - out.size();
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, room));
        if (got < 0) {
            // A read cut short by a signal is retried rather than treated as failure.
            if (errno == EINTR) continue;
            error = errno;
            outcome = ReadOutcome::OpenError;
            break;
        }
        if (got == 0) break;
        out.append(chunk, static_cast<std::size_t>(got));
        if (out.size() > kMaxKeyFileBytes) {
            outcome = ReadOutcome::TooLarge;
            break;
        }
    }
    // The stack chunk held key text too, so it is wiped on every path.
    platform::secureWipe(chunk, sizeof chunk);
    ::close(fd);
    // On failure the caller gets an empty string, never a partial key.
    if (outcome != ReadOutcome::Ok) wipeString(out);
    return outcome;
}

// Only the message is set; every other field keeps its default.
KeyLoadResult failure(std::string message) {
    KeyLoadResult result;
    result.message = std::move(message);
    return result;
}

}  // namespace

// Overwrites the classic and X25519 key bytes and check words, resets size to Bits512 and wipes
// the locked text; loadKeyText and unlockKey call it before each failure return.
void KeyMaterial::wipe() {
    platform::secureWipe(privateKey.w.data(), sizeof privateKey.w);
    platform::secureWipe(publicKey.w.data(), sizeof publicKey.w);
    platform::secureWipe(&checkWord, sizeof checkWord);
    size = KeySize::Bits512;
    platform::secureWipe(modernPrivate.data(), modernPrivate.size());
    platform::secureWipe(modernPublic.data(), modernPublic.size());
    modernCheckWord = 0;
    wipeString(lockedModernPrivate);
}

KeyPressBuffer::~KeyPressBuffer() { platform::secureWipe(m_buffer.data(), m_buffer.size()); }

// Presses XOR into OS random bytes, so the buffer is random even if the keys and ticks are
// guessable.
void KeyPressBuffer::start() {
    platform::osRandomBytes(m_buffer.data(), m_buffer.size());
    m_position = 1;
}

bool KeyPressBuffer::press(std::uint8_t virtualKeyLowByte, std::uint8_t tickLowByte) {
    // Positions run 1..kPresses; after the last press m_position is kPresses + 1 and every further
    // press is refused.
    if (m_position > kPresses) return false;
    // Positions count from 1, as the counter shown to the user does.
    m_buffer[static_cast<std::size_t>(m_position - 1)] ^= virtualKeyLowByte ^ tickLowByte;
    ++m_position;
    return true;
}

// The private key is the SHA-1 of the press buffer; the check word is the public key's top word,
// index wordCount(size) - 1.
KeyMaterial makeKeyPair(const std::array<std::uint8_t, 20>& buffer, KeySize size) {
    KeyMaterial key;
    Sha1Digest digest = sha1(buffer.data(), buffer.size());
    key.privateKey = digestNumberForm(digest);
    platform::secureWipe(digest.data(), digest.size());
    key.publicKey = publicValue(key.privateKey, size);
    key.size = size;
    key.checkWord = key.publicKey.w[wordCount(size) - 1];
    return key;
}

bool makeModernKeyPair(KeyMaterial& key) {
    // Resets the whole key first, so no classic field from an earlier key survives.
    key = KeyMaterial{};
    key.hasClassic = false;
    if (!x25519NewPair(key.modernPrivate, key.modernPublic)) return false;
    key.hasModern = true;
    key.modernCheckWord = modernCheckWord(key.modernPublic);
    return true;
}

namespace {

// Writes Version, then the public key, then the private key, each ending in CRLF; with a
// passphrase the private line holds the protected value instead of plain hex, and an empty result
// means protection failed.
std::string modernKeyFileText(const KeyMaterial& key, std::string_view passphrase) {
    std::string privateLine;
    if (passphrase.empty()) {
        privateLine = std::string(kModernPrivateName) + '=' + hexBytes(key.modernPrivate.data(), key.modernPrivate.size());
    } else {
        auto value = protectPrivateKey(key.modernPrivate, key.modernPublic, passphrase);
        if (!value) return {};
        privateLine = std::string(kModernProtectedName) + '=' + *value;
    }
    std::string text;
    text.reserve(256 + privateLine.size());
    text += "Version=";
    text += kModernKeyVersion;
    text += "\r\n";
    text += kModernPublicName;
    text += '=';
    text += modernKeyText(key.modernPublic);
    text += "\r\n";
    text += privateLine;
    text += "\r\n";
    wipeString(privateLine);
    return text;
}

bool writeKeyFile(const std::string& path, const KeyMaterial& key, std::string_view passphrase, bool replace) {
    // A temporary file beside the target, linked to its name only once
    // complete, so a full disk or a crash never leaves a half-written key file.
    std::string text = keyFileText(key, passphrase);
    // Empty text means the passphrase protection failed; nothing is written.
    if (text.empty()) return false;
    const auto fill = [&text](int fd) { return platform::writeAll(fd, text.data(), text.size()); };
    // Both paths create the file with owner read and write only; replace chooses overwriting an
    // existing file over creating a new one.
    const bool ok = (replace ? platform::replaceFile(path, S_IRUSR | S_IWUSR, fill)
                             : platform::createNewFile(path, S_IRUSR | S_IWUSR, fill))
                        .ok();
    // The text is wiped whether or not the write succeeded.
    wipeString(text);
    return ok;
}

}  // namespace

std::string keyFileText(const KeyMaterial& key, std::string_view passphrase) {
    // Only a key with X25519 and no classic part uses the modern format; a key with both is
    // written in the classic FS12 format alone.
    if (key.hasModern && !key.hasClassic) return modernKeyFileText(key, passphrase);
    std::string privateText = toText(key.privateKey, kPrivateWords);
    std::string text;
    text.reserve(32 + privateText.size() + static_cast<std::size_t>(hexDigits(key.size)));
    text += "Version=FS12\r\n";
    text += "PrivateKey=";
    text += privateText;
    text += "\r\n";
    text += publicKeyName(key.size);
    text += '=';
    text += toText(key.publicKey, wordCount(key.size));
    text += "\r\n";
    wipeString(privateText);
    return text;
}

std::string defaultKeyFileName(const KeyMaterial& key) {
    BigNum word;
    // The classic check word is preferred; a modern-only key uses its X25519 check word, printed
    // as one word group.
    word.w[0] = key.hasClassic ? key.checkWord : key.modernCheckWord;
    return toText(word, 1) + ".fsk";
}

bool saveKeyFile(const std::string& path, const KeyMaterial& key, std::string_view passphrase) {
    return writeKeyFile(path, key, passphrase, true);
}

bool saveNewKeyFile(const std::string& path, const KeyMaterial& key, std::string_view passphrase) {
    return writeKeyFile(path, key, passphrase, false);
}

KeyLoadResult loadKeyFile(const std::string& path) {
    std::string text;
    int error = 0;
    switch (readKeyFile(path, text, error)) {
    case ReadOutcome::OpenError: {
        KeyLoadResult result = failure("Error opening " + path);
        result.systemError = error;
        return result;
    }
    case ReadOutcome::NotRegular:
        return failure("Key file " + path + " is not a regular file");
    case ReadOutcome::TooLarge:
        // An oversized file gets the same message as a file with no usable keys.
        return failure("Could not load public/private keys in " + path);
    case ReadOutcome::Ok:
        break;
    }
    // The file text may hold a private key, so it is wiped once parsed.
    KeyLoadResult result = loadKeyText(text, path);
    wipeString(text);
    return result;
}

KeyLoadResult loadKeyText(const std::string& text, const std::string& path) {
    KeyLoadResult result;
    result.path = path;
    KeyMaterial& key = result.key;
    bool privateFound = false;
    bool publicFound = false;
    bool modernPublicFound = false;
    bool modernPrivateFound = false;
    LineSplitter lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const std::size_t eq = line.find('=');
        // Splits at the first '=' only; a line with no '=' gets an empty name and is skipped.
        const std::string_view name = eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? line : line.substr(eq + 1);

        std::optional<std::string> badGroup;
        // A repeated line overwrites the earlier value; for public keys the last line also sets
        // size and check word.
        if (name == "PrivateKey") {
            badGroup = parseWordGroups(value, kPrivateWords, key.privateKey);
            privateFound = true;
        } else if (const auto size = publicKeySizeForName(name)) {
            const int words = wordCount(*size);
            badGroup = parseWordGroups(value, words, key.publicKey);
            key.size = *size;
            key.checkWord = key.publicKey.w[words - 1];
            publicFound = true;
        } else if (name == kModernPublicName) {
            if (!parseHexBytes(value, key.modernPublic.data(), key.modernPublic.size())) {
                key.wipe();
                return failure("Invalid X25519 public key in " + path);
            }
            modernPublicFound = true;
        } else if (name == kModernPrivateName) {
            // The digits of a private key are never repeated in a message.
            if (!parseHexBytes(value, key.modernPrivate.data(), key.modernPrivate.size())) {
                key.wipe();
                return failure("Invalid X25519 private key in " + path);
            }
            modernPrivateFound = true;
        } else if (name == kModernProtectedName) {
            // Stored unchecked; only unlockPrivateKey validates it.
            key.lockedModernPrivate.assign(value);
        } else {
            continue;  // "Version" and any other key are ignored.
        }
        // A bad group from either classic line aborts the whole load after wiping what was parsed.
        if (badGroup) {
            key.wipe();
            return failure("Invalid hexadecimal number '" + *badGroup + "' in " + path);
        }
    }
    // A classic key needs both its lines; one alone is ignored.
    key.hasClassic = privateFound && publicFound;
    // Locked means public key present, no plain private key, and protected text given; a plain
    // private key wins and the protected text is dropped below.
    const bool modernLocked = modernPublicFound && !modernPrivateFound && !key.lockedModernPrivate.empty();
    key.hasModern = modernPublicFound && modernPrivateFound;
    if (key.hasModern) {
        X25519Key derived{};
        // A private key that does not produce the stored public key is refused, so a mismatched
        // pair is never used.
        if (!x25519PublicKey(key.modernPrivate, derived) || derived != key.modernPublic) {
            key.wipe();
            return failure("The X25519 private and public keys in " + path + " do not belong together");
        }
    }
    if (!key.hasClassic && !key.hasModern && !modernLocked) {
        key.wipe();
        return failure("Could not load public/private keys in " + path);
    }
    // Set for a locked key too, so defaultKeyFileName works before unlocking.
    if (modernPublicFound) key.modernCheckWord = modernCheckWord(key.modernPublic);
    if (modernLocked) {
        // ok stays false and lockedModernPrivate is kept for unlockKey.
        result.needsPassphrase = true;
        result.message = passphraseNeededMessage(path);
        return result;
    }
    wipeString(key.lockedModernPrivate);
    result.ok = true;
    return result;
}

std::string passphraseNeededMessage(const std::string& path) {
    return "Key file " + path + " is protected by a passphrase";
}

bool unlockKey(KeyLoadResult& result, std::string_view passphrase) {
    // A loaded key needs no passphrase; a failed load that was not waiting for one cannot be
    // unlocked.
    if (result.ok) return true;
    if (!result.needsPassphrase) return false;
    KeyMaterial& key = result.key;
    switch (unlockPrivateKey(key.lockedModernPrivate, key.modernPublic, passphrase, key.modernPrivate)) {
    case UnlockResult::Ok:
        key.hasModern = true;
        wipeString(key.lockedModernPrivate);
        result.needsPassphrase = false;
        result.ok = true;
        result.message.clear();
        return true;
    case UnlockResult::WrongPassphrase:
        // needsPassphrase stays set and the locked text is kept, so the caller may try again.
        result.message = "Wrong passphrase for key file " + result.path;
        return false;
    case UnlockResult::Malformed:
        break;
    }
    // A malformed value is wiped and needsPassphrase cleared, so later calls return false at once.
    key.wipe();
    result.needsPassphrase = false;
    result.message = "Invalid protected X25519 private key in " + result.path;
    return false;
}

}  // namespace formsmith::crypto
