// Where the designer's windows go on a screen, as pure rules over
// rectangles: the strip along the top of the screen's available area (the
// part panels leave free), the design window below it, and every other
// window wholly on the available area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace formsmith::designer {

// Rectangles are client areas (what the window itself draws); `frame` is
// the window manager's frame around one (zero where it is not known yet or
// there is none). What must stay on the screen is client plus frame.

// The strip: its frame along the top of `available`, exactly as wide.
QRect stripGeometry(const QRect& available, int clientHeight, const QMargins& frame);

// The design window: its frame below `stripFrame` (so the tool bar stays
// visible) and centred on the rest of `available`; one taller than that
// rest still starts just below the strip and runs off the bottom, and one
// wider than `available` starts at its left edge. The size never changes:
// it is the form's.
QRect designWindowGeometry(const QRect& available, const QRect& stripFrame, const QSize& clientSize,
                           const QMargins& frame);

// The part of `available` below `stripFrame`; all of `available` when that
// part is less than `minimumHeight` high (a window then has to cover the strip).
QRect areaBelowStrip(const QRect& available, const QRect& stripFrame, int minimumHeight);

// `client` moved, and only when that is not enough made smaller, so that its
// frame lies wholly inside `available`.
QRect fitInside(const QRect& available, const QRect& client, const QMargins& frame);

// A tool window beside the window whose frame is `besideFrame`: its frame
// just right of that frame when it fits there on `available`, else just left
// of it, else against `available`'s right edge (over the other window); its
// top level with the other window's top, and the whole frame on `available`
// (made smaller only when `available` is smaller).
QRect besideGeometry(const QRect& available, const QRect& besideFrame, const QSize& clientSize,
                     const QMargins& frame);

}  // namespace formsmith::designer
