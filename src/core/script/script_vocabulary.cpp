// The editor's script vocabulary over the command and property tables.
#include "core/script/script_vocabulary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include "core/crypto/key_file.h"
#include "core/project/component_properties.h"
#include "core/text/ascii_case.h"

namespace formsmith {

namespace {

// Compared with the lower-cased name, so "Remark", "REMARK" and "remark" all reach the remark row,
// which the command table keys as ";".
constexpr std::string_view kRemarkName = "remark";

}  // namespace

// Parameters are joined exactly as given, with no quoting or escaping added: "Assign" with v01 and
// "hi" (quotes included) gives Assign(v01,"hi"), and an empty span gives just "Assign". Whether
// such a line parses back to the same values is what readsBackTheSame tests.
std::string canonicalLine(std::string_view name, std::span<const std::string> parameters) {
    std::string line(name);
    if (parameters.empty()) return line;
    line += '(';
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        if (k > 0) line += ',';
        line += parameters[k];
    }
    line += ')';
    return line;
}

std::string remarkLine(std::string_view text) { return "; " + std::string(text); }

// findCommand only ever receives the lower-cased name here; ";" is unchanged by lower-casing, so
// both spellings of the remark reach the same row.
const CommandRow* findCommandByName(std::string_view name) {
    const std::string lower = toLowerAscii(name);
    if (lower == kRemarkName) return findCommand(";");
    return findCommand(lower);
}

// A remark keeps everything after the ";" as one parameter, commas and quotes included; a line
// with no "(" is all command and no parameters.
SplitLine splitScriptLine(std::string_view line) {
    SplitLine split;
    if (!line.empty() && line.front() == ';') {
        split.command = "Remark";
        // The editor writes "; text"; a hand-written ";text" keeps its text.
        std::string_view text = line.substr(1);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        split.parameters[0] = std::string(text);
        return split;
    }
    const std::size_t open = line.find('(');
    if (open == std::string_view::npos) {
        split.command = std::string(line);
        return split;
    }
    split.command = std::string(line.substr(0, open));
    split.hasParentheses = true;
    std::size_t k = 0;
    bool inQuotes = false;
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        const char c = line[i];
        // The quote toggles before the comma test and is itself kept, so Assign(v01,"a,b") splits
        // into v01 and "a,b" with its quotes.
        if (c == '"') inQuotes = !inQuotes;
        if (c == ',' && !inQuotes) {
            ++k;
            // Commas past the sixth parameter are only counted; the k test below then drops their
            // text.
            if (k >= split.parameters.size()) ++split.extraParameters;
        } else if (k < split.parameters.size()) {
            split.parameters[k] += c;
        }
        // Checked after the current character is stored, so the loop ends just before an unquoted
        // ")" and nothing after it is read; with no closing ")" the last parameter runs to the end
        // of the line.
        if (i + 1 < line.size() && line[i + 1] == ')' && !inQuotes) break;
    }
    return split;
}

bool readsBackTheSame(std::string_view name, std::span<const std::string> parameters) {
    // The parsed line holds only kMaxParameters slots, so more parameters can never read back.
    if (parameters.size() > static_cast<std::size_t>(kMaxParameters)) return false;
    const ParsedLine parsed = parseScriptLine(canonicalLine(name, parameters));
    // Every slot is compared, including those past the given parameters, which must come back
    // empty; a value whose quote or comma creates an extra parameter therefore fails.
    for (std::size_t k = 0; k < parsed.parameters.size(); ++k) {
        const std::string expected = k < parameters.size() ? parameters[k] : std::string();
        if (parsed.parameters[k] != expected) return false;
    }
    return true;
}

// For each component, the whole property table is scanned and filtered by the component's kind, so
// the order is component order first and table order within it. A component Total whose kind has a
// readable word w yields "Total.w".
std::vector<std::string> componentPropertyList(const ProjectModel& project, PropertyAccess access) {
    std::vector<std::string> list;
    for (const ComponentRecord& component : project.components) {
        for (const ComponentPropertyInfo& info : componentProperties()) {
            if (info.kind != component.kind) continue;
            if (access == PropertyAccess::Read ? !info.readable : !info.settable) continue;
            list.push_back(component.name + "." + std::string(info.word));
        }
    }
    return list;
}

std::vector<std::string> listBoxNames(const ProjectModel& project) {
    std::vector<std::string> names;
    for (const ComponentRecord& component : project.components)
        if (component.kind == ComponentKind::ListBox) names.push_back(component.name);
    return names;
}

