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
#include "core/crypto/sha1.h"
#include "core/platform/file_writing.h"
#include "core/platform/platform.h"
#include "core/text/text_lines.h"

namespace formsmith::crypto {

namespace {

constexpr int kPrivateWords = 5;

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

std::optional<KeySize> publicKeySizeForName(std::string_view name) {
    for (KeySize s : kAllKeySizes) {
        if (name == publicKeyName(s)) return s;
    }
    return std::nullopt;
}

void wipeString(std::string& s) {
    if (!s.empty()) platform::secureWipe(s.data(), s.size());
    s.clear();
}

enum class ReadOutcome { Ok, OpenError, NotRegular, TooLarge };

// Reads a whole key file of at most kMaxKeyFileBytes. The open does not
// block on a FIFO, and only a regular file is read. `error` gets the errno of
// an OpenError (a folder, no permission, missing). The buffer may hold a
// private key: it is wiped on failure.
ReadOutcome readKeyFile(const std::string& path, std::string& out, int& error) {
    out.clear();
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
    if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
        ::close(fd);
        return ReadOutcome::OpenError;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::NotRegular;
    }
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
        const std::size_t room = kMaxKeyFileBytes + 1 - out.size();
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, room));
        if (got < 0) {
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
    platform::secureWipe(chunk, sizeof chunk);
    ::close(fd);
    if (outcome != ReadOutcome::Ok) wipeString(out);
    return outcome;
}

KeyLoadResult failure(std::string message) {
    KeyLoadResult result;
    result.message = std::move(message);
    return result;
}

}  // namespace

void KeyMaterial::wipe() {
    platform::secureWipe(privateKey.w.data(), sizeof privateKey.w);
    platform::secureWipe(publicKey.w.data(), sizeof publicKey.w);
    platform::secureWipe(&checkWord, sizeof checkWord);
    size = KeySize::Bits512;
}

KeyPressBuffer::~KeyPressBuffer() { platform::secureWipe(m_buffer.data(), m_buffer.size()); }

void KeyPressBuffer::start() {
    platform::osRandomBytes(m_buffer.data(), m_buffer.size());
    m_position = 1;
}

bool KeyPressBuffer::press(std::uint8_t virtualKeyLowByte, std::uint8_t tickLowByte) {
    if (m_position > kPresses) return false;
    // Positions count from 1, as the counter shown to the user does.
    m_buffer[static_cast<std::size_t>(m_position - 1)] ^= virtualKeyLowByte ^ tickLowByte;
    ++m_position;
    return true;
}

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

std::string keyFileText(const KeyMaterial& key) {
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
    word.w[0] = key.checkWord;
    return toText(word, 1) + ".fsk";
}

bool saveKeyFile(const std::string& path, const KeyMaterial& key) {
    // A temporary file beside the target, renamed over it only once complete,
    // so a full disk or a crash never leaves a half-written key file.
    std::string text = keyFileText(key);
    const bool ok = platform::replaceFile(path, S_IRUSR | S_IWUSR, [&text](int fd) {
                        return platform::writeAll(fd, text.data(), text.size());
                    }).ok();
    wipeString(text);
    return ok;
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
        return failure("Could not load public/private keys in " + path);
    case ReadOutcome::Ok:
        break;
    }
    KeyLoadResult result = loadKeyText(text, path);
    wipeString(text);
    return result;
}

KeyLoadResult loadKeyText(const std::string& text, const std::string& path) {
    KeyLoadResult result;
    bool privateFound = false;
    bool publicFound = false;
    LineSplitter lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const std::size_t eq = line.find('=');
        const std::string_view name = eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? line : line.substr(eq + 1);

        std::optional<std::string> badGroup;
        if (name == "PrivateKey") {
            badGroup = parseWordGroups(value, kPrivateWords, result.key.privateKey);
            privateFound = true;
        } else if (const auto size = publicKeySizeForName(name)) {
            const int words = wordCount(*size);
            badGroup = parseWordGroups(value, words, result.key.publicKey);
            result.key.size = *size;
            result.key.checkWord = result.key.publicKey.w[words - 1];
            publicFound = true;
        } else {
            continue;  // "Version" and any other key are ignored.
        }
        if (badGroup) {
            result.key.wipe();
            return failure("Invalid hexadecimal number '" + *badGroup + "' in " + path);
        }
    }
    if (!privateFound || !publicFound) {
        result.key.wipe();
        return failure("Could not load public/private keys in " + path);
    }
    result.ok = true;
    return result;
}

}  // namespace formsmith::crypto
