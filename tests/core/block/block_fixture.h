// Shared helpers for the block tests: fixed key pairs and a reader that
// collects its output lines.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/block/block_reader.h"
#include "core/crypto/key_file.h"

namespace formsmith::test {

inline crypto::KeyMaterial testKey(crypto::KeySize size, std::uint8_t seed = 1) {
    std::array<std::uint8_t, 20> buffer{};
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return crypto::makeKeyPair(buffer, size);
}

inline std::string publicKeyText(const crypto::KeyMaterial& key) {
    return crypto::toText(key.publicKey, crypto::wordCount(key.size));
}

struct ReadOutcome {
    bool ok = false;
    BlockReader::Status status = BlockReader::Status::Ok;
    std::string message;
    std::vector<std::string> lines;
    std::vector<std::uint64_t> unendedBlocks;
    bool unpairedLastLine = false;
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
    return outcome;
}

}  // namespace formsmith::test
