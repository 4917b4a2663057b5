// Alignment guides: which edges line up, as numbers, case by case.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "apps/designer/surface/alignment_guides.h"

namespace formsmith {

inline void PrintTo(const GuideLine& g, std::ostream* out) {
    *out << (g.vertical ? "vertical at x=" : "horizontal at y=") << g.at << " from " << g.from << " to " << g.to;
}

namespace {

struct GuideCase {
    const char* what;
    Handle handle;
    Bounds dragged;
    std::vector<Bounds> others;
    std::vector<GuideLine> guides;
};

class AlignmentGuides : public ::testing::TestWithParam<GuideCase> {};

TEST_P(AlignmentGuides, LineUpTheEdgesTheHandleMoves) {
    const GuideCase& c = GetParam();
    EXPECT_EQ(alignmentGuides(c.handle, c.dragged, c.others), c.guides);
}

// Left 16, centre 40, right 64; top 16, middle 24, bottom 32.
const Bounds kNeighbour{16, 16, 48, 16};

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignmentGuides,
    ::testing::Values(
        GuideCase{"move_left_on_left", Handle::Move, {16, 80, 75, 25}, {kNeighbour}, {{true, 16, 16, 105}}},
        GuideCase{"move_centre_on_centre", Handle::Move, {24, 80, 32, 8}, {kNeighbour}, {{true, 40, 16, 88}}},
        GuideCase{"move_right_on_left", Handle::Move, {0, 80, 16, 8}, {kNeighbour}, {{true, 16, 16, 88}}},
        GuideCase{"move_top_middle_and_bottom_in_a_row",
                  Handle::Move,
                  {120, 16, 40, 16},
                  {kNeighbour},
                  {{false, 16, 16, 160}, {false, 24, 16, 160}, {false, 32, 16, 160}}},
        // 41 wide at 16: pixels 16 to 56, the middle one is 36.
        GuideCase{"move_odd_centres", Handle::Move, {24, 80, 25, 8}, {{16, 16, 41, 16}}, {{true, 36, 16, 88}}},
        GuideCase{"move_one_pixel_off_is_no_guide", Handle::Move, {17, 81, 48, 16}, {kNeighbour}, {}},
        GuideCase{"move_without_neighbours", Handle::Move, kNeighbour, {}, {}},
        GuideCase{"move_along_two_neighbours_is_one_line",
                  Handle::Move,
                  {16, 80, 8, 8},
                  {kNeighbour, {16, 200, 24, 8}},
                  {{true, 16, 16, 208}}},
        GuideCase{"e_leaves_the_left_edge_alone", Handle::E, {16, 80, 40, 8}, {kNeighbour}, {}},
        GuideCase{"e_right_on_right", Handle::E, {16, 80, 48, 8}, {kNeighbour}, {{true, 64, 16, 88}}},
        GuideCase{"e_right_on_centre", Handle::E, {0, 80, 40, 8}, {kNeighbour}, {{true, 40, 16, 88}}},
        GuideCase{"w_left_on_right", Handle::W, {64, 80, 16, 8}, {kNeighbour}, {{true, 64, 16, 88}}},
        GuideCase{"w_leaves_the_right_edge_alone", Handle::W, {8, 80, 56, 8}, {kNeighbour}, {}},
        GuideCase{
            "n_top_on_bottom_not_the_still_left", Handle::N, {16, 32, 16, 8}, {kNeighbour}, {{false, 32, 16, 64}}},
        GuideCase{"s_bottom_on_middle", Handle::S, {100, 0, 8, 24}, {kNeighbour}, {{false, 24, 16, 108}}},
        GuideCase{"s_leaves_the_top_alone", Handle::S, {100, 16, 8, 24}, {kNeighbour}, {}},
        GuideCase{
            "nw_left_and_top", Handle::NW, {16, 16, 8, 8}, {kNeighbour}, {{true, 16, 16, 32}, {false, 16, 16, 64}}},
        GuideCase{"nw_leaves_right_and_bottom_alone", Handle::NW, {0, 0, 64, 32}, {kNeighbour}, {}},
        GuideCase{
            "ne_right_and_top", Handle::NE, {0, 32, 64, 8}, {kNeighbour}, {{true, 64, 16, 40}, {false, 32, 0, 64}}},
        GuideCase{
            "se_right_and_bottom", Handle::SE, {0, 0, 16, 16}, {kNeighbour}, {{true, 16, 0, 32}, {false, 16, 0, 64}}},
        GuideCase{
            "sw_left_and_bottom", Handle::SW, {64, 0, 8, 32}, {kNeighbour}, {{true, 64, 0, 32}, {false, 32, 16, 72}}},
        // Nine pixels from -8 to 0: the middle one is -4.
        GuideCase{"move_left_of_the_origin",
                  Handle::Move,
                  {-8, -8, 9, 8},
                  {{-8, 40, 9, 8}},
                  {{true, -8, -8, 48}, {true, -4, -8, 48}, {true, 1, -8, 48}}},
        GuideCase{"a_negative_height_reaches_back",
                  Handle::Move,
                  {16, 80, 8, 8},
                  {{16, 40, 8, -24}},
                  {{true, 16, 16, 88}, {true, 20, 16, 88}, {true, 24, 16, 88}}},
        GuideCase{"bounds_past_the_integers",
                  Handle::Move,
                  {INT_MAX, 0, INT_MAX, INT_MAX},
                  {{INT_MAX, 0, 0, 8}},
                  {{true, INT_MAX, 0, INT_MAX}, {false, 0, INT_MAX, INT_MAX}}}),
    [](const ::testing::TestParamInfo<GuideCase>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace formsmith
