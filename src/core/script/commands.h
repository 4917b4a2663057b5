// The command handlers, grouped by theme in the files named below. Only the
// command table refers to them.
#pragma once

namespace formsmith {

class CommandContext;

// text_commands.cpp
void appendCommand(CommandContext& c);
void assignCommand(CommandContext& c);
void copyCommand(CommandContext& c);
void creditCardChecksumCommand(CommandContext& c);
void deleteCommand(CommandContext& c);
void lengthCommand(CommandContext& c);
void lowercaseCommand(CommandContext& c);
void padLeftCommand(CommandContext& c);
void padRightCommand(CommandContext& c);
void pageNumberCommand(CommandContext& c);
void positionCommand(CommandContext& c);
void prefixCommand(CommandContext& c);
void systemClockCommand(CommandContext& c);
void uppercaseCommand(CommandContext& c);

// arithmetic_commands.cpp
void decrementCommand(CommandContext& c);
void divideCommand(CommandContext& c);
void incrementCommand(CommandContext& c);
void lnCommand(CommandContext& c);
void logCommand(CommandContext& c);
void moduloCommand(CommandContext& c);
void multiplyCommand(CommandContext& c);
void powerCommand(CommandContext& c);
void roundCommand(CommandContext& c);
void truncateCommand(CommandContext& c);

// flow_commands.cpp
void exitCommand(CommandContext& c);
void goToCommand(CommandContext& c);
void goToIfCommand(CommandContext& c);
void noOperation(CommandContext& c);
void runScriptCommand(CommandContext& c);

// component_commands.cpp
void defaultEmailProgramCommand(CommandContext& c);
void getComponentCommand(CommandContext& c);
void messageCommand(CommandContext& c);
void messageOkCancelCommand(CommandContext& c);
void setComponentCommand(CommandContext& c);

// report_commands.cpp
void reportAddLineCommand(CommandContext& c);
void reportAddListCommand(CommandContext& c);
void reportClearCommand(CommandContext& c);
void reportEncryptStartCommand(CommandContext& c);
void reportEncryptStopCommand(CommandContext& c);
void reportToClipboardCommand(CommandContext& c);
void reportToEmailCommand(CommandContext& c);
void reportToFileCommand(CommandContext& c);
void reportToListBoxCommand(CommandContext& c);
void reportToPrinterCommand(CommandContext& c);

}  // namespace formsmith
