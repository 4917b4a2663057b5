// Line splitting and output for fsd.
//
// Orders are mostly text outside blocks. A line that ends in CR LF and lies
// outside a block leaves fsd exactly as it came, so consecutive such lines are
// gathered into one span of the input and written by copy_file_range; only
// lines that change (other line ends, block lines) go through the reader.
// The input is read with read(), never mapped: a file that shrinks under us
// then ends early, which the size check turns into an error, instead of
// faulting on a page that no longer exists.
#include "apps/fsd/line_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cerrno>
#include <cstring>

#include "core/block/report.h"
#include "core/mail/received_mail.h"
#include "core/platform/file_writing.h"

namespace formsmith::fsd {

namespace {

constexpr std::size_t kReadSize = 2u << 20;          // one read() of the input
constexpr std::size_t kBufferSize = 1 << 18;         // output buffer
constexpr std::size_t kKernelCopyMinimum = 1 << 14;  // smaller spans are cheaper to copy here
constexpr std::uint64_t kWritebackEvery = 8u << 20;  // input bytes between writeback starts
constexpr std::size_t kMarkerSize = kStartEncryptMarker.size();
constexpr std::size_t kCheckWordDigits = 8;

// Finds line breaks (CR or LF) in a chunk. Each memchr result is kept until
// the scan passes it, so every byte is searched at most once per character.
class LineBreakFinder {
public:
    explicit LineBreakFinder(std::string_view chunk)
        : m_chunk(chunk), m_nextLf(find('\n', 0)), m_nextCr(find('\r', 0)) {}

    std::size_t next(std::size_t from) {
        if (m_nextLf < from) m_nextLf = find('\n', from);
        if (m_nextCr < from) m_nextCr = find('\r', from);
        return std::min(m_nextLf, m_nextCr);
    }

private:
    std::size_t find(char c, std::size_t from) const {
        const void* hit = std::memchr(m_chunk.data() + from, c, m_chunk.size() - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - m_chunk.data()) : std::string_view::npos;
    }

    std::string_view m_chunk;
    std::size_t m_nextLf;
    std::size_t m_nextCr;
};

// The next block start marker in the chunk at or after `from`, or npos.
// Hyphens are rare in orders, so memchr for one beats a general substring search.
std::size_t findMarker(std::string_view chunk, std::size_t from) {
    const std::size_t size = kStartEncryptMarker.size();
    while (from + size <= chunk.size()) {
        const void* hit = std::memchr(chunk.data() + from, '-', chunk.size() - size + 1 - from);
        if (!hit) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data());
        if (std::memcmp(chunk.data() + at, kStartEncryptMarker.data(), size) == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

struct CrLfRun {
    std::size_t end = 0;      // just after the last LF of the run
    std::uint64_t lines = 0;  // complete CR LF lines in it
};

// The longest run of complete CR LF lines from `from`, within [from, limit),
// with no lone CR or LF in it. Sixteen bytes a step: a block is clean when its
// LFs are exactly its CRs moved one place on.
CrLfRun scanCrLfLines(std::string_view chunk, std::size_t from, std::size_t limit) {
    CrLfRun run{from, 0};
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    unsigned carry = 0;  // the previous block ended in a CR
    for (std::size_t at = from; at + 16 <= limit; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.data() + at));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (lfs != (((crs << 1) | carry) & 0xFFFFu)) break;
        if (lfs != 0) {
            run.end = at + static_cast<std::size_t>(32 - __builtin_clz(lfs));
            run.lines += static_cast<std::uint64_t>(__builtin_popcount(lfs));
        }
        carry = crs >> 15;
    }
#else
    (void)chunk;
    (void)limit;
#endif
    return run;
}

// Splits consecutive chunks of the input into lines. A line may span chunks,
// and so may a CR LF pair. A line that spans chunks is held in memory only
// inside a block (up to kMaxBlockLine); outside a block it is written out as
// it comes, and if a start marker turns up in it, what was written of it is
// dropped again and the reader gets the marker with the check word after it,
// all the reader looks at in a header line.
class LineSplitter {
public:
    LineSplitter(BlockReader& reader, Output& out) : m_reader(reader), m_out(out) {}

