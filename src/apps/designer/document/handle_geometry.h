// The grid and the nine sizing handles as numbers: where each handle sits
// around a control, and how dragging one changes the control's bounds.
#pragma once

#include <array>
#include <cstdint>

namespace formsmith {

inline constexpr int kGrid = 8;
inline constexpr int kHandleSize = 5;

// v on the 8-pixel grid: 8 times v / 8 rounded to the nearest integer, an
// exact half going to the even one (4 -> 0, 12 -> 16, -5 -> -8); v itself
// when snapping is off.
int snapToGrid(int v, bool snap = true);

enum class Handle { NW, N, NE, E, SE, S, SW, W, Move };
inline constexpr std::array<Handle, 9> kHandles = {Handle::NW, Handle::N,  Handle::NE, Handle::E,   Handle::SE,
                                                   Handle::S,  Handle::SW, Handle::W,  Handle::Move};

// The handle's object name: "NWDrag", "NDrag", ... "MDrag".
const char* handleName(Handle handle);

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Bounds&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The top-left corner of `handle` around a control with `bounds`.
Point handlePosition(Handle handle, const Bounds& bounds);

struct DragStep {
    Point handle;   // where the dragged handle moves before all are placed again
    Bounds bounds;  // the control's new bounds
};

// One mouse move of a handle drag: the handle at `at` moved by `delta` from
// its press point, the control having `bounds`.
DragStep dragHandle(Handle handle, Point at, Point delta, const Bounds& bounds, bool snap);

// Where a move (a drag of the move handle, a placement, a nudge) may put a
// component's top-left corner in a container of `width` by `height`
// pixels: `corner` held inside it, from the origin to the last pixel, or to
// the last grid line inside it when snapping is on.
Point keepCornerInside(Point corner, int width, int height, bool snap);

}  // namespace formsmith
