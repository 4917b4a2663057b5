// Loading the merchant's key file in the decryptor window: the core's key
// loader, with the reason a file cannot be used added to its message.
#pragma once

#include <QString>

class QWidget;

#include "core/crypto/key_file.h"

namespace formsmith::decryptor {

struct LoadedKey {
    bool ok = false;
    QString message;  // empty when ok
    // The key file protects its private key by a passphrase: unlockKey()
    // completes the load.
    bool needsPassphrase = false;
    QString path;
    crypto::KeyMaterial key;
};

// Loads `path` with the core's key loader. A failure names its reason:
// "Error opening <path>: <the system's reason>" for a file that is missing,
// unreadable or not a regular file (a pipe would block the window), and
// "Could not load public/private keys in <path>: it is not a key file" (or
// "it holds no private key", "it holds no public key"). The caller wipes the key.
LoadedKey loadKeyWithReason(const QString& path);

// Asks for the passphrase of a protected key in a password dialog (object
// name "PassphraseDialog") and opens the key. True when it opened. False when
// the merchant cancelled (message empty) or the passphrase was wrong
// (message "Wrong passphrase for key file " + path).
bool unlockKey(LoadedKey& loaded, QWidget* parent);

}  // namespace formsmith::decryptor
