// Tool button glyphs: 20 x 20 sketches of a page, a folder, a disk, a run
// arrow, a script sheet and the nine control kinds.
#include "apps/designer/app/tool_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace formsmith::designer {

namespace {

// The side of every glyph in pixels; componentIcon's text rectangle uses it too.
constexpr int kSize = 20;

// Each glyph is drawn on a transparent pixmap with antialiasing and a black pen; the callback sets
// any brush it needs.
QIcon paint(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    draw(p);
    return QIcon(pixmap);
}

// Shapes sit on half-pixel coordinates such as 4.5, so the 1-pixel pen falls on whole pixels and
// the edges stay sharp; the brush set here stays on the painter for later shapes in the same
// glyph.
void box(QPainter& p, const QRectF& r, const QColor& fill = Qt::white) {
    p.setBrush(fill);
    p.drawRect(r);
}

// Lines are 3 pixels apart: textLines(p, 6, 6, 4, 8) draws four lines at y 6, 9, 12 and 15, each
// from x 6 to x 14.
void textLines(QPainter& p, qreal left, qreal top, int count, qreal width) {
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + i * 3), QPointF(left + width, top + i * 3));
}

}  // namespace

QIcon toolIcon(ToolGlyph glyph) {
    switch (glyph) {
    case ToolGlyph::New:
        return paint([](QPainter& p) { box(p, QRectF(4.5, 2.5, 11, 15)); });
    case ToolGlyph::Open:
        return paint([](QPainter& p) {
            // The folder is drawn as a body plus a small tab on its upper left, both in the same
            // yellow.
            box(p, QRectF(2.5, 6.5, 15, 10), QColor(0xE8, 0xC0, 0x40));
            box(p, QRectF(2.5, 4.5, 6, 2), QColor(0xE8, 0xC0, 0x40));
        });
    case ToolGlyph::Save:
        return paint([](QPainter& p) {
            // The disk is a blue body with a white label at the top and a grey shutter at the
            // bottom.
            box(p, QRectF(2.5, 2.5, 15, 15), QColor(0x30, 0x50, 0xA0));
            box(p, QRectF(5.5, 2.5, 9, 6));
            box(p, QRectF(5.5, 11.5, 9, 6), QColor(0xC0, 0xC0, 0xC0));
        });
    case ToolGlyph::Run:
        return paint([](QPainter& p) {
            p.setBrush(QColor(0x20, 0xA0, 0x20));
            p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
        });
    case ToolGlyph::ScriptEditor:
        return paint([](QPainter& p) {
            box(p, QRectF(3.5, 2.5, 13, 15));
            textLines(p, 6, 6, 4, 8);
        });
    }
    // Reached only for a value outside the five cases above, which gives an empty icon.
    return {};
}

// The kind is captured by value; the bold 11-pixel font matters only for the Label's "A".
QIcon componentIcon(ComponentKind kind) {
    return paint([kind](QPainter& p) {
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        switch (kind) {
        case ComponentKind::Label:  // label: a letter
            p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, "A");
            break;
        case ComponentKind::Edit:  // edit: a one-line box with a caret
            box(p, QRectF(1.5, 6.5, 17, 7));
            p.drawLine(QPointF(4, 8), QPointF(4, 12));
            break;
        case ComponentKind::Memo:  // memo: a box of lines
            box(p, QRectF(2.5, 2.5, 15, 15));
            textLines(p, 5, 6, 4, 10);
            break;
        case ComponentKind::Button:  // button
            box(p, QRectF(1.5, 5.5, 17, 9), QColor(0xD8, 0xD8, 0xD8));
            textLines(p, 6, 10, 1, 8);
            break;
        case ComponentKind::CheckBox:  // check box: a ticked square
            box(p, QRectF(3.5, 5.5, 9, 9));
            p.drawLine(QPointF(5, 10), QPointF(7.5, 12.5));
            p.drawLine(QPointF(7.5, 12.5), QPointF(11, 7));
            break;
        case ComponentKind::ListBox:  // list box: lines, one highlighted
            box(p, QRectF(2.5, 2.5, 15, 15));
            // fillRect uses no pen, so the highlighted middle row fills y 8 to 11 between the
            // plain lines at y 5 and 14.
            p.fillRect(QRectF(3, 8, 14, 3), QColor(0x00, 0x00, 0x80));
            textLines(p, 5, 5, 1, 10);
            textLines(p, 5, 14, 1, 10);
            break;
        case ComponentKind::ComboBox:  // combo box: a box with a drop-down arrow
            box(p, QRectF(1.5, 6.5, 17, 7));
            // A black brush fills the arrow; the box before it was already filled white.
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygonF({QPointF(12, 9), QPointF(16, 9), QPointF(14, 11.5)}));
            break;
        case ComponentKind::RadioGroup:  // radio group: two round buttons
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
            p.drawEllipse(QRectF(3.5, 11.5, 6, 6));
            p.setBrush(Qt::black);
            // Only the upper button gets the black dot, marking it as the chosen one.
            p.drawEllipse(QRectF(5.5, 5.5, 2, 2));
            textLines(p, 11, 6.5, 1, 6);
            textLines(p, 11, 14.5, 1, 6);
            break;
        case ComponentKind::SpinEdit:  // spin edit: a box with up and down arrows
            box(p, QRectF(1.5, 5.5, 12, 9));
            p.setBrush(Qt::black);
            // The two triangles point away from each other: the up arrow's tip is at y 6 and the
            // down arrow's tip is at y 14.
            p.drawPolygon(QPolygonF({QPointF(14.5, 9), QPointF(18.5, 9), QPointF(16.5, 6)}));
            p.drawPolygon(QPolygonF({QPointF(14.5, 11), QPointF(18.5, 11), QPointF(16.5, 14)}));
            break;
        }
    });
}

}  // namespace formsmith::designer
