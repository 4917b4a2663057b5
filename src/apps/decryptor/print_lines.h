// Printing text lines the way the order programs print reports: "Courier
// New" 12 point, two empty lines, five blanks before every line, a new page
// whenever a page is full, no headers or page numbers.
#pragma once

#include <QStringList>

class QPrinter;

namespace formsmith::decryptor {

// Prints `lines` as one job. False when the printer could not be started.
bool printLines(QPrinter& printer, const QStringList& lines);

}  // namespace formsmith::decryptor
