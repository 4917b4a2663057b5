// Toolbar glyphs: small 20 x 20 pictures of a page, a folder, a disk, a
// clipboard, an open padlock and a printer.
#include "apps/decryptor/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace formsmith::decryptor {

namespace {

constexpr int kSize = 20;

void page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const qreal fold = 5;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void folder(QPainter& p) {
    p.setBrush(QColor(0xE8, 0xC0, 0x40));
    p.drawRect(QRectF(2.5, 6.5, 15, 10));
    p.drawRect(QRectF(2.5, 4.5, 6, 2));
    p.setBrush(QColor(0xF8, 0xD8, 0x60));
    QPolygonF front({QPointF(4.5, 9.5), QPointF(18.5, 9.5), QPointF(16.5, 16.5), QPointF(2.5, 16.5)});
    p.drawPolygon(front);
}

void disk(QPainter& p) {
    p.setBrush(QColor(0x30, 0x50, 0xA0));
    p.drawRect(QRectF(2.5, 2.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(QRectF(5.5, 11.5, 9, 6));
}

void clipboard(QPainter& p) {
    p.setBrush(QColor(0xA0, 0x70, 0x30));
    p.drawRect(QRectF(3.5, 3.5, 11, 14));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(QRectF(6.5, 2.5, 5, 3));
    page(p, QRectF(8.5, 8.5, 9, 10));
}

void padlock(QPainter& p) {
    QPen shackle(QColor(0x60, 0x60, 0x60), 2);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    // Open: the shackle stands up and to the right of the body.
    p.drawArc(QRectF(9, 2, 8, 8), 0, 180 * 16);
    p.drawLine(QPointF(17, 6), QPointF(17, 9));
    p.setPen(Qt::black);
    p.setBrush(QColor(0xE0, 0xB0, 0x20));
    p.drawRect(QRectF(2.5, 9.5, 12, 8));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8.5, 13.5), 1.2, 1.2);
}

void printer(QPainter& p) {
    page(p, QRectF(5.5, 2.5, 9, 7));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(QRectF(2.5, 8.5, 15, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 13.5, 9, 4));
    p.setBrush(QColor(0x20, 0xA0, 0x20));
    p.drawRect(QRectF(14.5, 10, 1.5, 1.5));
}

}  // namespace

QIcon toolbarIcon(Glyph glyph) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    switch (glyph) {
    case Glyph::NewFile:
        page(p, QRectF(4.5, 2.5, 11, 15));
        break;
    case Glyph::OpenFile:
        folder(p);
        break;
    case Glyph::SaveFile:
        disk(p);
        break;
    case Glyph::Paste:
        clipboard(p);
        break;
    case Glyph::Decrypt:
        padlock(p);
        break;
    case Glyph::Print:
        printer(p);
        break;
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace formsmith::decryptor
