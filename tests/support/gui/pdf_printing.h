// Printing in the GUI tests: a PDF file stands in for the printer through the
// programs' printer chooser, and poppler's pdftotext reads it back.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "formkit/text_printing.h"

class QPrinter;

namespace formsmith::test {

// A chooser that prints to `pdf` without asking; `pageSetUp`, when given,
// then sets the page (size, margins) as a test needs it.
PrinterChooser printToPdf(const QString& pdf, std::function<void(QPrinter&)> pageSetUp = {});

// What a command printed on stdout; "<program failed>" when it did not run
// or ended with an error.
QString commandOutput(const QString& program, const QStringList& args);

// The PDF's text laid out as printed (pdftotext -layout), one string per
// page; {"<pdftotext failed>"} when it cannot be read.
QStringList pdfPages(const QString& pdf);

struct PdfWord {
    int page = 0;  // 1-based
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    QString text;
};

// Every word of the PDF with its page and box in points, in reading order.
std::vector<PdfWord> pdfWords(const QString& pdf);

}  // namespace formsmith::test
