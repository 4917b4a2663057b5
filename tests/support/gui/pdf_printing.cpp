// A PDF file as the printer, and reading it back with pdftotext.
#include "tests/support/gui/pdf_printing.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace formsmith::test {

// Format and file name are set before pageSetUp, so pageSetUp sees the PDF printer and can change
// page settings on it. The chooser returns true without showing any dialog.
PrinterChooser printToPdf(const QString& pdf, std::function<void(QPrinter&)> pageSetUp) {
    return [pdf, pageSetUp = std::move(pageSetUp)](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (pageSetUp) pageSetUp(printer);
        return true;
    };
}

// It waits up to 30 s. A timeout, a crash or a nonzero exit code all give the same marker. Stderr
// is ignored.
QString commandOutput(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "<" + program + " failed>";
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext ends each page with a form feed, so "A\fB\f" splits into ["A","B",""], and the empty
// last element is dropped.
QStringList pdfPages(const QString& pdf) {
    const QString failed = QStringLiteral("<pdftotext failed>");
    const QString text = commandOutput(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    if (text == failed) return {failed};
    QStringList pages = text.split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// pdftotext -bbox puts each <word> element on its own line. The counter goes up at each <page tag,
// so the first page's words get 1. A failed run yields only the marker, which matches no word, so
// the result is empty. Word text keeps any XML entities exactly as written.
std::vector<PdfWord> pdfWords(const QString& pdf) {
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const QString& line : commandOutput(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"}).split('\n')) {
        if (line.contains("<page ")) ++page;
        const QRegularExpressionMatch m = wordRe.match(line);
        if (m.hasMatch()) {
            words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble(), m.captured(5)});
        }
    }
    return words;
}

}  // namespace formsmith::test
