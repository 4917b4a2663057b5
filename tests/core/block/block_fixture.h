// Shared helpers for the block tests: fixed key pairs and a reader that
// collects its output lines.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/block/block_reader.h"
#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/key_file.h"

namespace formsmith::test {

inline crypto::KeyMaterial testKey(crypto::KeySize size, std::uint8_t seed = 1) {
    std::array<std::uint8_t, 20> buffer{};
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return crypto::makeKeyPair(buffer, size);
}

// The first test key of `size` whose check word holds a hexadecimal letter,
// so that its header reads differently in lower case.
inline crypto::KeyMaterial testKeyWithLetterInCheckWord(crypto::KeySize size) {
    for (std::uint8_t seed = 1;; ++seed) {
        crypto::KeyMaterial key = testKey(size, seed);
        const std::string word = crypto::toText(key.publicKey, crypto::wordCount(key.size)).substr(0, 8);
        if (word.find_first_of("ABCDEF") != std::string::npos) return key;
    }
}

inline std::string publicKeyText(const crypto::KeyMaterial& key) {
    return crypto::toText(key.publicKey, crypto::wordCount(key.size));
}

// One part of an order written by the runtime's report: plain lines where
// `key` is empty, otherwise one block for that public key (classic or modern
// text) holding `lines`.
struct OrderPart {
    std::string key;
    std::vector<std::string> lines;
};

inline std::vector<std::string> writtenOrder(const std::vector<OrderPart>& order) {
    EntropyPool pool;
    Report report;
    for (const auto& [key, lines] : order) {
        if (!key.empty()) {
            EXPECT_FALSE(report.startEncrypt(key, pool).has_value());
        }
        for (const std::string& line : lines) report.addLine(line);
        if (!key.empty()) report.stopEncrypt();
    }
    return report.lines();
}

struct ReadOutcome {
    bool ok = false;
    BlockReader::Status status = BlockReader::Status::Ok;
    std::string message;
    std::vector<std::string> lines;
    std::vector<std::uint64_t> unendedBlocks;
    bool unpairedLastLine = false;
    std::uint64_t blockCount = 0;
    std::uint64_t linesRead = 0;
    std::vector<std::uint64_t> damagedBlocks;
};

inline ReadOutcome readBlocks(const crypto::KeyMaterial& key, const std::vector<std::string>& input,
                              BlockReader::Mode mode = BlockReader::Mode::Console) {
    ReadOutcome outcome;
    BlockReader reader(key, mode, [&](std::string_view line) { outcome.lines.emplace_back(line); });
    for (const auto& line : input) {
        if (!reader.feed(line)) break;
    }
    outcome.ok = reader.finish();
    outcome.status = reader.status();
    outcome.message = reader.message();
    outcome.unendedBlocks = reader.unendedBlocks();
    outcome.unpairedLastLine = reader.unpairedLastLine();
    outcome.blockCount = reader.blockCount();
    outcome.linesRead = reader.linesRead();
    outcome.damagedBlocks = reader.damagedBlocks();
    return outcome;
}

}  // namespace formsmith::test
