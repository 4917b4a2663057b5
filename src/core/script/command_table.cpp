// The catalogue rows and the keyword lookup the interpreter dispatches with.
#include "core/script/command_table.h"

#include <algorithm>
#include <vector>

#include "core/script/commands.h"

namespace formsmith {

namespace {

using K = ParameterKind;
using F = DialogFamily;
using R = ParameterRole;

// Shared description of a row's first parameter, the variable the command stores into. Assign,
// Copy, GetComponent, PageNumber and SystemClock use this one.
constexpr ParameterInfo target{K::Target, R::Variable};
// Used by every other row whose first parameter is the stored variable, such as Append, Increment,
// Round and Uppercase. MessageOkCancel spells its TargetIn parameter out inline because it has a
// different role.
constexpr ParameterInfo targetIn{K::TargetIn, R::Variable};

// clang-format off
const CommandRow kCommands[] = {
    {"Append", "append", appendCommand, "Append: append string to end of variable",
     {targetIn, {K::Text, R::Text}},
     F::VariableValue, "Append value/variable to destination variable"},
    {"Assign", "assign", assignCommand, "Assign: assign value to variable", {target, {K::Text, R::Value}},
     F::VariableValue, "Assign value/variable to destination variable"},
    {"Copy", "copy", copyCommand, "Copy: copy substring from string",
     {target, {K::Numeric, R::Start}, {K::Numeric, R::Length}},
     F::VariableStartLength,
     "Copy substring from destination specified by start/length and save result in destination"},
    {"CreditCardChecksum", "creditcardchecksum", creditCardChecksumCommand,
     "CreditCardChecksum: validate credit card checksum", {targetIn},
     F::Variable, "Assign 1 if true or 0 if false to variable that contains a valid credit card number"},
    {"Decrement", "decrement", decrementCommand, "Decrement: decrement variable by a number",
     {targetIn, {K::Numeric, R::Decrement}},
     F::VariableValue, "Decrement destination variable by value/variable"},
    {"DefaultEmailProgram", "defaultemailprogram", defaultEmailProgramCommand,
     "DefaultEmailProgram: launch default e-mail program",
     {{{K::Text, R::Recipient}, {K::Text, R::Subject}, {K::Text, R::Body}}},
     F::MailProgram, ""},
    {"Delete", "delete", deleteCommand, "Delete: delete substring from string",
     {targetIn, {K::Numeric, R::Start}, {K::Numeric, R::Length}},
     F::VariableStartLength, "Delete substring specified by start/length from destination"},
    {"Divide", "divide", divideCommand, "Divide: divide variable by a number", {targetIn, {K::Numeric, R::Divisor}},
     F::VariableValue, "Divide destination variable by value/variable"},
    {"Exit", "exit", exitCommand, "Exit: close program", {},
     F::NoParameters, ""},
    {"GetComponent", "getcomponent", getComponentCommand, "GetComponent: assign component property to variable",
     {target, {K::Raw, R::ComponentProperty}},
     F::GetProperty, ""},
    {"GoTo", "goto", goToCommand, "GoTo: jump to a label", {{{K::Raw, R::Label}}},
     F::GoToLabel, ""},
    {"GoToIf", "gotoif", goToIfCommand, "GoToIf: jump to label if condition is met",
     {{{K::TextOrNumber, R::Left}, {K::Raw, R::Operator}, {K::Raw, R::Type}, {K::TextOrNumber, R::Right}, {K::Raw, R::Label}}},
     F::GoToIf, ""},
    {"Increment", "increment", incrementCommand, "Increment: increment variable by a number",
     {targetIn, {K::Numeric, R::Increment}},
     F::VariableValue, "Increment destination variable by value/variable"},
    {"Label", "label", noOperation, "Label: marker for Goto and GoToIf commands", {{{K::Raw, R::Label}}},
     F::LabelPrompt, ""},
    {"Length", "length", lengthCommand, "Length: assign string length to variable", {targetIn},
     F::Variable, "Calculate string length of variable and return result in variable"},
    {"Log", "log", logCommand, "Log: calculate common (base 10) logarithm", {targetIn},
     F::Variable, "Calculate common (base 10) logarithm of variable and return result in variable"},
    {"Lowercase", "lowercase", lowercaseCommand, "Lowercase: convert variable to lowercase text", {targetIn},
     F::Variable, "Convert text in variable to lowercase"},
    {"Ln", "ln", lnCommand, "Ln: calculate natural (base e) logarithm", {targetIn},
     F::Variable, "Calculate natural (base e) logarithm of variable and return result in variable"},
    {"Message", "message", messageCommand, "Message: display a message to user", {{{K::Text, R::Message}}},
     F::Value, "Display raw message or contents of selected variable to user"},
    {"MessageOkCancel", "messageokcancel", messageOkCancelCommand,
     "MessageOkCancel: display an Ok/Cancel message to user", {{{K::TargetIn, R::MessageAndAnswer}}},
     F::Value, "Display Ok/Cancel message"},
    {"Modulo", "modulo", moduloCommand, "Modulo: calculate modulo (remainder after division)",
     {targetIn, {K::Numeric, R::Divisor}},
     F::VariableValue, "Divide destination variable by value/variable and save remainder in destination variable"},
    {"Multiply", "multiply", multiplyCommand, "Multiply: multiply variable by a number",
     {targetIn, {K::Numeric, R::Factor}},
     F::VariableValue, "Multiply destination variable by value/variable"},
    {"PadLeft", "padleft", padLeftCommand, "PadLeft: pad variable to the left with spaces",
     {targetIn, {K::Numeric, R::Width}},
     F::VariableValue, "Prefix destination variable with spaces until length equals value/variable"},
    {"PadRight", "padright", padRightCommand, "PadRight: pad variable to the right with spaces",
     {targetIn, {K::Numeric, R::Width}},
     F::VariableValue, "Append destination variable with spaces until length equals value/variable"},
    {"PageNumber", "pagenumber", pageNumberCommand, "PageNumber: get current page number", {target},
     F::Variable, "Return current page number to variable"},
    {"Position", "position", positionCommand, "Position: get position of substring in string",
     {targetIn, {K::Text, R::Substring}},
     F::VariableValue,
     "Get string position of value/variable inside destination variable and return result in destination variable"},
    {"Power", "power", powerCommand, "Power: raise variable to a number", {targetIn, {K::Numeric, R::Exponent}},
     F::VariableValue, "Raise destination variable to the power of value/variable"},
    {"Prefix", "prefix", prefixCommand, "Prefix: prefix string to beginning of variable",
     {targetIn, {K::Text, R::Text}},
     F::VariableValue, "Prefix value/variable to destination variable"},
    {"Remark", ";", noOperation, "Remark: insert a programming remark into script", {{{K::FreeText, R::Remark}}},
     F::RemarkPrompt, ""},
    {"ReportAddLine", "reportaddline", reportAddLineCommand, "ReportAddLine: add string to current report",
     {{{K::Text, R::Line}}},
     F::Value, "Add raw string or contents of selected variable to current report"},
    {"ReportAddList", "reportaddlist", reportAddListCommand,
     "ReportAddList: add strings from listbox to current report", {{{K::Raw, R::ListBox}}},
     F::ListBox, ""},
    {"ReportClear", "reportclear", reportClearCommand, "ReportClear: delete all strings from current report", {},
     F::NoParameters, ""},
    {"ReportEncryptStart", "reportencryptstart", reportEncryptStartCommand,
     "ReportEncryptStart: start encrypting report lines", {{{K::Raw, R::PublicKey}}},
     F::PublicKeyFile, ""},
    {"ReportEncryptStop", "reportencryptstop", reportEncryptStopCommand,
     "ReportEncryptStop: stop encrypting report lines", {},
     F::NoParameters, ""},
    {"ReportToClipboard", "reporttoclipboard", reportToClipboardCommand,
     "ReportToClipboard: copy current report to clipboard", {},
     F::NoParameters, ""},
    {"ReportToEmail", "reporttoemail", reportToEmailCommand, "ReportToEmail: e-mail current report",
     {{{K::Text, R::RecipientName}, {K::Text, R::RecipientAddress}, {K::Text, R::Server},
       {K::Text, R::SenderName}, {K::Text, R::SenderAddress}, {K::Text, R::Subject}}},
     F::Email, ""},
    {"ReportToFile", "reporttofile", reportToFileCommand, "ReportToFile: save current report to text file",
     {{{K::Text, R::DefaultFileName}}},
     F::FileNamePrompt, ""},
    {"ReportToListBox", "reporttolistbox", reportToListBoxCommand,
     "ReportToListBox: copy current report to a listbox component", {{{K::Raw, R::ListBox}}},
     F::ListBox, ""},
    {"ReportToPrinter", "reporttoprinter", reportToPrinterCommand, "ReportToPrinter: print current report", {},
     F::NoParameters, ""},
    {"Round", "round", roundCommand, "Round: round variable to specified number of decimal places",
     {targetIn, {K::Numeric, R::Places}},
     F::VariableValue, "Round destination variable to decimal places in value/variable"},
    {"RunScript", "runscript", runScriptCommand, "RunScript: execute another script", {{{K::Raw, R::Script}}},
     F::ScriptName, ""},
    {"SetComponent", "setcomponent", setComponentCommand, "SetComponent: assign variable to a component property",
     {{{K::Raw, R::ComponentProperty}, {K::Text, R::Value}}},
     F::SetProperty, ""},
    {"SystemClock", "systemclock", systemClockCommand, "SystemClock: assign system date or time to a variable",
     {target, {K::Raw, R::ClockPart}},
     F::SystemClock, ""},
    {"Truncate", "truncate", truncateCommand,
     "Truncate: truncate variable to specified number of decimal places", {targetIn, {K::Numeric, R::Places}},
     F::VariableValue, "Truncate destination variable to decimal places in value/variable"},
    {"Uppercase", "uppercase", uppercaseCommand, "Uppercase: convert variable to uppercase text", {targetIn},
     F::Variable, "Convert text in variable to uppercase"},
};
// clang-format on

constexpr std::pair<ParameterRole, std::string_view> kRoleNames[] = {
    {R::Body, "body"},
    {R::ClockPart, "clock part"},
    {R::ComponentProperty, "component.property"},
    {R::Decrement, "decrement"},
    {R::DefaultFileName, "default file name"},
    {R::Divisor, "divisor"},
    {R::Exponent, "exponent"},
    {R::Factor, "factor"},
    {R::Increment, "increment"},
    {R::Label, "label"},
    {R::Left, "left"},
    {R::Length, "length"},
    {R::Line, "line"},
    {R::ListBox, "list box"},
    {R::Message, "message"},
    {R::MessageAndAnswer, "message and answer"},
    {R::Operator, "operator"},
    {R::Places, "places"},
    {R::PublicKey, "public key"},
    {R::Recipient, "recipient"},
    {R::RecipientAddress, "recipient address"},
    {R::RecipientName, "recipient name"},
    {R::Remark, "remark"},
    {R::Right, "right"},
    {R::Script, "script"},
    {R::SenderAddress, "sender address"},
    {R::SenderName, "sender name"},
    {R::Server, "server"},
    {R::Start, "start"},
    {R::Subject, "subject"},
    {R::Substring, "substring"},
    {R::Text, "text"},
    {R::Type, "type"},
    {R::Value, "value"},
    {R::Variable, "variable"},
    {R::Width, "width"},
};

// Rows ordered by keyword, built once, for a binary-search dispatch.
const std::vector<const CommandRow*>& rowsByKeyword() {
    // A function-local static, so the sorted index is built on the first call and shared by later
    // ones; C++ makes that first initialisation thread-safe. It holds pointers into kCommands, a
    // static array, so they stay valid for the whole run.
    static const std::vector<const CommandRow*> rows = [] {
        std::vector<const CommandRow*> sorted;
        for (const CommandRow& row : kCommands) sorted.push_back(&row);
        // The sort is needed because kCommands is ordered by display name, not keyword. For
        // example, "Log", "Lowercase", "Ln" gives keywords log, lowercase, ln, but ln must come
        // first for the binary search. The Remark keyword ";" sorts before every letter. Keywords
        // are unique, so the unstable std::sort gives one fixed order.
        std::sort(sorted.begin(), sorted.end(),
                  [](const CommandRow* a, const CommandRow* b) { return a->keyword < b->keyword; });
        return sorted;
    }();
    return rows;
}

// clang-format off
constexpr ComparisonChoice kComparisonTests[] = {
    {"=", ComparisonTest::Equal},  {"<>", ComparisonTest::NotEqual}, {">", ComparisonTest::Greater},
    {">=", ComparisonTest::GreaterOrEqual}, {"<", ComparisonTest::Less}, {"<=", ComparisonTest::LessOrEqual},
};
// clang-format on

// clang-format off
constexpr ComparisonTypeChoice kComparisonTypes[] = {
    {"number", ComparisonType::Numeric},
    {"string", ComparisonType::Text},
};
// clang-format on

using Clock = platform::LocalDateTime;

// clang-format off
constexpr ClockSetting kClockSettings[] = {
    {"Year", &Clock::year}, {"Month", &Clock::month},   {"Day", &Clock::day},
    {"Hour", &Clock::hour}, {"Minute", &Clock::minute}, {"Second", &Clock::second},
};
// clang-format on

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Folds only ASCII A-Z; every other byte, including non-ASCII ones, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The four-iterator form of std::equal returns false when the lengths differ. So "Yearly" does
    // not match "Year" even though their common prefix is equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// The rows in declaration order, sorted by display name, which is the order lists built from the
// catalogue show them in.
std::span<const CommandRow> commandTable() { return kCommands; }

// An exact, case-sensitive match against the lower-case keywords, so the caller must pass the
// keyword already lower-cased. For example, "Goto" finds nothing while "goto" finds the GoTo row.
// The search takes O(log n) comparisons over the sorted index.
const CommandRow* findCommand(std::string_view keyword) {
    const auto& rows = rowsByKeyword();
    const auto it = std::lower_bound(rows.begin(), rows.end(), keyword,
                                     [](const CommandRow* row, std::string_view key) { return row->keyword < key; });
    // lower_bound returns the first row not below the key, which for an absent key is its
    // successor. For example, "go" lands on "goto", so the equality test is what turns that into
    // nullptr. An empty keyword lands on ";" and is rejected the same way.
    return it != rows.end() && (*it)->keyword == keyword ? *it : nullptr;
}

// A linear scan by display name, exact and case-sensitive. It returns an empty view both for an
// unknown name and for a row whose dialog help is empty, such as Exit or GoTo, so callers cannot
// tell the two apart.
std::string_view dialogHelpFor(std::string_view name) {
    for (const CommandRow& row : kCommands) {
        if (row.name == name) return row.dialogHelp;
    }
    return {};
}

// The six tests in the order the table lists them, = first.
std::span<const ComparisonChoice> comparisonTests() { return kComparisonTests; }

// Compares whole words, so ">" and ">=" stay distinct and a reversed spelling such as "=<" or "=>"
// gives nullptr.
const ComparisonChoice* findComparisonTest(std::string_view word) {
    for (const ComparisonChoice& choice : kComparisonTests) {
        if (choice.word == word) return &choice;
    }
    return nullptr;
}

// Both comparison types, number first.
std::span<const ComparisonTypeChoice> comparisonTypes() { return kComparisonTypes; }

// The match is exact, so any word other than "number" or "string" falls back to Numeric, including
// a differently cased "String" or an empty word.
ComparisonType comparisonTypeOf(std::string_view word) {
    for (const ComparisonTypeChoice& choice : kComparisonTypes) {
        if (choice.word == word) return choice.type;
    }
    return ComparisonType::Numeric;
}

// The six clock parts from Year down to Second. Each one names a LocalDateTime member, so a caller
// reads the part through that member pointer.
std::span<const ClockSetting> clockSettings() { return kClockSettings; }

// Unlike the other lookups this one ignores ASCII case: "year", "YEAR" and "Year" all give the
// Year setting. A word matching none of the six gives nullptr.
const ClockSetting* findClockSetting(std::string_view word) {
    for (const ClockSetting& setting : kClockSettings) {
        if (equalIgnoringAsciiCase(setting.word, word)) return &setting;
    }
    return nullptr;
}

// A linear scan, so the alphabetical order of kRoleNames only helps readers. A role missing from
// that table gives an empty view rather than a fault.
std::string_view parameterRoleName(ParameterRole role) {
    for (const auto& [each, name] : kRoleNames)
        if (each == role) return name;
    return {};
}

}  // namespace formsmith
