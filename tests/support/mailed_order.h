// An order report that tries the mail path hardest: non-ASCII plain lines, a
// long line of nothing but "From " (which a mailbox would quote), a plain
// line that starts with "From ", and an encrypted block holding a card number
// and a 2000-character line. The tests that mail it, save it and decrypt it
// compare with `decrypted`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/block/block_fixture.h"

namespace formsmith::test {

struct MailedOrder {
    std::vector<std::string> report;     // the lines the order form sends
    std::vector<std::string> decrypted;  // what a decryptor gives for them
};

inline MailedOrder mailedOrder(const crypto::KeyMaterial& key) {
    std::string fromPieces;
    while (fromPieces.size() < 2000) fromPieces += "From ";
    std::string longSecret;
    for (int i = 0; i < 2000; ++i) longSecret += static_cast<char>('0' + i % 10);
    const std::string fromLine = "From the Larkmoor form: 2 \xC3\x97 Widget \xC3\xA0 12 \xE2\x82\xAC";
    const std::string first = "Bestellung von Zo\xC3\xAB \xC3\x9Cnal";
    const std::string total = "Total 24.00 \xE2\x82\xAC";
    return {writtenOrder({{"", {first, fromPieces, fromLine}},
                          {publicKeyText(key), {"Card 4111 1111 1111 1111", longSecret}},
                          {"", {total}}}),
            {first, fromPieces, fromLine, "-----Start Decrypt-----", "Card 4111 1111 1111 1111", longSecret,
             "-----Stop Decrypt-----", total}};
}

}  // namespace formsmith::test
