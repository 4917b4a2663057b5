// Fuzzes the script line parser, and checks the properties every caller
// relies on: a lower-case command and the case helpers' byte-for-byte rules.
#include "core/script/script_line.h"
#include "fuzz_support.h"

using namespace formsmith;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = fuzz::asText(data, size);
    const ParsedLine parsed = parseScriptLine(line);
    if (toLowerAscii(parsed.command) != parsed.command) fuzz::mismatch("command not lower-cased", parsed.command);
    // Parsing is a pure function of the text.
    if (!(parseScriptLine(line) == parsed)) fuzz::mismatch("parse is not repeatable");

    const std::string lower = toLowerAscii(line);
    const std::string upper = toUpperAscii(line);
    if (lower.size() != size || upper.size() != size) fuzz::mismatch("case change altered the length");
    for (std::size_t i = 0; i < size; ++i) {
        const char c = line[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && (lower[i] != c || upper[i] != c)) fuzz::mismatch("case change altered a non-letter");
    }
    return 0;
}
