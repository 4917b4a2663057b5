// Alignment guides as numbers: where an edge or centre of the component being
// dragged lines up with an edge or centre of another component in the same
// container. Guides are only drawn; the grid alone decides where edges land.
#pragma once

#include <vector>

#include "apps/designer/document/handle_geometry.h"

namespace formsmith {

// A line one pixel wide in the container's pixels. A vertical line stands in
// column `at` and covers rows `from` up to, not including, `to`; a
// horizontal one stands in row `at` and covers columns `from` to `to`.
// An edge at x is drawn in column x, so a right edge's line runs just
// outside its component; the centre of an odd width falls in the middle of
// a pixel and is drawn in that pixel's column.
struct GuideLine {
    bool vertical = true;
    int at = 0;
    int from = 0;
    int to = 0;
    bool operator==(const GuideLine&) const = default;
};

// The guides for a drag of `handle` that left the component at `dragged`,
// given the bounds of the other components in its container. Only the edges
// the handle moves count (the move handle moves all six: left, centre and
// right, top, middle and bottom); each is compared exactly with the three
// of the same direction of every other component. One line per position,
// spanning the dragged component and every component aligned there.
// Vertical lines come first, each direction in ascending position.
std::vector<GuideLine> alignmentGuides(Handle handle, const Bounds& dragged, const std::vector<Bounds>& others);

}  // namespace formsmith
