// Line splitting and output for fsd.
//
// Orders are mostly text outside blocks. A line that ends in CR LF and lies
// outside a block leaves fsd exactly as it came, so consecutive such lines are
// gathered into one span of the input and written by copy_file_range; only
// lines that change (other line ends, block lines) go through the reader.
#include "apps/fsd/line_stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cerrno>
#include <cstring>

#include "core/block/report.h"

namespace formsmith::fsd {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;       // output buffer and read() size
constexpr std::size_t kWindowSize = 8u << 20;      // mapped input window
constexpr std::size_t kKernelCopyMinimum = 1 << 14;  // smaller spans are cheaper to copy here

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
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - m_chunk.data())
                   : std::string_view::npos;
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

// Splits consecutive chunks of the input into lines. A line may span chunks
// (it is gathered in `m_carry`), and so may a CR LF pair.
class LineSplitter {
public:
    LineSplitter(BlockReader& reader, Output& out) : m_reader(reader), m_out(out) {}

    // `offset` is the chunk's position in the input file. Returns false once
    // the reader has stopped.
    bool chunk(std::string_view chunk, std::uint64_t offset);
    void finish() {
        if (!m_carry.empty()) m_reader.feed(m_carry);
    }
    void startWriteback() { m_out.startWriteback(); }

private:
    bool feedLine(std::string_view line, bool headerFree) {
        flushSpan();
        return headerFree ? m_reader.feedWithoutHeader(line) : m_reader.feed(line);
    }
    void flushSpan() {
        if (m_spanLines == 0) return;
        m_out.inputSpan(m_chunkOffset + m_spanStart, m_chunk.data() + m_spanStart, m_spanEnd - m_spanStart);
        m_reader.passedThrough(m_spanLines);
        m_spanLines = 0;
    }

    BlockReader& m_reader;
    Output& m_out;
    std::string m_carry;   // a line that spans chunks
    bool m_afterCr = false;  // the previous chunk ended in a CR that ended a line

    std::string_view m_chunk;
    std::uint64_t m_chunkOffset = 0;
    std::size_t m_spanStart = 0;
    std::size_t m_spanEnd = 0;
    std::uint64_t m_spanLines = 0;
};

bool LineSplitter::chunk(std::string_view chunk, std::uint64_t offset) {
    m_chunk = chunk;
    m_chunkOffset = offset;
    std::size_t start = 0;
    if (m_afterCr && !chunk.empty() && chunk.front() == '\n') start = 1;
    m_afterCr = false;
    LineBreakFinder breaks(chunk);
    // Lines that end before the next start marker cannot be block headers.
    std::size_t nextMarker = findMarker(chunk, start);
    while (start < chunk.size()) {
        if (m_carry.empty() && m_reader.passingThrough()) {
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
        if (end == std::string_view::npos) {
            flushSpan();
            m_carry.append(chunk.substr(start));
            return true;
        }
        if (nextMarker < start) nextMarker = findMarker(chunk, start);
        const bool headerFree = end <= nextMarker;
        const bool crlf = chunk[end] == '\r' && end + 1 < chunk.size() && chunk[end + 1] == '\n';

        if (!m_carry.empty()) {
            m_carry.append(chunk.substr(start, end - start));
            const bool fed = feedLine(m_carry, false);
            m_carry.clear();
            if (!fed) return false;
        } else if (crlf && headerFree && m_reader.passingThrough()) {
            if (m_spanLines == 0) m_spanStart = start;
            m_spanEnd = end + 2;
            ++m_spanLines;
        } else if (!feedLine(chunk.substr(start, end - start), headerFree)) {
            return false;
        }

        if (chunk[end] == '\n') {
            start = end + 1;
        } else if (crlf) {
            start = end + 2;
        } else {
            start = end + 1;
            m_afterCr = start == chunk.size();
        }
    }
    flushSpan();
    return true;
}

int streamMapped(int fd, std::uint64_t size, LineSplitter& splitter) {
    for (std::uint64_t offset = 0; offset < size; offset += kWindowSize) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size - offset));
        void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(offset));
        if (map == MAP_FAILED) return errno;
        ::madvise(map, length, MADV_SEQUENTIAL);
        const bool more = splitter.chunk(std::string_view(static_cast<const char*>(map), length), offset);
        ::munmap(map, length);
        splitter.startWriteback();
        if (!more) return 0;
    }
    return 0;
}

int streamRead(int fd, LineSplitter& splitter) {
    std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), kBufferSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        if (!splitter.chunk(std::string_view(buffer.get(), static_cast<std::size_t>(got)), offset)) return 0;
        offset += static_cast<std::uint64_t>(got);
    }
}

bool isRegularFile(int fd, std::uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

}  // namespace

Output::Output(int outFd, int inFd) : m_outFd(outFd), m_inFd(inFd), m_buffer(new char[kBufferSize]) {
    std::uint64_t size = 0;
    m_kernelCopy = isRegularFile(inFd, size);
}

Output::~Output() = default;

void Output::line(std::string_view text) {
    if (m_used + text.size() + 2 > kBufferSize) {
        flush();
        if (text.size() + 2 > kBufferSize) {  // longer than the whole buffer
            write(text.data(), text.size());
            write("\r\n", 2);
            return;
        }
    }
    char* out = m_buffer.get() + m_used;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\r';
    out[text.size() + 1] = '\n';
    m_used += text.size() + 2;
}

void Output::inputSpan(std::uint64_t offset, const char* data, std::size_t size) {
    if (size < kKernelCopyMinimum || !m_kernelCopy) {
        if (m_used + size > kBufferSize) flush();
        if (size > kBufferSize) {
            write(data, size);
        } else {
            std::memcpy(m_buffer.get() + m_used, data, size);
            m_used += size;
        }
        return;
    }
    flush();
    auto inOffset = static_cast<off64_t>(offset);
    std::size_t done = 0;
    while (m_error == 0 && done < size) {
        const ssize_t n = ::copy_file_range(m_inFd, &inOffset, m_outFd, nullptr, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Not supported between these files (or the input shrank under
            // us): write the bytes we hold instead, from now on.
            m_kernelCopy = false;
            write(data + done, size - done);
            return;
        }
    }
}

void Output::startWriteback() {
    // Let the disk work while we go on, so the final fsync has little left to wait for.
    ::sync_file_range(m_outFd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool Output::flush() {
    write(m_buffer.get(), m_used);
    m_used = 0;
    return m_error == 0;
}

void Output::write(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (m_error == 0 && done < size) {
        const ssize_t n = ::write(m_outFd, data + done, size - done);
        if (n < 0) {
            if (errno != EINTR) m_error = errno;
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
}

int streamFile(int inFd, BlockReader& reader, Output& out) {
    LineSplitter splitter(reader, out);
    std::uint64_t size = 0;
    const int error = isRegularFile(inFd, size) && size > 0 ? streamMapped(inFd, size, splitter)
                                                           : streamRead(inFd, splitter);
    if (error == 0) splitter.finish();
    return error;
}

}  // namespace formsmith::fsd
