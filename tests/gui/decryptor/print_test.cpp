// Print: the editor's lines on paper as the order programs print reports.
// A PDF file stands in for the printer; its text and word positions are read
// back with poppler's pdftotext and pdffonts.
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

#include "tests/gui/decryptor/decryptor_fixture.h"
#include "tests/support/gui/pdf_printing.h"

namespace formsmith::test {
namespace {

constexpr double kMarginMm = 20;
constexpr double kPointsPerMm = 72 / 25.4;

class Print : public DecryptorWindowTest {
protected:
    // Prints to `pdf` on A4 with 20 mm margins instead of asking for a printer.
    void printTo(const QString& pdf) {
        window->setPrinterChooser(printToPdf(pdf, [](QPrinter& printer) {
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        }));
    }
};

TEST_F(Print, LinesGoOutInCourierNew12WithTwoEmptyLinesFiveBlanksAndPageBreaks) {
    QStringList lines;
    for (int i = 1; i <= 120; ++i) lines << QString("Line%1 of the order").arg(i, 3, 10, QChar('0'));
    setEditorLines(lines);
    const QString pdf = dir.filePath("order.pdf");
    printTo(pdf);
    toolButton("PrintButton")->click();

    // The words of each line come back in order.
    const QString text = commandOutput("pdftotext", {"-layout", pdf, "-"});
    QStringList found;
    for (const QString& line : text.split(QRegularExpression("[\\n\\f]"))) {
        if (!line.trimmed().isEmpty()) found << line.simplified();
    }
    ASSERT_EQ(found.size(), lines.size()) << text.toStdString();
    for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(found[i], lines[i]);

    EXPECT_TRUE(commandOutput("pdffonts", {pdf}).contains(QRegularExpression("LiberationMono|Courier")))
        << commandOutput("pdffonts", {pdf}).toStdString();

    std::vector<PdfWord> firstWords;  // the first word of every printed line
    for (const PdfWord& w : pdfWords(pdf)) {
        if (w.text.startsWith("Line")) firstWords.push_back(w);
    }
    ASSERT_EQ(firstWords.size(), 120u);
    // 12 point fixed pitch: every character is 0.6 em = 7.2 points wide.
    const double charWidth = (firstWords[0].xMax - firstWords[0].xMin) / 7;
    EXPECT_NEAR(charWidth, 7.2, 0.1);
    const double margin = kMarginMm * kPointsPerMm;
    EXPECT_NEAR(firstWords[0].xMin - margin, 5 * charWidth, 0.5);  // five blanks

    const double lineHeight = firstWords[1].yMin - firstWords[0].yMin;
    EXPECT_GT(lineHeight, 12);
    EXPECT_LT(lineHeight, 15);
    EXPECT_NEAR(firstWords[0].yMin - margin, 2 * lineHeight, 1.0);  // two empty lines first

    // A page holds as many lines as fit; the next one starts at the top of the next page.
    const double pageHeight = (297 - 2 * kMarginMm) * kPointsPerMm;
    const int perPage = static_cast<int>(std::floor(pageHeight / lineHeight));
    const int onFirstPage = perPage - 2;
    EXPECT_EQ(firstWords[onFirstPage - 1].page, 1);
    ASSERT_LT(onFirstPage, 120);
    EXPECT_EQ(firstWords[onFirstPage].page, 2);
    EXPECT_NEAR(firstWords[onFirstPage].yMin - margin, 0, 1.0);
    EXPECT_NEAR(firstWords[onFirstPage].xMin, firstWords[0].xMin, 0.1);
    EXPECT_EQ(firstWords.back().page, 3);
}

TEST_F(Print, ChoosingNoPrinterPrintsNothing) {
    setEditorLines({"Order 17"});
    bool asked = false;
    window->setPrinterChooser([&asked](QPrinter&) {
        asked = true;
        return false;
    });
    menuItem("Print1")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace formsmith::test
