// An order report that tries the mail path hardest: non-ASCII plain lines, a
// long line of nothing but "From " (which a mailbox would quote), a plain
// line that starts with "From ", and an encrypted block holding a card number
// and a 2000-character line. The tests that mail it, save it and decrypt it
// compare with `decrypted`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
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
    EntropyPool pool;
    Report report;
    report.addLine("Bestellung von Zo\xC3\xAB \xC3\x9Cnal");
    report.addLine(fromPieces);
    report.addLine(fromLine);
    EXPECT_FALSE(report.startEncrypt(publicKeyText(key), pool).has_value());
    report.addLine("Card 4111 1111 1111 1111");
    report.addLine(longSecret);
    report.stopEncrypt();
    report.addLine("Total 24.00 \xE2\x82\xAC");
    return {report.lines(),
            {report.lines()[0], fromPieces, fromLine, "-----Start Decrypt-----", "Card 4111 1111 1111 1111", longSecret,
             "-----Stop Decrypt-----", report.lines().back()}};
}

}  // namespace formsmith::test
