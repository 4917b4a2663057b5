// Loading the merchant's key file in the decryptor window: the core's key
// loader, with the reason a file cannot be used added to its message.
#pragma once

#include <QString>

#include "core/crypto/key_file.h"

namespace formsmith::decryptor {

struct LoadedKey {
    bool ok = false;
    QString message;  // empty when ok
    crypto::KeyMaterial key;
};

// Loads `path` with the core's key loader. A failure names its reason:
// "Error opening <path>: <the system's reason>" for a file that is missing,
// unreadable or not a regular file (a pipe would block the window), and
// "Could not load public/private keys in <path>: it is not a key file" (or
// "it holds no private key", "it holds no public key"). The caller wipes the key.
LoadedKey loadKeyWithReason(const QString& path);

}  // namespace formsmith::decryptor
