// Report commands: adding lines (through the encryptor while a block is
// open), the encrypted block's start and end, and the report's outputs.
#include <string>
#include <string_view>

#include "core/block/report.h"
#include "core/script/command_context.h"
#include "core/script/commands.h"
#include "core/script/script_host.h"

namespace formsmith {

namespace {

void addLine(Report& report, std::string_view line) {
    if (report.lines().size() >= kMaxReportLines || report.textBytes() + report.bytesToAdd(line) > kMaxReportBytes)
        throw ScriptFault(kOutOfMemoryFault);
    report.addLine(line);
}

// Each CR LF pair ends a line; what follows the last pair is the last line,
// even when empty. A lone CR or LF stays inside its line.
void addText(Report& report, std::string_view text) {
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n")) {
        addLine(report, text.substr(0, at));
        text.remove_prefix(at + 2);
    }
    addLine(report, text);
}

}  // namespace

void reportAddLineCommand(CommandContext& c) { addText(c.report(), c.text(1)); }

// Items go in as ReportAddLine would add them, so a report line never holds
// a CR LF even when a script added one inside an item.
void reportAddListCommand(CommandContext& c) {
    const auto items = c.host().listItems(c.raw(1));
    if (!items) return;
    for (const std::string& item : *items) addText(c.report(), item);
}

void reportClearCommand(CommandContext& c) { c.report().clear(); }

void reportEncryptStartCommand(CommandContext& c) {
    if (auto fault = c.report().startEncrypt(c.raw(1), c.pool())) throw ScriptFault(std::move(*fault));
}

void reportEncryptStopCommand(CommandContext& c) { c.report().stopEncrypt(); }

void reportToClipboardCommand(CommandContext& c) { c.host().reportToClipboard(c.report().text()); }

void reportToFileCommand(CommandContext& c) { c.host().reportToFile(std::string(c.text(1)), c.report().text()); }

void reportToListBoxCommand(CommandContext& c) { c.host().reportToListBox(c.raw(1), c.report().lines()); }

void reportToPrinterCommand(CommandContext& c) { c.host().reportToPrinter(c.report().lines()); }

void reportToEmailCommand(CommandContext& c) {
    EmailFields fields;
    fields.toName = std::string(c.text(1));
    fields.toAddress = std::string(c.text(2));
    fields.server = std::string(c.text(3));
    fields.fromName = std::string(c.text(4));
    fields.fromAddress = std::string(c.text(5));
    fields.subject = std::string(c.text(6));
    c.host().reportToEmail(fields, c.report());
}

}  // namespace formsmith
