// Plain text printing shared by the order form's report and the decryptor:
// "Courier New" 12 pt, two empty lines first, each line after a margin of
// five blanks, a new page whenever a page is full.
#pragma once

#include <QStringList>

#include <functional>

class QPrinter;

namespace formsmith {

inline constexpr int kPrintMarginBlanks = 5;

// Sets up the printer for a print job instead of the print dialog; false
// cancels the job. Tests print to a PDF file this way.
using PrinterChooser = std::function<bool(QPrinter&)>;

// Prints `lines` on `printer`; false when the job could not start or finish.
bool printTextLines(QPrinter& printer, const QStringList& lines);

}  // namespace formsmith
