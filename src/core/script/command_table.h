// The script command catalogue: one row per command with its handler, the
// script editor's status-line text, its parameters, the dialog that composes
// its line and that dialog's help text; and the fixed words of GoToIf and
// SystemClock. The interpreter dispatches through it and the designer lists
// commands, and fills its dialogs, from it.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "core/platform/platform.h"

namespace formsmith {

class CommandContext;
using CommandHandler = void (*)(CommandContext&);

enum class ParameterKind {
    None,          // marks the unused slots of a row
    Target,        // variable that receives the result
    TargetIn,      // variable whose content is also an input
    Text,          // variable or quoted literal read as text
    Numeric,       // variable or quoted literal read as a number
    TextOrNumber,  // text or number, as GoToIf's type decides
    Raw,           // taken as written: names, operators, types, clock parts, keys
    FreeText,      // a remark's text after "; "
};

// What a parameter means to the command; the check follows labels, scripts,
// component references and GoToIf's type by their role.
enum class ParameterRole {
    None,
    Body,
    ClockPart,
    ComponentProperty,
    Decrement,
    DefaultFileName,
    Divisor,
    Exponent,
    Factor,
    Increment,
    Label,
    Left,
    Length,
    Line,
    ListBox,
    Message,
    MessageAndAnswer,
    Operator,
    Places,
    PublicKey,
    Recipient,
    RecipientAddress,
    RecipientName,
    Remark,
    Right,
    Script,
    SenderAddress,
    SenderName,
    Server,
    Start,
    Subject,
    Substring,
    Text,
    Type,
    Value,
    Variable,
    Width,
};

struct ParameterInfo {
    ParameterKind kind = ParameterKind::None;
    ParameterRole role = ParameterRole::None;
};

// The role as the help and the findings name it: "start", "label",
// "component.property"; empty for None.
std::string_view parameterRoleName(ParameterRole role);

// How the script editor obtains a command's parameters: one of its parameter
// dialogs (each comment names it), a one-line prompt, a key file, or nothing.
enum class DialogFamily {
    NoParameters,         // the bare name, at once
    Variable,             // Var1: one variable
    Value,                // ValVar1: one value or variable
    VariableValue,        // ValVar2: destination variable and a value
    VariableStartLength,  // ValVar3: destination variable, start and length
    GetProperty,          // GetComp: variable and a readable component property
    SetProperty,          // SetComp: a settable component property and a value
    GoToLabel,            // GoTo1: a label of the script
    GoToIf,               // GoToIf: variable, test, type, value and label
    SystemClock,          // SysClock: variable and clock setting
    Email,                // EM: the six e-mail fields
    ListBox,              // LBox: a list box component
    MailProgram,          // DEM: mailto, subject and body
    ScriptName,           // the script-name dialog
    LabelPrompt,          // a prompt for a new label name
    RemarkPrompt,         // a prompt for the remark's text
    FileNamePrompt,       // a prompt for the default file name
    PublicKeyFile,        // the public key read from a chosen key file
};

struct CommandRow {
    std::string_view name;     // catalogue spelling, as the editor writes it
    std::string_view keyword;  // what the line parser yields: the lower-cased name, ";" for Remark
    CommandHandler handler;
    std::string_view statusText;
    std::array<ParameterInfo, 6> parameters;
    DialogFamily dialog;
    // The help label of the Var1, ValVar1, ValVar2 and ValVar3 dialogs; empty
    // for the commands composed otherwise.
    std::string_view dialogHelp;

    int parameterCount() const {
        int count = 0;
        while (count < 6 && parameters[static_cast<std::size_t>(count)].kind != ParameterKind::None) ++count;
        return count;
    }
};

// Every command in the editor's command-list order.
std::span<const CommandRow> commandTable();

// The row whose keyword equals `keyword` (already lower-cased), or nullptr.
const CommandRow* findCommand(std::string_view keyword);

// The help text of the command named `name` exactly as the catalogue spells
// it (letter case included); empty for any other name.
std::string_view dialogHelpFor(std::string_view name);

// GoToIf's tests, in the order the editor offers them.
enum class ComparisonTest { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };

struct ComparisonChoice {
    std::string_view word;  // as written in the line
    ComparisonTest test;
};

std::span<const ComparisonChoice> comparisonTests();

// The test written `word` (exactly), or nullptr: such a line never jumps.
const ComparisonChoice* findComparisonTest(std::string_view word);

// GoToIf's types: the text type's word compares as text; any other word
// compares as numbers. The editor offers the two in this order.
enum class ComparisonType { Numeric, Text };

struct ComparisonTypeChoice {
    std::string_view word;
    ComparisonType type;
};

std::span<const ComparisonTypeChoice> comparisonTypes();

// The type a line's word selects (exact letter case).
ComparisonType comparisonTypeOf(std::string_view word);

// SystemClock's settings as the editor writes them, each with the part of
// the local time it reads; a line may write them in any letter case.
struct ClockSetting {
    std::string_view word;
    int platform::LocalDateTime::*part;
};

std::span<const ClockSetting> clockSettings();

// The setting spelled `word` in any letter case, or nullptr.
const ClockSetting* findClockSetting(std::string_view word);

}  // namespace formsmith