    // `offset` is the chunk's position in the input file. Returns false once
    // the pass has stopped (the reader stopped, or a line is too long).
    bool chunk(std::string_view chunk, std::uint64_t offset);
    // Ends a last line that has no line break.
    bool finish() { return m_partial == Partial::None || endPartial(); }
    // The input line that was too long for a block, or 0.
    std::uint64_t tooLongLine() const { return m_tooLongLine; }

private:
    // What is done with a line that did not end in its chunk.
    enum class Partial {
        None,
        Held,      // inside a block: gathered in m_carry
        Streamed,  // outside a block: written out; m_tail keeps its last bytes
                   // to find a marker split between two chunks
        Header,    // outside a block, with a start marker: m_carry holds the
                   // marker and up to 8 characters after it; the rest is dropped
    };

    bool feedLine(std::string_view line, bool headerFree) {
        flushSpan();
        if (!m_reader.passingThrough() && line.size() > kMaxBlockLine) return tooLong();
        return headerFree ? m_reader.feedWithoutHeader(line) : m_reader.feed(line);
    }
    void flushSpan() {
        if (m_spanLines == 0) return;
        m_out.inputSpan(m_chunkOffset + m_spanStart, m_chunk.data() + m_spanStart, m_spanEnd - m_spanStart);
        m_reader.passedThrough(m_spanLines);
        m_spanLines = 0;
    }
    bool tooLong() {
        m_tooLongLine = m_reader.linesRead() + 1;
        return false;
    }
    std::size_t afterBreak(std::string_view chunk, std::size_t end) {
        if (chunk[end] == '\n') return end + 1;
        if (end + 1 < chunk.size()) return chunk[end + 1] == '\n' ? end + 2 : end + 1;
        m_afterCr = true;  // an LF at the start of the next chunk belongs to this CR
        return end + 1;
    }
    bool beginPartial(std::string_view piece, std::size_t markerAt);
    bool continuePartial(std::string_view piece, bool lineEnds);
    void startHeader(std::string_view afterMarker) {
        m_partial = Partial::Header;
        m_carry.assign(kStartEncryptMarker);
        addToHeader(afterMarker);
    }
    void addToHeader(std::string_view bytes) {
        const std::size_t room = kMarkerSize + kCheckWordDigits - m_carry.size();
        m_carry.append(bytes.substr(0, room));
    }
    void keepTail(std::string_view piece) {
        constexpr std::size_t keep = kMarkerSize - 1;
        if (piece.size() >= keep) {
            m_tail.assign(piece.substr(piece.size() - keep));
        } else {
            m_tail.append(piece);
            if (m_tail.size() > keep) m_tail.erase(0, m_tail.size() - keep);
        }
    }
    bool endPartial();
    // Input bytes of the current chunk that leave unchanged.
    void writeUnchanged(std::string_view piece) {
        m_out.inputSpan(m_chunkOffset + static_cast<std::uint64_t>(piece.data() - m_chunk.data()), piece.data(),
                        piece.size());
    }

    BlockReader& m_reader;
    Output& m_out;
    Partial m_partial = Partial::None;
    std::string m_carry;
    std::string m_tail;
    std::uint64_t m_lineStart = 0;  // output offset where a streamed line began
    bool m_afterCr = false;         // the previous chunk ended in a CR that ended a line
    std::uint64_t m_tooLongLine = 0;

