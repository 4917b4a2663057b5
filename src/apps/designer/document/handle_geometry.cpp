// Snapping, the handle drag rules and the limit of a move. West and north
// handles stop five pixels before the opposite edge; the others stop at the
// container's origin; a move keeps the component's corner in the container.
#include "apps/designer/document/handle_geometry.h"

#include <algorithm>

namespace formsmith {

int snapToGrid(int v, bool snap) {
    if (!snap) return v;
    // Floor division keeps the remainder in 0..7 for negative values too.
    std::int64_t q = v / kGrid;
    std::int64_t r = v - q * kGrid;
    if (r < 0) {
        r += kGrid;
        --q;
    }
    if (r > kGrid / 2 || (r == kGrid / 2 && (q & 1) != 0)) ++q;
    // The last grid line inside the integer range stands for anything beyond it.
    return static_cast<int>(std::clamp<std::int64_t>(q * kGrid, INT32_MIN, INT32_MAX - (kGrid - 1)));
}

const char* handleName(Handle handle) {
    switch (handle) {
    case Handle::NW:
        return "NWDrag";
    case Handle::N:
        return "NDrag";
    case Handle::NE:
        return "NEDrag";
    case Handle::E:
        return "EDrag";
    case Handle::SE:
        return "SEDrag";
    case Handle::S:
        return "SDrag";
    case Handle::SW:
        return "SWDrag";
    case Handle::W:
        return "WDrag";
    case Handle::Move:
        return "MDrag";
    }
    return "";
}

Point handlePosition(Handle handle, const Bounds& b) {
    // Integer division rounds toward zero, as the layout rules ask.
    const int west = b.left - 2;
    const int middleX = b.left + (b.width - kHandleSize) / 2;
    const int east = b.left + b.width - 3;
    const int north = b.top - 2;
    const int middleY = b.top + (b.height - kHandleSize) / 2;
    const int south = b.top + b.height - 3;
    switch (handle) {
    case Handle::NW:
        return {west, north};
    case Handle::N:
        return {middleX, north};
    case Handle::NE:
        return {east, north};
    case Handle::W:
        return {west, middleY};
    case Handle::E:
        return {east, middleY};
    case Handle::SW:
        return {west, south};
    case Handle::S:
        return {middleX, south};
    case Handle::SE:
        return {east, south};
    case Handle::Move:
        return {middleX, middleY};
    }
    return {};
}

DragStep dragHandle(Handle handle, Point at, Point delta, const Bounds& b, bool snap) {
    const auto s = [snap](int v) { return snapToGrid(v, snap); };
    const int L = b.left, T = b.top, W = b.width, H = b.height;
    // The west and north limits, and the east and south ones.
    const auto westX = [&] { return std::min(std::max(at.x + delta.x, -2), L + W - 5); };
    const auto northY = [&] { return std::min(std::max(at.y + delta.y, -2), T + H - 5); };
    const auto eastX = [&] { return std::max(at.x + delta.x, 0); };
    const auto southY = [&] { return std::max(at.y + delta.y, 0); };

    DragStep step{at, b};
    Bounds& n = step.bounds;
    Point& h = step.handle;
    const auto fromWest = [&] {
        const int l = s(h.x + 2);
        n.width = W + L - l;
        n.left = l;
    };
    const auto fromNorth = [&] {
        const int t = s(h.y + 2);
        n.height = H + T - t;
        n.top = t;
    };
    switch (handle) {
    case Handle::NW:
        h = {westX(), northY()};
        fromWest();
        fromNorth();
        break;
    case Handle::N:
        h.y = northY();
        fromNorth();
        break;
    case Handle::NE:
        h = {eastX(), northY()};
        n.width = s(h.x + 3) - L;
        fromNorth();
        break;
    case Handle::E:
        h.x = eastX();
        n.width = s(h.x + 3) - L;
        break;
    case Handle::SE:
        h = {eastX(), southY()};
        n.width = s(h.x + 3) - L;
        n.height = s(h.y + 3) - T;
        break;
    case Handle::S:
        h.y = southY();
        n.height = s(h.y + 3) - T;
        break;
    case Handle::SW:
        h = {westX(), southY()};
        fromWest();
        // This handle snaps the height itself rather than the bottom edge.
        n.height = s(h.y + 3 - T);
        break;
    case Handle::W:
        h.x = westX();
        fromWest();
        break;
    case Handle::Move:
        h = {eastX(), southY()};
        n.left = s(h.x - (W - 5) / 2);
        n.top = s(h.y - (H - 5) / 2);
        break;
    }
    return step;
}

Point keepCornerInside(Point corner, int width, int height, bool snap) {
    // A component whose corner left the container could end wholly out of
    // reach of the mouse; on the grid the limit is the last line inside.
    const auto farthest = [snap](int extent) {
        const int last = std::max(extent - 1, 0);
        return snap ? last - last % kGrid : last;
    };
    return {std::clamp(corner.x, 0, farthest(width)), std::clamp(corner.y, 0, farthest(height))};
}

}  // namespace formsmith
