// The catalogue rows and the keyword lookup the interpreter dispatches with.
#include "core/script/command_table.h"

#include <algorithm>
#include <vector>

#include "core/script/commands.h"

namespace formsmith {

namespace {

using K = ParameterKind;

constexpr ParameterInfo target{K::Target, "variable"};
constexpr ParameterInfo targetIn{K::TargetIn, "variable"};

const CommandRow kCommands[] = {
    {"Append", "append", appendCommand, "Append: append string to end of variable",
     {targetIn, {K::Text, "text"}}},
    {"Assign", "assign", assignCommand, "Assign: assign value to variable", {target, {K::Text, "value"}}},
    {"Copy", "copy", copyCommand, "Copy: copy substring from string",
     {target, {K::Numeric, "start"}, {K::Numeric, "length"}}},
    {"CreditCardChecksum", "creditcardchecksum", creditCardChecksumCommand,
     "CreditCardChecksum: validate credit card checksum", {targetIn}},
    {"Decrement", "decrement", decrementCommand, "Decrement: decrement variable by a number",
     {targetIn, {K::Numeric, "decrement"}}},
    {"DefaultEmailProgram", "defaultemailprogram", defaultEmailProgramCommand,
     "DefaultEmailProgram: launch default e-mail program",
     {{{K::Text, "recipient"}, {K::Text, "subject"}, {K::Text, "body"}}}},
    {"Delete", "delete", deleteCommand, "Delete: delete substring from string",
     {targetIn, {K::Numeric, "start"}, {K::Numeric, "length"}}},
    {"Divide", "divide", divideCommand, "Divide: divide variable by a number", {targetIn, {K::Numeric, "divisor"}}},
    {"Exit", "exit", exitCommand, "Exit: close program", {}},
    {"GetComponent", "getcomponent", getComponentCommand, "GetComponent: assign component property to variable",
     {target, {K::Raw, "component.property"}}},
    {"GoTo", "goto", goToCommand, "GoTo: jump to a label", {{{K::Raw, "label"}}}},
    {"GoToIf", "gotoif", goToIfCommand, "GoToIf: jump to label if condition is met",
     {{{K::TextOrNumber, "left"}, {K::Raw, "operator"}, {K::Raw, "type"}, {K::TextOrNumber, "right"}, {K::Raw, "label"}}}},
    {"Increment", "increment", incrementCommand, "Increment: increment variable by a number",
     {targetIn, {K::Numeric, "increment"}}},
    {"Label", "label", noOperation, "Label: marker for Goto and GoToIf commands", {{{K::Raw, "label"}}}},
    {"Length", "length", lengthCommand, "Length: assign string length to variable", {targetIn}},
    {"Log", "log", logCommand, "Log: calculate common (base 10) logarithm", {targetIn}},
    {"Lowercase", "lowercase", lowercaseCommand, "Lowercase: convert variable to lowercase text", {targetIn}},
    {"Ln", "ln", lnCommand, "Ln: calculate natural (base e) logarithm", {targetIn}},
    {"Message", "message", messageCommand, "Message: display a message to user", {{{K::Text, "message"}}}},
    {"MessageOkCancel", "messageokcancel", messageOkCancelCommand,
     "MessageOkCancel: display an Ok/Cancel message to user", {{{K::TargetIn, "message and answer"}}}},
    {"Modulo", "modulo", moduloCommand, "Modulo: calculate modulo (remainder after division)",
     {targetIn, {K::Numeric, "divisor"}}},
    {"Multiply", "multiply", multiplyCommand, "Multiply: multiply variable by a number",
     {targetIn, {K::Numeric, "factor"}}},
    {"PadLeft", "padleft", padLeftCommand, "PadLeft: pad variable to the left with spaces",
     {targetIn, {K::Numeric, "width"}}},
    {"PadRight", "padright", padRightCommand, "PadRight: pad variable to the right with spaces",
     {targetIn, {K::Numeric, "width"}}},
    {"PageNumber", "pagenumber", pageNumberCommand, "PageNumber: get current page number", {target}},
    {"Position", "position", positionCommand, "Position: get position of substring in string",
     {targetIn, {K::Text, "substring"}}},
    {"Power", "power", powerCommand, "Power: raise variable to a number", {targetIn, {K::Numeric, "exponent"}}},
    {"Prefix", "prefix", prefixCommand, "Prefix: prefix string to beginning of variable",
     {targetIn, {K::Text, "text"}}},
    {"Remark", ";", noOperation, "Remark: insert a programming remark into script", {{{K::FreeText, "remark"}}}},
    {"ReportAddLine", "reportaddline", reportAddLineCommand, "ReportAddLine: add string to current report",
     {{{K::Text, "line"}}}},
    {"ReportAddList", "reportaddlist", reportAddListCommand,
     "ReportAddList: add strings from listbox to current report", {{{K::Raw, "list box"}}}},
    {"ReportClear", "reportclear", reportClearCommand, "ReportClear: delete all strings from current report", {}},
    {"ReportEncryptStart", "reportencryptstart", reportEncryptStartCommand,
     "ReportEncryptStart: start encrypting report lines", {{{K::Raw, "public key"}}}},
    {"ReportEncryptStop", "reportencryptstop", reportEncryptStopCommand,
     "ReportEncryptStop: stop encrypting report lines", {}},
    {"ReportToClipboard", "reporttoclipboard", reportToClipboardCommand,
     "ReportToClipboard: copy current report to clipboard", {}},
    {"ReportToEmail", "reporttoemail", reportToEmailCommand, "ReportToEmail: e-mail current report",
     {{{K::Text, "recipient name"}, {K::Text, "recipient address"}, {K::Text, "server"},
       {K::Text, "sender name"}, {K::Text, "sender address"}, {K::Text, "subject"}}}},
    {"ReportToFile", "reporttofile", reportToFileCommand, "ReportToFile: save current report to text file",
     {{{K::Text, "default file name"}}}},
    {"ReportToListBox", "reporttolistbox", reportToListBoxCommand,
     "ReportToListBox: copy current report to a listbox component", {{{K::Raw, "list box"}}}},
    {"ReportToPrinter", "reporttoprinter", reportToPrinterCommand, "ReportToPrinter: print current report", {}},
    {"Round", "round", roundCommand, "Round: round variable to specified number of decimal places",
     {targetIn, {K::Numeric, "places"}}},
    {"RunScript", "runscript", runScriptCommand, "RunScript: execute another script", {{{K::Raw, "script"}}}},
    {"SetComponent", "setcomponent", setComponentCommand, "SetComponent: assign variable to a component property",
     {{{K::Raw, "component.property"}, {K::Text, "value"}}}},
    {"SystemClock", "systemclock", systemClockCommand, "SystemClock: assign system date or time to a variable",
     {target, {K::Raw, "clock part"}}},
    {"Truncate", "truncate", truncateCommand,
     "Truncate: truncate variable to specified number of decimal places", {targetIn, {K::Numeric, "places"}}},
    {"Uppercase", "uppercase", uppercaseCommand, "Uppercase: convert variable to uppercase text", {targetIn}},
};

// Rows ordered by keyword, built once, for a binary-search dispatch.
const std::vector<const CommandRow*>& rowsByKeyword() {
    static const std::vector<const CommandRow*> rows = [] {
        std::vector<const CommandRow*> sorted;
        for (const CommandRow& row : kCommands) sorted.push_back(&row);
        std::sort(sorted.begin(), sorted.end(),
                  [](const CommandRow* a, const CommandRow* b) { return a->keyword < b->keyword; });
        return sorted;
    }();
    return rows;
}

}  // namespace

std::span<const CommandRow> commandTable() { return kCommands; }

const CommandRow* findCommand(std::string_view keyword) {
    const auto& rows = rowsByKeyword();
    const auto it = std::lower_bound(rows.begin(), rows.end(), keyword,
                                     [](const CommandRow* row, std::string_view key) { return row->keyword < key; });
    return it != rows.end() && (*it)->keyword == keyword ? *it : nullptr;
}

}  // namespace formsmith
