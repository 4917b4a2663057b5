// The grid and the handle drag rules as numbers, case by case.
#include <gtest/gtest.h>

#include "apps/designer/document/handle_geometry.h"

namespace formsmith {
namespace {

// The grid is 8. 4 is halfway between 0 and 8 and goes to 0, because 0/8 is even. 12 goes to 16,
// because 16/8 is even. 20 goes to 16 and 28 goes to 32. Negative numbers mirror this: -12 goes to
// -16. With snapping off, the input comes back unchanged.
TEST(SnapToGrid, RoundsToTheNearestMultipleOfEightWithHalvesToEven) {
    const struct {
        int in;
        int out;
    } cases[] = {{0, 0},   {3, 0},   {4, 0},  {5, 8},  {12, 16}, {13, 16},   {20, 16},   {21, 24},
                 {28, 32}, {36, 32}, {-3, 0}, {-4, 0}, {-5, -8}, {-12, -16}, {-20, -16}, {-28, -32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(snapToGrid(c.in), c.out);
        EXPECT_EQ(snapToGrid(c.in, false), c.in);
    }
    // The multiple of 8 above INT32_MAX is outside the int range, so the one below, INT32_MAX - 7,
    // is expected. INT32_MIN is itself a multiple of 8.
    EXPECT_EQ(snapToGrid(INT32_MAX), INT32_MAX - 7);
    EXPECT_EQ(snapToGrid(INT32_MIN), INT32_MIN);
}

// Corner handles sit at left - 2 and top - 2 on the near side and at left + W - 3 and top + H - 3
// on the far side: 16 + 41 - 3 = 54 and 16 + 16 - 3 = 29. Edge and move handles use the halved
// offsets from the comment below.
TEST(HandlePosition, SurroundsTheControl) {
    // 41 by 16 at 16,16: (W - 5) div 2 = 18, (H - 5) div 2 = 5.
    const Bounds b{16, 16, 41, 16};
    const struct {
        Handle handle;
        Point at;
    } cases[] = {{Handle::NW, {14, 14}}, {Handle::N, {34, 14}},  {Handle::NE, {54, 14}},
                 {Handle::W, {14, 21}},  {Handle::E, {54, 21}},  {Handle::SW, {14, 29}},
                 {Handle::S, {34, 29}},  {Handle::SE, {54, 29}}, {Handle::Move, {34, 21}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(handleName(c.handle));
        EXPECT_EQ(handlePosition(c.handle, b), c.at);
    }
    // Division rounds toward zero for a control narrower than a handle.
    EXPECT_EQ(handlePosition(Handle::Move, Bounds{0, 0, 2, 2}), (Point{-1, -1}));
}

// One drag: press the handle at its own position, move it by delta, and expect handleAfter and
// after back. what names the instance.
struct DragCase {
    const char* what;
    Handle handle;
    Bounds before;
    Point delta;
    bool snap;
    Point handleAfter;
    Bounds after;
};

class HandleDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(HandleDrag, ChangesTheControlAsTheTableSays) {
    const DragCase& c = GetParam();
    // The drag starts at the handle's current position, so each table row only needs the bounds
    // before and the delta.
    const DragStep step = dragHandle(c.handle, handlePosition(c.handle, c.before), c.delta, c.before, c.snap);
    EXPECT_EQ(step.handle, c.handleAfter);
    EXPECT_EQ(step.bounds, c.after);
}

// kOffGrid has its top at 13, which is not a multiple of 8. Both are 41 by 16 at left 16.
const Bounds kLabel{16, 16, 41, 16};
const Bounds kOffGrid{16, 13, 41, 16};

// Tracing se_no_snap: the SE handle moves from (54, 29) to (64, 32). The edge lies 3 past the
// handle, so right becomes 67 and bottom 35, which gives width 51 and height 19. With snapping, 67
// goes to 64 and 35 to 32, which gives width 48 and height 16 as in se_worked.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandleDrag,
    ::testing::Values(
        // The worked example: the handle goes from (54, 29) to (64, 32).
        DragCase{"se_worked", Handle::SE, kLabel, {10, 3}, true, {64, 32}, {16, 16, 48, 16}},
        DragCase{"se_no_snap", Handle::SE, kLabel, {10, 3}, false, {64, 32}, {16, 16, 51, 19}},
        DragCase{"se_stops_at_origin", Handle::SE, kLabel, {-100, -100}, true, {0, 0}, {16, 16, -16, -16}},
        DragCase{"nw", Handle::NW, kLabel, {10, 3}, true, {24, 17}, {24, 16, 33, 16}},
        DragCase{"nw_stops_before_the_far_corner", Handle::NW, kLabel, {100, 100}, true, {52, 27}, {56, 32, 1, 0}},
        DragCase{"n", Handle::N, kLabel, {0, 10}, true, {34, 24}, {16, 24, 41, 8}},
        DragCase{"n_stops_at_minus_two", Handle::N, kLabel, {0, -100}, true, {34, -2}, {16, 0, 41, 32}},
        DragCase{"n_stops_five_before_the_bottom", Handle::N, kLabel, {0, 100}, true, {34, 27}, {16, 32, 41, 0}},
        DragCase{"ne", Handle::NE, kLabel, {10, 3}, true, {64, 17}, {16, 16, 48, 16}},
        // The east edge snaps at the control's outer edge: 57 goes to 56.
        DragCase{"ne_stops_at_minus_two", Handle::NE, kLabel, {0, -100}, true, {54, -2}, {16, 0, 40, 32}},
        DragCase{"ne_stops_five_before_the_bottom", Handle::NE, kLabel, {0, 100}, true, {54, 27}, {16, 32, 40, 0}},
        DragCase{
            "ne_no_snap_stops_five_before_the_bottom", Handle::NE, kLabel, {3, 100}, false, {57, 27}, {16, 29, 44, 3}},
        DragCase{"e_narrower", Handle::E, kLabel, {-20, 5}, true, {34, 21}, {16, 16, 24, 16}},
        DragCase{"s_half_goes_even", Handle::S, kLabel, {0, 20}, true, {34, 49}, {16, 16, 41, 32}},
        DragCase{"sw", Handle::SW, kLabel, {5, 10}, true, {19, 39}, {24, 16, 33, 24}},
        DragCase{"w_to_the_left_edge", Handle::W, kLabel, {-30, 0}, true, {-2, 21}, {0, 16, 57, 16}},
        DragCase{"w_stops_before_the_right_edge", Handle::W, kLabel, {100, 0}, true, {52, 21}, {56, 16, 1, 16}},
        DragCase{"move", Handle::Move, kLabel, {10, 3}, true, {44, 24}, {24, 16, 41, 16}},
        DragCase{"move_stops_at_origin", Handle::Move, kLabel, {-100, -100}, true, {0, 0}, {-16, -8, 41, 16}},
        // A top edge off the grid: the south-west handle snaps the height,
        // the south handle the bottom edge.
        DragCase{"sw_off_grid_top", Handle::SW, kOffGrid, {0, 10}, true, {14, 36}, {16, 13, 41, 24}},
        DragCase{"s_off_grid_top", Handle::S, kOffGrid, {0, 10}, true, {34, 36}, {16, 13, 41, 27}}),
    [](const ::testing::TestParamInfo<DragCase>& param) { return std::string(param.param.what); });

TEST(KeepCornerInside, HoldsTheTopLeftCornerInTheContainer) {
    // A 472 by 337 form has a client area of 464 by 300 here; the last grid
    // lines inside it are 456 and 296.
    const struct {
        const char* what;
        Point corner;
        bool snap;
        Point kept;
    } cases[] = {{"inside", {100, 50}, true, {100, 50}},
                 {"inside_off_grid", {101, 51}, false, {101, 51}},
                 {"past_the_right_edge", {608, 50}, true, {456, 50}},
                 {"past_the_right_edge_no_snap", {608, 50}, false, {463, 50}},
                 {"past_the_bottom", {16, 1000}, true, {16, 296}},
                 {"past_the_bottom_no_snap", {16, 1000}, false, {16, 299}},
                 {"on_the_far_edges", {464, 300}, true, {456, 296}},
                 {"on_the_far_edges_no_snap", {464, 300}, false, {463, 299}},
                 {"last_pixel_no_snap", {463, 299}, false, {463, 299}},
                 {"left_of_and_above_the_origin", {-16, -8}, true, {0, 0}},
                 {"far_corner_of_the_integers", {INT32_MAX, INT32_MIN}, true, {456, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The corner is held within 0 to width - 1 and 0 to height - 1. With snapping it drops
        // further to the last multiple of eight inside: 463 goes to 456 and 299 goes to 296.
        // INT32_MAX and INT32_MIN are held on both sides the same way.
        EXPECT_EQ(keepCornerInside(c.corner, 464, 300, c.snap), c.kept);
    }
    // A container with no room leaves only its origin.
    EXPECT_EQ(keepCornerInside({40, 40}, 0, 0, true), (Point{0, 0}));
    // Without snapping, a 5 by 3 area keeps the corner on its last pixel, (4, 2).
    EXPECT_EQ(keepCornerInside({40, 40}, 5, 3, false), (Point{4, 2}));
}

}  // namespace
}  // namespace formsmith
