// Where fsd gets a key file's passphrase: a file named on the command line
// (for scripts), or the terminal with echo off. Passphrases are wiped after
// use and never printed.
#pragma once

#include <string>

namespace formsmith::fsd {

// A string wiped when it goes.
class Secret {
public:
    Secret() = default;
    ~Secret();
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    std::string& text() { return m_text; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// The passphrase is the file's first line without its line end. Returns an
// empty string on success, else the message to print.
std::string readPassphraseFile(const std::string& path, Secret& out);

// Asks on the controlling terminal, without echo. False when the process
// has no terminal.
bool askPassphrase(const std::string& prompt, Secret& out);

}  // namespace formsmith::fsd
