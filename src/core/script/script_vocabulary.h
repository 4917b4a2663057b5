// What the script editor, the check and the help share about writing lines:
// the canonical line, commands by name, the Name.word lists of GetComponent
// and SetComponent, the label rules, and the public key read from a key file.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_model.h"
#include "core/script/command_table.h"
#include "core/script/script_line.h"

namespace formsmith {

// The line as the editor writes it: `name(p1,p2,...)` with no blanks, the
// bare name when there are no parameters, "; text" for a remark.
std::string canonicalLine(std::string_view name, std::span<const std::string> parameters);
std::string remarkLine(std::string_view text);

// The row of the command called `name` in any letter case; "Remark" and ";"
// both name the remark. nullptr for anything else.
const CommandRow* findCommandByName(std::string_view name);

// A line split as the editor reads it for editing: the command as written
// (letter case and blanks kept) and its parameters as written. A remark's
// text is what follows the ";", without the one blank the editor writes
// after it.
struct SplitLine {
    std::string command;
    std::array<std::string, kMaxParameters> parameters;
    bool hasParentheses = false;
    // Parameters past the sixth, which no command takes.
    int extraParameters = 0;

    const std::string& parameter(int k) const { return parameters[static_cast<std::size_t>(k - 1)]; }
};

SplitLine splitScriptLine(std::string_view line);

// Whether `parameters` written into a line read back as the same parameters:
// a value holding a double quote can end its literal early and shift every
// later parameter.
bool readsBackTheSame(std::string_view name, std::span<const std::string> parameters);

// The GetComponent (readable) or SetComponent (settable) list: every
// component in table order, each with its properties in the table's order,
// written "Name.word".
enum class PropertyAccess { Read, Set };
std::vector<std::string> componentPropertyList(const ProjectModel& project, PropertyAccess access);

// The names of the project's list boxes, in component order.
std::vector<std::string> listBoxNames(const ProjectModel& project);

// The label names of `lines` as the interpreter finds them (a Label line in
// any letter case) that a jump can be written to (a valid label name), each
// once (letter case aside), in line order.
std::vector<std::string> labelNames(std::span<const std::string> lines);

// Whether `name` may be the label of a line of `lines`; `excludedLine`
// (0-based, or -1) is the line being edited, which does not clash with
// itself. Labels are compared as the interpreter finds them.
enum class LabelVerdict { Accepted, BadLength, BadCharacter, AlreadyUsed };
LabelVerdict checkLabelName(std::string_view name, std::span<const std::string> lines, int excludedLine);
// The message of a refused label: "Labels must be from 1 to 20 characters",
// "Only letters and numbers allowed in labels", `Label "NAME" already used in this script.`.
std::string labelVerdictText(LabelVerdict verdict, std::string_view name);

// Script and label names: 1 to 20 ASCII letters and digits.
inline constexpr std::size_t kMaxNameLength = 20;
bool isNameCharacters(std::string_view name);

// A public key as a ReportEncryptStart line carries it: hexadecimal digits,
// 128, 192, 256 or 384 of them for the classic key sizes, or 64 for the
// modern X25519 key.
bool isPublicKeyText(std::string_view text);

struct PublicKeyRead {
    std::optional<std::string> key;  // the key's digits as the file writes them
    std::string message;             // why there is none
};

// The public key of the key file at `path`: its first public-key line
// ("PublicKey=", "PublicKey768=", "PublicKey1024=", "PublicKey1536=" or
// "PublicKeyX25519="), whose digits must be a valid key. Only a regular file
// of at most 64 KiB is read. Messages: "Error opening PATH", "PATH is not a
// regular file", "PATH holds no public key", "PATH is not a key file" (too
// large), "The public key in PATH is not valid".
PublicKeyRead readPublicKey(const std::string& path);
// The same over the text of a file already read.
PublicKeyRead publicKeyFromText(std::string_view text, const std::string& path);

// The file name a key file is saved under: the key's first eight digits and ".fsk".
std::string proposedKeyFileName(std::string_view key);

}  // namespace formsmith
