// The size an order form's window is shown at, in the runtime and on the
// design surface alike: whatever a project text asks for, the window stays
// large enough to find and no larger than the screen can show.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace formsmith {

// The smallest outer size a form is shown at.
inline constexpr int kMinFormWidth = 100;
inline constexpr int kMinFormHeight = 50;

// `outer` (a form's outer width and height as the project gives them) kept
// at least kMinFormWidth x kMinFormHeight and at most `available`'s size;
// an empty `available` (no screen) bounds nothing above.
QSize clampFormSize(QSize outer, const QRect& available);

// The area a form's window may cover: the available geometry (the screen
// less panels and task bars) of the screen `window` is on, or of the
// primary screen; empty without any screen.
QRect availableFormArea(const QWidget* window);

// The top-left corner that centres an `outer`-sized window in `available`
// without passing its top or left edge.
QPoint centredFormPosition(QSize outer, const QRect& available);

}  // namespace formsmith
