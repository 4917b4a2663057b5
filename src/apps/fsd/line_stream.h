// Streams a received file through the block reader into an output file.
// Memory stays bounded whatever the input: the input is read in pieces, a
// long line outside a block is written out piece by piece, and a line inside
// a block is held only up to kMaxBlockLine bytes. A saved e-mail is decoded
// on the way, in the same pieces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/block/block_reader.h"

namespace formsmith::fsd {

// The longest line fsd holds inside an encrypted block. A plain report line
// becomes two lines of its length, so this allows report lines of a million
// characters; received orders hold lines of a few dozen.
inline constexpr std::size_t kMaxBlockLine = 1u << 20;

// Buffered writer to the output file; remembers the first error.
class Output {
public:
    Output(int outFd, int inFd);
    ~Output();

    // One output line, followed by CR LF.
    void line(std::string_view text);
    // Bytes written as they are (part of a line passed through).
    void raw(std::string_view bytes);
    // Bytes that stand unchanged at `offset` of the input file (and at `data`
    // in memory): copied in the kernel when the span is large.
    void inputSpan(std::uint64_t offset, const char* data, std::size_t size);
    // Bytes of output so far, buffered ones included.
    std::uint64_t size() const { return m_size; }
    // Drops everything written from `offset` on.
    void discardFrom(std::uint64_t offset);
    bool flush();
    // Starts writing what the file holds so far to disk, without waiting.
    void startWriteback();
    // For text that is not the input's bytes (a decoded e-mail): every span
    // is written from memory.
    void copyFromMemoryOnly() { m_kernelCopy = false; }
    int error() const { return m_error; }

private:
    void write(const char* data, std::size_t size);

    int m_outFd;
    int m_inFd;
    bool m_kernelCopy = true;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_writebackFrom = 0;  // output offset the next writeback starts at
    int m_error = 0;
};

struct StreamResult {
    enum class Kind {
        Done,         // the whole input went through (the reader may still have stopped)
        ReadError,    // `error` holds the errno
        Changed,      // the file shrank, grew or was rewritten during the pass
        LineTooLong,  // line `line` inside a block is longer than kMaxBlockLine
    };
    Kind kind = Kind::Done;
    int error = 0;
    std::uint64_t line = 0;
};

// True when the regular file `inFd` starts with the header block of an
// e-mail as a mail program saves it (an .eml file or an mbox mailbox).
bool isSavedMail(int inFd);

// True when the regular file `inFd` holds `text` anywhere (read with pread,
// so the file offset stays where it is). A read error counts as holding it.
bool fileHolds(int inFd, std::string_view text);

// Reads the regular file `inFd` to its end, splitting it into lines at
// CR LF, LF or CR, and feeds them to `reader`, whose sink writes to `out`.
// With `mail` the lines are those of the message's decoded text instead of
// the file's bytes. The caller then ends the pass with reader.finish().
StreamResult streamFile(int inFd, BlockReader& reader, Output& out, bool mail = false);

}  // namespace formsmith::fsd
