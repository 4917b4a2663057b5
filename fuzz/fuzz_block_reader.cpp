// Fuzzes the block reader with a fixed 512-bit key in Console and Window
// mode, and checks that the report writer's blocks for the input's lines read
// back to exactly those lines under a key made from the input: its last byte
// picks the size, its first twenty bytes are the key-press buffer.
#include "core/block/block_reader.h"
#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "fuzz_key.h"
#include "fuzz_support.h"

using namespace formsmith;

namespace {

constexpr std::size_t kMaxRoundTripLines = 64;

void readAll(const std::vector<std::string_view>& lines, BlockReader::Mode mode) {
    std::size_t out = 0;
    BlockReader reader(fuzz::fuzzKey(), mode, [&out](std::string_view line) { out += line.size() + 1; });
    bool going = true;
    for (std::string_view line : lines) {
        // Both entries the decryptors use; feedWithoutHeader only where its
        // caller's promise holds (no start marker in the line).
        const bool markerFree = line.find(kStartEncryptMarker) == std::string_view::npos;
        going = markerFree && (line.size() & 1) ? reader.feedWithoutHeader(line) : reader.feed(line);
        if (!going && reader.status() == BlockReader::Status::Ok) fuzz::mismatch("feed stopped without a status");
        if (reader.status() != BlockReader::Status::Ok) break;
    }
    const bool finished = reader.finish();
    if (finished != (reader.status() == BlockReader::Status::Ok)) fuzz::mismatch("finish and status disagree");
    if (!finished && reader.message().empty()) fuzz::mismatch("stopped without a message");
    if (finished && !reader.message().empty()) fuzz::mismatch("message without a stop", reader.message());
}

crypto::KeyMaterial keyFor(std::string_view input) {
    std::array<std::uint8_t, 20> buffer{};
    for (std::size_t i = 0; i < buffer.size() && i < input.size(); ++i) buffer[i] = static_cast<std::uint8_t>(input[i]);
    const std::size_t sizeIndex =
        input.empty() ? 0 : static_cast<std::uint8_t>(input.back()) % crypto::kAllKeySizes.size();
    return crypto::makeKeyPair(buffer, crypto::kAllKeySizes[sizeIndex]);
}

void roundTrip(const std::vector<std::string_view>& lines, const crypto::KeyMaterial& key) {
    static EntropyPool pool;
    Report report;
    std::vector<std::string> expected;
    const std::size_t count = std::min(lines.size(), kMaxRoundTripLines);
    const std::size_t outside = count / 2;
    // Lines before the block pass through as they are, unless they would
    // themselves open a block.
    for (std::size_t i = 0; i < outside; ++i) {
        if (lines[i].find(kStartEncryptMarker) != std::string_view::npos) continue;
        report.addLine(lines[i]);
        expected.emplace_back(lines[i]);
    }
    const std::string publicKey = crypto::toText(key.publicKey, crypto::wordCount(key.size));
    if (auto fault = report.startEncrypt(publicKey, pool)) fuzz::mismatch("startEncrypt failed", *fault);
    expected.emplace_back(kStartDecryptLine);
    for (std::size_t i = outside; i < count; ++i) {
        report.addLine(lines[i]);
        expected.emplace_back(lines[i]);
    }
    report.stopEncrypt();
    expected.emplace_back(kStopDecryptLine);

    for (const auto mode : {BlockReader::Mode::Console, BlockReader::Mode::Window}) {
        std::vector<std::string> got;
        BlockReader reader(key, mode, [&got](std::string_view line) { got.emplace_back(line); });
        for (const std::string& line : report.lines()) reader.feed(line);
        if (!reader.finish()) fuzz::mismatch("written block does not decrypt", reader.message() + "\n" + report.text());
        if (got != expected) fuzz::mismatch("decrypted lines differ from the written ones", report.text());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::vector<std::string_view> lines = fuzz::splitLines(text);
    readAll(lines, BlockReader::Mode::Console);
    readAll(lines, BlockReader::Mode::Window);
    crypto::KeyMaterial key = keyFor(text);
    roundTrip(lines, key);
    key.wipe();
    return 0;
}
