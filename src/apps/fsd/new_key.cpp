// Making a key pair from the command line.
#include "apps/fsd/new_key.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/fsd/passphrase.h"
#include "core/crypto/key_file.h"
#include "core/crypto/modern_key.h"

namespace formsmith::fsd {

namespace {

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace

int newKey(const std::string& keyPath, bool modern, const std::string& passphraseFile) {
    struct stat st {};
    if (::lstat(keyPath.c_str(), &st) == 0) {
        say("Key file " + keyPath + " already exists");
        return 1;
    }
    if (!passphraseFile.empty() && !modern) {
        say("Only a modern key can be protected by a passphrase; add --modern");
        return 1;
    }
    Secret passphrase;
    if (!passphraseFile.empty()) {
        if (const std::string error = readPassphraseFile(passphraseFile, passphrase); !error.empty()) {
            say(error);
            return 1;
        }
        if (passphrase.text().empty()) {
            say("Passphrase file " + passphraseFile + " holds an empty passphrase");
            return 1;
        }
    }

    crypto::KeyMaterial key;
    const crypto::KeyWipeGuard wipeKey(key);
    std::string publicText;
    if (modern) {
        if (!crypto::makeModernKeyPair(key)) {
            say("No key pair could be made: the system's random source failed");
            return 1;
        }
        publicText = crypto::modernKeyText(key.modernPublic);
    } else {
        // Without key presses the buffer is the system's random bytes alone.
        crypto::KeyPressBuffer buffer;
        key = crypto::makeKeyPair(buffer.bytes(), crypto::KeySize::Bits1536);
        publicText = crypto::toText(key.publicKey, crypto::wordCount(key.size));
    }
    if (!crypto::saveNewKeyFile(keyPath, key, passphrase.text())) {
        const int error = errno;
        say(error == EEXIST ? "Key file " + keyPath + " already exists"
                            : "Error writing " + keyPath + ": " + std::strerror(error));
        return 1;
    }
    say(publicText);
    return 0;
}

}  // namespace formsmith::fsd
