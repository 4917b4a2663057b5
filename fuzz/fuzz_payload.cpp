// Fuzzes the payload reader on whole files, and checks that a compiled form
// written from the input reads back the project text it was given.
#include "core/payload/payload.h"
#include "fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

using namespace formsmith;

namespace {

std::string tempPath(const char* tag) { return "/tmp/formsmith-fuzz-" + std::to_string(::getpid()) + "-" + tag; }

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Removes an input's files however it ends, so neither a fuzzing session nor
// the replay tests leave them in /tmp.
class TempFiles {
public:
    explicit TempFiles(std::initializer_list<std::string> paths) : m_paths(paths) {}
    ~TempFiles() {
        for (const std::string& path : m_paths) std::remove(path.c_str());
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

private:
    std::vector<std::string> m_paths;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    const std::string input = tempPath("input");
    const std::string templatePath = tempPath("template");
    const std::string outPath = tempPath("out");
    const TempFiles cleanup{input, templatePath, outPath};
    writeFile(input, bytes);

    // The reader: a text it returns must be exactly the bytes before the trailer.
    const PayloadResult read = readPayload(input);
    if (read.ok()) {
        if (size < kPayloadTrailerSize + read.text.size()) fuzz::mismatch("payload text longer than the file");
        const std::string_view expected = bytes.substr(size - kPayloadTrailerSize - read.text.size(), read.text.size());
        if (expected != read.text) fuzz::mismatch("payload text is not the bytes before the trailer");
        if (bytes.substr(size - kPayloadTrailerSize) != payloadTrailer(static_cast<std::uint32_t>(read.text.size()))) {
            fuzz::mismatch("accepted a trailer the writer would not write");
        }
    } else if (read.status == PayloadResult::Status::Corrupt && read.message != kCorruptPayloadMessage) {
        fuzz::mismatch("corrupt payload with another message", read.message);
    }

    // The writer: the input's first half as template, its second half as the
    // project text; reading the result gives the project text back.
    const std::string_view templateBytes = bytes.substr(0, size / 2);
    const std::string_view projectText = bytes.substr(size / 2);
    writeFile(templatePath, templateBytes);
    std::string error;
    if (!writeCompiledForm(templatePath, outPath, projectText, error))
        fuzz::mismatch("writeCompiledForm failed", error);
    const PayloadResult back = readPayload(outPath);
    if (!back.ok() || back.text != projectText) fuzz::mismatch("compiled form does not read its project text back");
    return 0;
}
