// Fuzzes the block reader on modern blocks with a fixed X25519 key, in
// Console and Window mode, and checks that damage is never decrypted: the
// input's lines sealed by the report writer read back exactly, and the same
// block with one digit changed, cut or two lines swapped (as the input picks)
// is reported damaged with none of its lines in the output.
#include <algorithm>

#include "core/block/block_reader.h"
#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "core/crypto/modern_key.h"
#include "fuzz_key.h"
#include "fuzz_support.h"

using namespace formsmith;

namespace {

constexpr std::size_t kMaxSealedLines = 32;

struct Outcome {
    bool finished = false;
    std::vector<std::string> lines;
    std::vector<std::uint64_t> damaged;
};

Outcome readAll(const std::vector<std::string>& lines, BlockReader::Mode mode) {
    Outcome outcome;
    BlockReader reader(fuzz::modernFuzzKey(), mode, [&outcome](std::string_view line) {
        if (outcome.lines.size() < 4096) outcome.lines.emplace_back(line);
    });
    for (const std::string& line : lines) {
        if (!reader.feed(line)) break;
    }
    outcome.finished = reader.finish();
    if (outcome.finished != (reader.status() == BlockReader::Status::Ok)) fuzz::mismatch("finish and status disagree");
    if (!outcome.finished && reader.message().empty()) fuzz::mismatch("stopped without a message");
    if (reader.damagedBlockCount() < reader.damagedBlocks().size()) fuzz::mismatch("damaged count too small");
    outcome.damaged = reader.damagedBlocks();
    return outcome;
}

// The lines of the input as plain report lines: no line breaks, no markers.
std::vector<std::string> plainLines(const std::vector<std::string_view>& lines) {
    std::vector<std::string> plain;
    for (std::string_view line : lines) {
        if (plain.size() == kMaxSealedLines) break;
        if (line.find(kStartEncryptMarker) != std::string_view::npos) continue;
        plain.emplace_back(line);
    }
    return plain;
}

void checkSealed(const std::vector<std::string>& plain, std::uint32_t pick) {
    static EntropyPool pool;
    Report report;
    report.addLine("before");
    if (auto fault = report.startEncrypt(crypto::modernKeyText(fuzz::modernFuzzKey().modernPublic), pool)) {
        fuzz::mismatch("startEncrypt failed", *fault);
    }
    for (const auto& line : plain) report.addLine(line);
    report.stopEncrypt();
    report.addLine("after");
    std::vector<std::string> block = report.lines();

    std::vector<std::string> expected = {"before", std::string(kStartDecryptLine)};
    expected.insert(expected.end(), plain.begin(), plain.end());
    expected.emplace_back(kStopDecryptLine);
    expected.emplace_back("after");
    for (const auto mode : {BlockReader::Mode::Console, BlockReader::Mode::Window}) {
        const Outcome read = readAll(block, mode);
        if (!read.finished || !read.damaged.empty() || read.lines != expected) {
            fuzz::mismatch("a sealed block does not read back", report.text());
        }
    }

    // Lines 2 (enc) to the last record line (before the stop line) carry digits.
    const std::size_t first = 2;
    const std::size_t last = block.size() - 3;
    const std::size_t span = last - first + 1;
    switch (pick % 3) {
    case 0: {  // one digit changed
        std::string& line = block[first + (pick >> 2) % span];
        char& digit = line[(pick >> 12) % line.size()];
        digit = "0123456789ABCDEF"[(crypto::hexDigitValue(digit) + 1 + (pick >> 24) % 15) % 16];
        break;
    }
    case 1:  // cut: lines from a point on lost, up to the stop line
        block.erase(block.begin() + static_cast<long>(first + (pick >> 2) % span), block.end() - 2);
        break;
    default: {  // two lines swapped
        const std::size_t a = first + (pick >> 2) % span;
        const std::size_t b = first + (pick >> 12) % span;
        if (a == b) return;
        std::swap(block[a], block[b]);
        break;
    }
    }
    for (const auto mode : {BlockReader::Mode::Console, BlockReader::Mode::Window}) {
        const Outcome read = readAll(block, mode);
        if (!read.finished || read.damaged != std::vector<std::uint64_t>{2} ||
            read.lines != std::vector<std::string>{"before", "after"}) {
            fuzz::mismatch("a damaged block was not reported or was output", report.text());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::vector<std::string_view> views = fuzz::splitLines(text);
    const std::vector<std::string> lines(views.begin(), views.end());
    readAll(lines, BlockReader::Mode::Console);
    readAll(lines, BlockReader::Mode::Window);
    std::uint32_t pick = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i) pick = pick << 8 | data[i];
    checkSealed(plainLines(views), pick);
    return 0;
}
