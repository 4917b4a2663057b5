// Key pairs: the key-press buffer, key-pair generation, the key file text,
// saving it owner-only, and the loader both decryptors use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/crypto/bignum.h"
#include "core/crypto/hpke.h"

namespace formsmith::crypto {

// A key file holds a classic pair, a modern (X25519) pair, or both.
struct KeyMaterial {
    bool hasClassic = true;
    BigNum privateKey;  // 160 bits, words 0..4
    BigNum publicKey;   // wordCount(size) words
    KeySize size = KeySize::Bits512;
    std::uint32_t checkWord = 0;  // most significant word of publicKey

    bool hasModern = false;
    X25519Key modernPrivate{};
    X25519Key modernPublic{};
    std::uint32_t modernCheckWord = 0;  // the first 32 bits of modernPublic
    // The "PrivateKeyX25519Protected" value while the passphrase is not given.
    std::string lockedModernPrivate;

    void wipe();
};

// Wipes a key when the scope that holds it ends, whichever way it is left.
class KeyWipeGuard {
public:
    explicit KeyWipeGuard(KeyMaterial& key) : m_key(key) {}
    ~KeyWipeGuard() { m_key.wipe(); }
    KeyWipeGuard(const KeyWipeGuard&) = delete;
    KeyWipeGuard& operator=(const KeyWipeGuard&) = delete;

private:
    KeyMaterial& m_key;
};

// The 20-byte buffer that key presses mix into. start() refills it from the
// OS CSPRNG; each of the first 20 presses mixes the key code and tick.
class KeyPressBuffer {
public:
    static constexpr int kPresses = 20;
    KeyPressBuffer() { start(); }
    ~KeyPressBuffer();

    void start();
    // Returns false (and changes nothing) once 20 presses were taken.
    bool press(std::uint8_t virtualKeyLowByte, std::uint8_t tickLowByte);
    int pressesLeft() const { return kPresses + 1 - m_position; }  // 20 .. 0
    bool complete() const { return m_position > kPresses; }
    const std::array<std::uint8_t, 20>& bytes() const { return m_buffer; }

private:
    std::array<std::uint8_t, 20> m_buffer{};
    int m_position = 1;  // 1..21
};

// x = SHA-1(buffer) in number form; X = 2^x mod p.
KeyMaterial makeKeyPair(const std::array<std::uint8_t, 20>& buffer, KeySize size);

// A fresh X25519 pair from the system's random source: hasClassic false,
// hasModern true. False when the random source or OpenSSL fails.
bool makeModernKeyPair(KeyMaterial& key);

// "Version=FS12", "PrivateKey=...", "PublicKey[bits]=..." each ended by CR LF;
// for a modern key "Version=FS20", "PublicKeyX25519=..." and either
// "PrivateKeyX25519=..." or, with a passphrase, "PrivateKeyX25519Protected=...".
// Empty only when protecting fails (no random source).
std::string keyFileText(const KeyMaterial& key, std::string_view passphrase = {});
// The check word as 8 hex digits plus ".fsk".
std::string defaultKeyFileName(const KeyMaterial& key);

// Writes the key file through a temporary file and a rename, mode 0600.
// On failure returns false and leaves any existing file untouched.
bool saveKeyFile(const std::string& path, const KeyMaterial& key, std::string_view passphrase = {});
// The same, but an existing entry named `path` is kept (the save fails with
// errno EEXIST).
bool saveNewKeyFile(const std::string& path, const KeyMaterial& key, std::string_view passphrase = {});

struct KeyLoadResult {
    bool ok = false;
    std::string message;  // empty when ok
    int systemError = 0;  // the errno behind an "Error opening" message
    // The file holds a passphrase-protected private key: ok is false, the
    // message says so, and unlockKey() completes the load.
    bool needsPassphrase = false;
    std::string path;
    KeyMaterial key;
};

// Key files are a few hundred bytes; anything larger is not a key file.
inline constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

// The decryptors' key loader. Messages: "Error opening " + path (a folder,
// no permission, a read error; systemError says why), "Key file " + path +
// " is not a regular file" (a FIFO, device or socket: refused without
// reading, so it never blocks), "Could not load public/private keys in " +
// path (also for a file larger than kMaxKeyFileBytes), or a hexadecimal error.
KeyLoadResult loadKeyFile(const std::string& path);
// The same over the text of a file already read (`path` only names it in messages).
KeyLoadResult loadKeyText(const std::string& text, const std::string& path);

// Completes the load of a protected key. On success ok is true and the
// message empty; a wrong passphrase (an empty one too) leaves the result
// locked with the message "Wrong passphrase for key file " + path.
bool unlockKey(KeyLoadResult& result, std::string_view passphrase);

// The message of a key file that holds a protected key.
std::string passphraseNeededMessage(const std::string& path);

}  // namespace formsmith::crypto
