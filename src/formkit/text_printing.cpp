// Plain text printing: the page is filled line by line from the top of the
// printable area; lines wider than the page are cut at its edge.
#include "formkit/text_printing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "formkit/platform_qt.h"

namespace formsmith {

bool printTextLines(QPrinter& printer, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setFont(QFont(qtplatform::printerFont(), &printer));
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int pageHeight = printer.height();
    const QString margin(kPrintMarginBlanks, QLatin1Char(' '));

    int top = 0;
    auto printLine = [&](const QString& text) {
        if (top > 0 && top + lineHeight > pageHeight) {
            printer.newPage();
            top = 0;
        }
        if (!text.isEmpty()) painter.drawText(0, top + metrics.ascent(), text);
        top += lineHeight;
    };
    printLine({});
    printLine({});
    for (const QString& line : lines) printLine(margin + line);
    return painter.end();
}

}  // namespace formsmith
