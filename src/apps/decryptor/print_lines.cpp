// Plain text printing: the page is filled line by line from the top of the
// printable area; lines wider than the page are cut at its edge.
#include "apps/decryptor/print_lines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace formsmith::decryptor {

namespace {

QFont printerFont() {
    QFont font("Courier New", 12);
    // Where no metric twin of Courier New is installed, any fixed-pitch font
    // keeps columns of figures aligned.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

bool printLines(QPrinter& printer, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QFont font = printerFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    const QRectF page(QPointF(0, 0), QSizeF(printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    const qreal pageHeight = page.height();
    painter.setClipRect(page);

    qreal y = 0;
    auto printLine = [&](const QString& text) {
        if (y > 0 && y + lineHeight > pageHeight) {
            printer.newPage();
            y = 0;
        }
        if (!text.isEmpty()) painter.drawText(QPointF(0, y + metrics.ascent()), text);
        y += lineHeight;
    };
    printLine(QString());
    printLine(QString());
    const QString margin(5, QLatin1Char(' '));
    for (const QString& line : lines) printLine(margin + line);
    return painter.end();
}

}  // namespace formsmith::decryptor