std::vector<std::string> labelNames(std::span<const std::string> lines) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const std::string& line : lines) {
        const ParsedLine parsed = parseScriptLine(line);
        const std::string& name = parsed.parameter(1);
        // Invalid names are skipped before the duplicate test, so they never block a later valid
        // label.
        if (parsed.command != "label" || name.empty() || name.size() > kMaxNameLength || !isNameCharacters(name))
            continue;
        // Duplicates are found by the lower-cased name, but the first spelling is kept: label(Top)
        // followed by label(TOP) gives only "Top".
        if (seen.insert(toLowerAscii(name)).second) names.push_back(name);
    }
    return names;
}

bool isNameCharacters(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // The cast keeps std::isalnum defined for bytes above 0x7F, and the 0x80 test rejects
        // letters from the locale. An empty name passes, so callers test length first.
        return u < 0x80 && std::isalnum(u) != 0;
    });
}

LabelVerdict checkLabelName(std::string_view name, std::span<const std::string> lines, int excludedLine) {
    // Length is tested before characters, so an over-long name with a bad character reports
    // BadLength.
    if (name.empty() || name.size() > kMaxNameLength) return LabelVerdict::BadLength;
    if (!isNameCharacters(name)) return LabelVerdict::BadCharacter;
    const std::string wanted = toLowerAscii(name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An excludedLine of -1 never equals an index, so every line is compared.
        if (static_cast<int>(i) == excludedLine) continue;
        const ParsedLine parsed = parseScriptLine(lines[i]);
        if (parsed.command == "label" && toLowerAscii(parsed.parameter(1)) == wanted) return LabelVerdict::AlreadyUsed;
    }
    return LabelVerdict::Accepted;
}

std::string labelVerdictText(LabelVerdict verdict, std::string_view name) {
    switch (verdict) {
    case LabelVerdict::Accepted: return {};
    case LabelVerdict::BadLength: return "Labels must be from 1 to 20 characters";
    case LabelVerdict::BadCharacter: return "Only letters and numbers allowed in labels";
    case LabelVerdict::AlreadyUsed: return "Label \"" + std::string(name) + "\" already used in this script.";
    }
    return {};
}

namespace {

struct KeyLine {
    std::string_view marker;
    std::size_t digits;
};

// The key lines a key file may carry, in the order a line is tested.
constexpr KeyLine kKeyLines[] = {
    {"PublicKey=", 128}, {"PublicKey768=", 192}, {"PublicKey1024=", 256}, {"PublicKey1536=", 384},
    {"PublicKeyX25519=", 64},
};

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The length must match one key size exactly before the digits are tested: 100 hexadecimal digits
// fail. Upper- and lower-case hexadecimal digits are both accepted.
bool isPublicKeyText(std::string_view text) {
    const bool knownLength = std::any_of(std::begin(kKeyLines), std::end(kKeyLines),
                                         [&](const KeyLine& line) { return line.digits == text.size(); });
    return knownLength && std::all_of(text.begin(), text.end(), isHexDigit);
}

PublicKeyRead publicKeyFromText(std::string_view text, const std::string& path) {
    while (!text.empty()) {
        // Taking the minimum with the size turns npos into the end of the text, so a final line
        // without a newline is still read.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        for (const KeyLine& keyLine : kKeyLines) {
            // A marker may appear anywhere in the line. Because each marker ends in "=",
            // "PublicKey=" does not match a "PublicKey768=" line.
            const std::size_t at = line.find(keyLine.marker);
            if (at == std::string_view::npos) continue;
            std::string_view key = line.substr(at + keyLine.marker.size());
            while (!key.empty() && (key.back() == '\r' || key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
            if (key.size() != keyLine.digits || !std::all_of(key.begin(), key.end(), isHexDigit))
                return {std::nullopt, "The public key in " + path + " is not valid"};
            return {std::string(key), {}};
        }
    }
    return {std::nullopt, path + " holds no public key"};
}

PublicKeyRead readPublicKey(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return {std::nullopt, "Error opening " + path};
    if (!std::filesystem::is_regular_file(status)) return {std::nullopt, path + " is not a regular file"};
    const auto size = std::filesystem::file_size(path, error);
    if (error) return {std::nullopt, "Error opening " + path};
    if (size > crypto::kMaxKeyFileBytes) return {std::nullopt, path + " is not a key file"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, "Error opening " + path};
    // The buffer is sized from file_size and then shrunk to gcount, in case fewer bytes arrive
    // than were announced.
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return publicKeyFromText(text, path);
}

// A key shorter than eight digits gives the whole key followed by ".fsk".
std::string proposedKeyFileName(std::string_view key) { return std::string(key.substr(0, 8)) + ".fsk"; }

}  // namespace formsmith
