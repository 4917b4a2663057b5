// The block reader both decryptors use: it takes received text line by line,
// replaces each encrypted block by its plain lines and passes every other
// line through unchanged. It works on bytes and holds at most two lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/block/modern_reader.h"
#include "core/crypto/key_file.h"
#include "core/crypto/rc4.h"

namespace formsmith {

class BlockReader {
public:
    enum class Mode {
        Console,  // an incomplete data pair at the end stops the pass
        Window,   // an incomplete data pair at the end is output unchanged
    };
    enum class Status { Ok, KeyMismatch, UnexpectedEnd, BadHex };
    using Sink = std::function<void(std::string_view line)>;

    BlockReader(const crypto::KeyMaterial& key, Mode mode, Sink sink);
    ~BlockReader();

    // Takes the next input line (without its line break). Returns false once
    // the pass has stopped; further lines are ignored.
    bool feed(std::string_view line);
    // The same for a line the caller knows holds no block start marker;
    // outside a block it goes straight to the output.
    bool feedWithoutHeader(std::string_view line);
    // True while a line without a start marker would pass through unchanged:
    // the caller may then copy such lines itself and report their count.
    bool passingThrough() const { return m_state == State::Outside && m_status == Status::Ok; }
    void passedThrough(std::uint64_t lines) { m_lineNumber += lines; }
    // Input lines taken so far, counting those passed through by the caller.
    std::uint64_t linesRead() const { return m_lineNumber; }
    // Blocks whose header and ephemeral value were read.
    std::uint64_t blockCount() const { return m_blockCount; }
    // Ends the input. Returns false when the pass stopped.
    bool finish();

    Status status() const { return m_status; }
    // The message of a stop: "Public key mismatch: XXXXXXXX",
    // "Unexpected end of file during decryption." or a hexadecimal error that
    // names the input line.
    const std::string& message() const { return m_message; }

    // The input line numbers (counted from 1) of the headers of blocks that
    // had no end line: the input ended inside them, or another header
    // started a new block. A form whose script never stops encryption writes
    // such blocks; the output is complete, but the order may be cut off.
    const std::vector<std::uint64_t>& unendedBlocks() const { return m_unendedBlocks; }
    // True when the window mode passed a lone last data line through
    // unchanged at the end (the console mode stops there instead).
    bool unpairedLastLine() const { return m_unpairedLastLine; }
    // "The encrypted block that starts in line N has no end line; the order
    // may be cut off."
    static std::string unendedBlockMessage(std::uint64_t headerLine);

    // The header line numbers of modern blocks that did not open: a changed
    // digit, lost, reordered or swapped lines, no end record, or too long.
    // Nothing of such a block was output; the pass went on after it. The
    // first kMaxListedBlocks are listed, damagedBlockCount() counts them all.
    const std::vector<std::uint64_t>& damagedBlocks() const { return m_damagedBlocks; }
    std::uint64_t damagedBlockCount() const { return m_damagedBlockCount; }
    // "block at line N is damaged: not decrypted"
    static std::string damagedBlockMessage(std::uint64_t headerLine);
    static constexpr std::size_t kMaxListedBlocks = 1000;

private:
    enum class State {
        Outside, Ephemeral, InBlock, PairSecond,
        ModernEnc,     // a modern header was read; the encapsulated key follows
        ModernFirst,   // expecting the first line of a record
        ModernSecond,  // expecting the second line of a record
        ModernEnded,   // the end record opened; the stop line follows
        ModernSkip,    // the rest of a damaged block is dropped
    };
    void stop(Status status, std::string message);
    void header(std::string_view line);
    void modernHeader(std::string_view line, std::size_t markerAt);
    // True when the line was taken by the modern block being read.
    bool modernLine(std::string_view line);
    void damaged();
    void emitModernBlock();
    void readEphemeralLine(std::string_view line);
    void decryptPair(std::string_view first, std::string_view second);

    const crypto::KeyMaterial& m_key;
    Mode m_mode;
    Sink m_sink;
    State m_state = State::Outside;
    int m_ephemeralLinesLeft = 0;
    crypto::BigNum m_ephemeral;
    std::string m_pending;  // first line of a data pair
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_pendingLineNumber = 0;
    std::uint64_t m_headerLineNumber = 0;  // of the block being read
    std::uint64_t m_blockCount = 0;
    std::vector<std::uint64_t> m_unendedBlocks;
    bool m_unpairedLastLine = false;
    Status m_status = Status::Ok;
    std::string m_message;
    crypto::Rc4 m_cipher;
    ModernBlockDecoder m_modern;
    std::string m_modernPending;  // first line of a record
    std::vector<std::uint64_t> m_damagedBlocks;
    std::uint64_t m_damagedBlockCount = 0;
};

}  // namespace formsmith