    std::string_view m_chunk;
    std::uint64_t m_chunkOffset = 0;
    std::size_t m_spanStart = 0;
    std::size_t m_spanEnd = 0;
    std::uint64_t m_spanLines = 0;
};

bool LineSplitter::beginPartial(std::string_view piece, std::size_t markerAt) {
    flushSpan();
    if (m_reader.passingThrough()) {
        m_lineStart = m_out.size();
        if (markerAt != std::string_view::npos) {
            startHeader(piece.substr(markerAt + kMarkerSize));
        } else {
            m_partial = Partial::Streamed;
            writeUnchanged(piece);
            m_tail.clear();
            keepTail(piece);
        }
        return true;
    }
    if (piece.size() > kMaxBlockLine) return tooLong();
    m_partial = Partial::Held;
    m_carry.assign(piece);
    return true;
}

bool LineSplitter::continuePartial(std::string_view piece, bool lineEnds) {
    switch (m_partial) {
    case Partial::Held:
        if (m_carry.size() + piece.size() > kMaxBlockLine) return tooLong();
        m_carry.append(piece);
        break;
    case Partial::Streamed: {
        // A marker that starts in the tail of what came before, or in this piece.
        std::string seam = m_tail;
        seam.append(piece.substr(0, kMarkerSize - 1));
        std::size_t at = seam.find(kStartEncryptMarker);
        if (at != std::string::npos) {
            startHeader(piece.substr(at + kMarkerSize - m_tail.size()));
        } else if ((at = findMarker(piece, 0)) != std::string_view::npos) {
            startHeader(piece.substr(at + kMarkerSize));
        } else {
            writeUnchanged(piece);
            keepTail(piece);
        }
        break;
    }
    case Partial::Header:
        addToHeader(piece);
        break;
    case Partial::None:
        break;
    }
    return !lineEnds || endPartial();
}

bool LineSplitter::endPartial() {
    const Partial partial = m_partial;
    m_partial = Partial::None;
    m_tail.clear();
    bool fed = true;
    switch (partial) {
    case Partial::Held:
        fed = m_reader.feed(m_carry);
        break;
    case Partial::Streamed:
        m_out.raw("\r\n");
        m_reader.passedThrough(1);
        break;
    case Partial::Header:
        m_out.discardFrom(m_lineStart);
        fed = m_reader.feed(m_carry);
        break;
    case Partial::None:
        break;
    }
    m_carry.clear();
    return fed;
}

bool LineSplitter::chunk(std::string_view chunk, std::uint64_t offset) {
    m_chunk = chunk;
    m_chunkOffset = offset;
    std::size_t start = 0;
    if (m_afterCr && !chunk.empty() && chunk.front() == '\n') start = 1;
    m_afterCr = false;
    LineBreakFinder breaks(chunk);
    if (m_partial != Partial::None) {
        const std::size_t end = breaks.next(start);
        if (end == std::string_view::npos) return continuePartial(chunk.substr(start), false);
        if (!continuePartial(chunk.substr(start, end - start), true)) return false;
        start = afterBreak(chunk, end);
    }
    // Lines that end before the next start marker cannot be block headers.
    std::size_t nextMarker = findMarker(chunk, start);
    while (start < chunk.size()) {
        if (m_reader.passingThrough()) {
            if (nextMarker < start) nextMarker = findMarker(chunk, start);
            const CrLfRun run = scanCrLfLines(chunk, start, std::min(nextMarker, chunk.size()));
            if (run.lines > 0) {
                if (m_spanLines == 0) m_spanStart = start;
                m_spanEnd = run.end;
                m_spanLines += run.lines;
                start = run.end;
                continue;
            }
        }
        const std::size_t end = breaks.next(start);
        if (nextMarker < start) nextMarker = findMarker(chunk, start);
        if (end == std::string_view::npos) {
            return beginPartial(chunk.substr(start),
                                nextMarker == std::string_view::npos ? nextMarker : nextMarker - start);
        }
        const bool headerFree = end <= nextMarker;
        const bool crlf = chunk[end] == '\r' && end + 1 < chunk.size() && chunk[end + 1] == '\n';
        if (crlf && headerFree && m_reader.passingThrough()) {
            if (m_spanLines == 0) m_spanStart = start;
            m_spanEnd = end + 2;
            ++m_spanLines;
        } else if (!feedLine(chunk.substr(start, end - start), headerFree)) {
            return false;
        }
        start = afterBreak(chunk, end);
    }
    flushSpan();
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

Output::Output(int outFd, int inFd) : m_outFd(outFd), m_inFd(inFd), m_buffer(new char[kBufferSize]) {}

Output::~Output() = default;

void Output::line(std::string_view text) {
    raw(text);
    raw("\r\n");
}

void Output::raw(std::string_view bytes) {
    m_size += bytes.size();
    if (m_used + bytes.size() > kBufferSize) {
        flush();
        if (bytes.size() > kBufferSize) {  // longer than the whole buffer
            write(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void Output::inputSpan(std::uint64_t offset, const char* data, std::size_t size) {
    if (size < kKernelCopyMinimum || !m_kernelCopy) {
        raw(std::string_view(data, size));
        return;
    }
    flush();
    m_size += size;
    auto inOffset = static_cast<off64_t>(offset);
    std::size_t done = 0;
    while (m_error == 0 && done < size) {
        const ssize_t n = ::copy_file_range(m_inFd, &inOffset, m_outFd, nullptr, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Not supported between these files, or the input shrank under
            // us (the reader notices that by its size): write the bytes we
            // hold instead, from now on.
            m_kernelCopy = false;
            write(data + done, size - done);
            return;
        }
    }
}

void Output::discardFrom(std::uint64_t offset) {
    flush();
    if (offset >= m_size) return;
    m_writebackFrom = std::min(m_writebackFrom, offset);
    if (m_error == 0 && (::ftruncate(m_outFd, static_cast<off_t>(offset)) != 0 ||
                         ::lseek(m_outFd, static_cast<off_t>(offset), SEEK_SET) < 0)) {
        m_error = errno;
    }
    m_size = offset;
}

void Output::startWriteback() {
    // Let the disk work while we go on, so the final fsync has little left to
    // wait for. Only what was written since the last call: older pages are
    // already on their way.
    const std::uint64_t written = m_size - m_used;
    if (written <= m_writebackFrom) return;
    platform::startWriteback(m_outFd, m_writebackFrom, written - m_writebackFrom);
    m_writebackFrom = written;
}

bool Output::flush() {
    write(m_buffer.get(), m_used);
    m_used = 0;
    return m_error == 0;
}

void Output::write(const char* data, std::size_t size) {
    if (m_error == 0 && !platform::writeAll(m_outFd, data, size)) m_error = errno;
}

bool fileHolds(int inFd, std::string_view text) {
    constexpr std::size_t kPiece = 1 << 20;
    // Each piece starts with the last text.size() - 1 bytes of the one before,
    // so a match across two pieces is found too.
    std::string buffer(kPiece + text.size(), '\0');
    std::size_t kept = 0;
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(inFd, buffer.data() + kept, kPiece, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return true;
        if (n == 0) return false;
        at += n;
        const std::string_view seen(buffer.data(), kept + static_cast<std::size_t>(n));
        if (seen.find(text) != std::string_view::npos) return true;
        kept = std::min(seen.size(), text.size() - 1);
        std::memmove(buffer.data(), seen.data() + seen.size() - kept, kept);
    }
}

bool isSavedMail(int inFd) {
    struct stat st {};
    if (::fstat(inFd, &st) != 0 || st.st_size <= 0) return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string probe(static_cast<std::size_t>(std::min<std::uint64_t>(size, mail::kMailProbeSize)), '\0');
    std::size_t got = 0;
    while (got < probe.size()) {
        const ssize_t n = ::pread(inFd, probe.data() + got, probe.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the pass itself reports a read error
        got += static_cast<std::size_t>(n);
    }
    probe.resize(got);
    return mail::startsWithMailHeaders(probe, got == size);
}

StreamResult streamFile(int inFd, BlockReader& reader, Output& out, bool mail) {
    using Kind = StreamResult::Kind;
    struct stat before {};
    if (::fstat(inFd, &before) != 0) return {Kind::ReadError, errno, 0};
    LineSplitter splitter(reader, out);
    // A saved e-mail: the splitter gets the decoded text, whose bytes are
    // not those of the file, so nothing is copied from the file directly.
    std::optional<mail::MailBodyDecoder> decoder;
    std::uint64_t decodedOffset = 0;
    if (mail) {
        out.copyFromMemoryOnly();
        decoder.emplace([&splitter, &decodedOffset](std::string_view text) {
            const bool more = splitter.chunk(text, decodedOffset);
            decodedOffset += text.size();
            return more;
        });
    }
    std::unique_ptr<char[]> buffer(new char[kReadSize]);
    std::uint64_t offset = 0;
    std::uint64_t sinceWriteback = 0;
    for (;;) {
        const ssize_t got = ::read(inFd, buffer.get(), kReadSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {Kind::ReadError, errno, 0};
        }
        if (got == 0) break;
        const std::string_view chunk(buffer.get(), static_cast<std::size_t>(got));
        const bool more = decoder ? decoder->feed(chunk) : splitter.chunk(chunk, offset);
        if (!more) {
            if (splitter.tooLongLine() != 0) return {Kind::LineTooLong, 0, splitter.tooLongLine()};
            return {};
        }
        offset += static_cast<std::uint64_t>(got);
        sinceWriteback += static_cast<std::uint64_t>(got);
        if (sinceWriteback >= kWritebackEvery) {
            out.startWriteback();
            sinceWriteback = 0;
        }
    }
    // A file that shrank ends early; one that grew or was rewritten shows in
    // its size or modification time.
    struct stat after {};
    if (::fstat(inFd, &after) != 0) return {Kind::ReadError, errno, 0};
    if (offset != static_cast<std::uint64_t>(before.st_size) || !sameFile(before, after)) {
        return {Kind::Changed, 0, 0};
    }
    if (decoder && !decoder->finish()) {
        if (splitter.tooLongLine() != 0) return {Kind::LineTooLong, 0, splitter.tooLongLine()};
        return {};
    }
    if (!splitter.finish() && splitter.tooLongLine() != 0) return {Kind::LineTooLong, 0, splitter.tooLongLine()};
    return {};
}

}  // namespace formsmith::fsd
