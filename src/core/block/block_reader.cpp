// The block reader: finds encrypted blocks in received text and replaces each
// by its plain lines; everything else passes through byte for byte.
#include "core/block/block_reader.h"

#include "core/block/modern_block.h"
#include "core/block/report.h"
#include "core/crypto/dh.h"
#include "core/platform/platform.h"

namespace formsmith {

namespace {

constexpr std::string_view kUnexpectedEnd = "Unexpected end of file during decryption.";

// Removes leading and trailing blanks and control characters, as mail
// programs add them around quoted lines.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

std::string badHexMessage(std::string_view group, std::uint64_t lineNumber) {
    return "Invalid hexadecimal number '" + std::string(group) + "' in line " + std::to_string(lineNumber);
}

}  // namespace

BlockReader::BlockReader(const crypto::KeyMaterial& key, Mode mode, Sink sink)
    : m_key(key), m_mode(mode), m_sink(std::move(sink)) {
    if (m_key.hasModern) m_modern.loadKey(m_key.modernPrivate);
}

BlockReader::~BlockReader() {
    platform::secureWipe(m_pending.data(), m_pending.size());
    platform::secureWipe(m_modernPending.data(), m_modernPending.size());
}

void BlockReader::stop(Status status, std::string message) {
    m_status = status;
    m_message = std::move(message);
    m_cipher.wipe();
    m_modern.wipe();
}

std::string BlockReader::damagedBlockMessage(std::uint64_t headerLine) {
    return "block at line " + std::to_string(headerLine) + " is damaged: not decrypted";
}

void BlockReader::damaged() {
    if (m_damagedBlocks.size() < kMaxListedBlocks) m_damagedBlocks.push_back(m_headerLineNumber);
    ++m_damagedBlockCount;
    m_modern.wipe();
    platform::secureWipe(m_modernPending.data(), m_modernPending.size());
    m_modernPending.clear();
    m_state = State::ModernSkip;
}

void BlockReader::emitModernBlock() {
    m_sink(kStartDecryptLine);
    for (const auto& line : m_modern.lines()) m_sink(line);
    m_sink(kStopDecryptLine);
    m_modern.wipe();
    m_state = State::Outside;
}

bool BlockReader::modernLine(std::string_view line) {
    const std::string_view t = trimmed(line);
    const bool stopLine = line.find(kStopEncryptLine) != std::string_view::npos;
    if (m_state == State::ModernSkip) {
        if (stopLine) {
            m_state = State::Outside;
            return true;
        }
        if (isHexLine(t)) return true;
        m_state = State::Outside;  // a line that is no part of a block ends it
        return false;
    }
    if (m_state == State::ModernEnded) {
        if (stopLine) {
            emitModernBlock();
            return true;
        }
        // The end record proves the block whole, even without its stop line.
        emitModernBlock();
        return false;
    }
    if (t.empty() && !stopLine) return true;  // blank lines a mail program added
    if (!isHexLine(t)) {
        // The stop line, a new header or any other text before the end
        // record: the block is incomplete. Only its stop line is its own.
        damaged();
        m_state = State::Outside;
        return stopLine;
    }
    ModernBlockDecoder::Step step = ModernBlockDecoder::Step::More;
    switch (m_state) {
    case State::ModernEnc:
        step = m_modern.begin(modernHeaderLine(m_key.modernCheckWord), t);
        m_state = State::ModernFirst;
        break;
    case State::ModernFirst:
        m_modernPending.assign(t);
        m_state = State::ModernSecond;
        break;
    case State::ModernSecond:
        step = m_modern.record(m_modernPending, t);
        platform::secureWipe(m_modernPending.data(), m_modernPending.size());
        m_modernPending.clear();
        m_state = State::ModernFirst;
        break;
    default:
        break;
    }
    if (step == ModernBlockDecoder::Step::Damaged) damaged();
    if (step == ModernBlockDecoder::Step::Ended) m_state = State::ModernEnded;
    return true;
}

void BlockReader::modernHeader(std::string_view line, std::size_t markerAt) {
    const std::string_view found = line.substr(markerAt + kModernStartMarker.size(), 8);
    std::uint32_t checkWord = 0;
    const bool valid = found.size() == 8 && crypto::parseHexWord(found, checkWord);
    if (!m_key.hasModern || !valid || checkWord != m_key.modernCheckWord) {
        stop(Status::KeyMismatch, "Public key mismatch: " + std::string(found));
        return;
    }
    m_headerLineNumber = m_lineNumber;
    ++m_blockCount;
    m_state = State::ModernEnc;
}

bool BlockReader::feed(std::string_view line) {
    if (m_status != Status::Ok) return false;
    ++m_lineNumber;

    switch (m_state) {
    case State::Ephemeral:
        readEphemeralLine(trimmed(line));
        return m_status == Status::Ok;
    case State::PairSecond:
        m_state = State::InBlock;
        decryptPair(m_pending, line);
        m_pending.clear();
        return m_status == Status::Ok;
    case State::ModernEnc:
    case State::ModernFirst:
    case State::ModernSecond:
    case State::ModernEnded:
    case State::ModernSkip:
        if (modernLine(line)) return m_status == Status::Ok;
        break;
    case State::Outside:
    case State::InBlock:
        break;
    }

    if (const auto at = line.find(kModernStartMarker); at != std::string_view::npos) {
        if (m_state == State::InBlock) m_unendedBlocks.push_back(m_headerLineNumber);
        modernHeader(line, at);
    } else if (line.find(kStartEncryptMarker) != std::string_view::npos) {
        if (m_state == State::InBlock) m_unendedBlocks.push_back(m_headerLineNumber);
        header(line);
    } else if (m_state == State::InBlock && line.find(kStopEncryptLine) != std::string_view::npos) {
        m_state = State::Outside;
        m_cipher.wipe();
        m_sink(kStopDecryptLine);
    } else if (m_state == State::InBlock) {
        m_pending.assign(line);
        m_pendingLineNumber = m_lineNumber;
        m_state = State::PairSecond;
    } else {
        m_sink(line);
    }
    return m_status == Status::Ok;
}

bool BlockReader::feedWithoutHeader(std::string_view line) {
    if (m_state != State::Outside || m_status != Status::Ok) return feed(line);
    ++m_lineNumber;
    m_sink(line);
    return true;
}

void BlockReader::header(std::string_view line) {
    const std::size_t at = line.find(kStartEncryptMarker) + kStartEncryptMarker.size();
    const std::string_view found = line.substr(at, 8);
    std::uint32_t checkWord = 0;
    bool valid = !found.empty();
    for (char c : found) {
        const int v = crypto::hexDigitValue(c);
        if (v < 0) {
            valid = false;
            break;
        }
        checkWord = checkWord << 4 | static_cast<std::uint32_t>(v);
    }
    if (!valid) {
        stop(Status::BadHex, badHexMessage(found, m_lineNumber));
        return;
    }
    if (!m_key.hasClassic || checkWord != m_key.checkWord) {
        stop(Status::KeyMismatch, "Public key mismatch: " + std::string(found));
        return;
    }
    m_ephemeral = {};
    m_headerLineNumber = m_lineNumber;
    m_ephemeralLinesLeft = crypto::wordCount(m_key.size) / 8;
    m_state = State::Ephemeral;
}

void BlockReader::readEphemeralLine(std::string_view line) {
    // Line k (0 = first) carries words n-1-8k down to n-8-8k, most significant first.
    crypto::BigNum groups;
    if (auto bad = crypto::parseWordGroups(line, 8, groups)) {
        stop(Status::BadHex, badHexMessage(*bad, m_lineNumber));
        return;
    }
    const int words = crypto::wordCount(m_key.size);
    const int lineIndex = words / 8 - m_ephemeralLinesLeft;
    const int low = words - 8 - 8 * lineIndex;
    for (int j = 0; j < 8; ++j) {
        m_ephemeral.w[static_cast<std::size_t>(low + j)] = groups.w[static_cast<std::size_t>(j)];
    }
    if (--m_ephemeralLinesLeft > 0) return;

    crypto::SessionKey sessionKey = crypto::sharedKey(m_key.privateKey, m_ephemeral, m_key.size);
    m_cipher.setKey(sessionKey.data(), static_cast<std::size_t>(crypto::sessionKeyLength(m_key.size)));
    platform::secureWipe(sessionKey.data(), sessionKey.size());
    m_state = State::InBlock;
    ++m_blockCount;
    m_sink(kStartDecryptLine);
}

void BlockReader::decryptPair(std::string_view first, std::string_view second) {
    const std::string_view a = trimmed(first);
    const std::string_view b = trimmed(second);
    const std::size_t total = a.size() + b.size();
    std::string plain;
    plain.reserve(total / 2);
    auto digitAt = [&](std::size_t i) { return i < a.size() ? a[i] : b[i - a.size()]; };
    for (std::size_t i = 0; i + 1 < total; i += 2) {
        const int hi = crypto::hexDigitValue(digitAt(i));
        const int lo = crypto::hexDigitValue(digitAt(i + 1));
        if (hi < 0 || lo < 0) {
            const bool inFirst = (hi < 0 ? i : i + 1) < a.size();
            const std::string group{digitAt(i), digitAt(i + 1)};
            platform::secureWipe(plain.data(), plain.size());
            stop(Status::BadHex, badHexMessage(group, inFirst ? m_pendingLineNumber : m_lineNumber));
            return;
        }
        plain.push_back(static_cast<char>(static_cast<std::uint8_t>(hi << 4 | lo) ^ m_cipher.next()));
    }
    m_sink(plain);
    platform::secureWipe(plain.data(), plain.size());
}

std::string BlockReader::unendedBlockMessage(std::uint64_t headerLine) {
    return "The encrypted block that starts in line " + std::to_string(headerLine) +
           " has no end line; the order may be cut off.";
}

bool BlockReader::finish() {
    if (m_status != Status::Ok) return false;
    switch (m_state) {
    case State::ModernEnded:
        emitModernBlock();
        break;
    case State::ModernEnc:
    case State::ModernFirst:
    case State::ModernSecond:
        damaged();
        m_state = State::Outside;
        break;
    case State::ModernSkip:
        m_state = State::Outside;
        break;
    default:
        break;
    }
    if (m_state == State::Ephemeral) {
        stop(Status::UnexpectedEnd, std::string(kUnexpectedEnd));
    } else if (m_state == State::PairSecond) {
        if (m_mode == Mode::Console) {
            stop(Status::UnexpectedEnd, std::string(kUnexpectedEnd));
        } else {
            m_sink(m_pending);
            m_pending.clear();
            m_state = State::InBlock;
            m_unpairedLastLine = true;
        }
    }
    if (m_status == Status::Ok && m_state == State::InBlock) {
        m_unendedBlocks.push_back(m_headerLineNumber);
        m_state = State::Outside;
    }
    m_cipher.wipe();
    return m_status == Status::Ok;
}

}  // namespace formsmith
