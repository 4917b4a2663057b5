// The designer's window placement rules; see window_placement.h.
#include "apps/designer/app/window_placement.h"

#include <algorithm>

namespace formsmith::designer {

namespace {

// The outer rectangle: the client area plus the window manager's frame.
QRect withFrame(const QRect& client, const QMargins& frame) { return client.marginsAdded(frame); }

// The top-left of a `length` long span that is centred in [low, high) but
// never starts before `low`.
int centredStart(int low, int high, int length) { return std::max(low, low + (high - low - length) / 2); }

}  // namespace

QRect stripGeometry(const QRect& available, int clientHeight, const QMargins& frame) {
    // Width is at least 1. Example: available 1920 wide at x 0 with a 4 px frame on each side
    // gives a client at x 4 that is 1912 wide.
    const int width = std::max(1, available.width() - frame.left() - frame.right());
    return {available.left() + frame.left(), available.top() + frame.top(), width, clientHeight};
}

QRect designWindowGeometry(const QRect& available, const QRect& stripFrame, const QSize& clientSize,
                           const QMargins& frame) {
    const QSize outer = withFrame(QRect(QPoint(0, 0), clientSize), frame).size();
    // QRect's bottom() is inclusive, so +1 is the first row below the strip.
    const int top = std::max(available.top(), stripFrame.bottom() + 1);
    // Example: low 0, high 1920 and length 800 give 560; length 2000 gives max(0, -40) = 0, the
    // left edge.
    const int left = centredStart(available.left(), available.left() + available.width(), outer.width());
    const int y = centredStart(top, available.top() + available.height(), outer.height());
    // Adding the frame offsets back turns the outer top-left into the client's top-left.
    return {QPoint(left + frame.left(), y + frame.top()), clientSize};
}

QRect areaBelowStrip(const QRect& available, const QRect& stripFrame, int minimumHeight) {
    QRect below = available;
    below.setTop(std::max(available.top(), stripFrame.bottom() + 1));
    return below.height() >= minimumHeight ? below : available;
}

QRect fitInside(const QRect& available, const QRect& client, const QMargins& frame) {
    // Room is the available size less the frame; the client is clamped to that room and to at
    // least 1×1.
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = client.size().boundedTo(room).expandedTo(QSize(1, 1));
    QRect outer = withFrame(QRect(client.topLeft(), size), frame);
    // Right and bottom first, so a window larger than the screen keeps its top-left corner on it.
    if (outer.right() > available.right()) outer.moveRight(available.right());
    if (outer.bottom() > available.bottom()) outer.moveBottom(available.bottom());
    if (outer.left() < available.left()) outer.moveLeft(available.left());
    if (outer.top() < available.top()) outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

QRect besideGeometry(const QRect& available, const QRect& besideFrame, const QSize& clientSize, const QMargins& frame) {
    const int outerWidth = clientSize.width() + frame.left() + frame.right();
    int left = besideFrame.right() + 1;
    // If the window would overflow on the right it goes to the left of the other frame; if that
    // crosses the left edge, it goes against the right edge.
    if (left + outerWidth - 1 > available.right()) {
        left = besideFrame.left() - outerWidth;
        if (left < available.left()) left = available.right() + 1 - outerWidth;
    }
    const QRect wanted(QPoint(left + frame.left(), besideFrame.top() + frame.top()), clientSize);
    // fitInside then moves the window, or shrinks it, onto the available area.
    return fitInside(available, wanted, frame);
}

}  // namespace formsmith::designer
