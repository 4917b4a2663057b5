// Streams a received file through the block reader into an output file.
// Memory stays bounded whatever the input size: the input is mapped or read
// in windows, and runs of lines that pass through unchanged are copied file to
// file by the kernel instead of through user space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/block/block_reader.h"

namespace formsmith::fsd {

// Buffered writer to the output file; remembers the first error.
class Output {
public:
    Output(int outFd, int inFd);
    ~Output();

    // One output line, followed by CR LF.
    void line(std::string_view text);
    // Bytes that stand unchanged at `offset` of the input file (and at `data`
    // in memory): copied in the kernel when the span is large.
    void inputSpan(std::uint64_t offset, const char* data, std::size_t size);
    bool flush();
    // Starts writing what the file holds so far to disk, without waiting.
    void startWriteback();
    int error() const { return m_error; }

private:
    void write(const char* data, std::size_t size);

    int m_outFd;
    int m_inFd;
    bool m_kernelCopy;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    int m_error = 0;
};

// Reads `inFd` to its end, splitting it into lines at CR LF, LF or CR, and
// feeds them to `reader`, whose sink writes to `out`. Returns 0, or the errno
// of a failed read.
int streamFile(int inFd, BlockReader& reader, Output& out);

}  // namespace formsmith::fsd
