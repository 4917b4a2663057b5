// fsd --new-key: makes a key pair without a display, for a server that
// decrypts orders unattended.
#pragma once

#include <string>

namespace formsmith::fsd {

// `passphraseFile` may be empty (an unprotected key). Prints the public key
// and returns the exit status.
int newKey(const std::string& keyPath, bool modern, const std::string& passphraseFile);

}  // namespace formsmith::fsd
