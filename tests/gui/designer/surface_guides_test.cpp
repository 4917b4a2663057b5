// Alignment guides: which edges line up as numbers, case by case, and the
// guide lines on the real design window while a handle is dragged.
#include <climits>

#include "apps/designer/surface/alignment_guides.h"
#include "tests/gui/designer/surface_test_support.h"

namespace formsmith {

// This PrintTo is in the same namespace as GuideLine, so googletest finds it by argument-dependent
// lookup and prints readable guides when a comparison fails.
inline void PrintTo(const GuideLine& g, std::ostream* out) {
    *out << (g.vertical ? "vertical at x=" : "horizontal at y=") << g.at << " from " << g.from << " to " << g.to;
}

namespace {

// One guide case: the handle being dragged, the dragged bounds at this moment, the other
// components, and the guides expected in order.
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
    // The whole vector is compared, so both the number of guides and their order must match.
    EXPECT_EQ(alignmentGuides(c.handle, c.dragged, c.others), c.guides);
}

// Left 16, centre 40, right 64; top 16, middle 24, bottom 32.
const Bounds kNeighbour{16, 16, 48, 16};

// In move_left_on_left, the dragged left 16 equals the neighbour's left 16. The vertical line at x
// = 16 runs from the neighbour's top, 16, to the dragged bottom, 80 + 25 = 105. With two
// neighbours on one edge, one line spans from the highest top, 16, to the lowest bottom, 200 + 8 =
// 208.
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

// --- on the design window ---------------------------------------------------

class SurfaceGuides : public SurfaceTest {
protected:
    // A project holding `neighbour` unless it is left out, then `dragged`,
    // the last one selected.
    void openWith(const ComponentRecord& neighbour, const ComponentRecord& dragged, int pages, bool withNeighbour) {
        // Pages are named Page1, Page2 and so on. Components are pushed in order, so the dragged
        // one is always last.
        ProjectModel model = newProjectModel();
        for (int i = 0; i < pages; ++i) model.pages.push_back("Page" + std::to_string(i + 1));
        if (withNeighbour) model.components.push_back(neighbour);
        model.components.push_back(dragged);
        open(model);
        // Clicks the control at index count() to select the last component. With both components
        // present, the test later expects selection 2.
        QTest::mouseClick(window->control(static_cast<int>(count())), Qt::LeftButton);
    }

    // Presses `which` and moves it by `by` in the container's pixels,
    // keeping the button held.
    DragHandle* startDrag(Handle which, QPoint by) {
        // The press lands 2 pixels into the handle. The target point is kept in container pixels,
        // because mouseMove and mouseRelease take positions relative to the handle, which itself
        // moves during the drag.
        DragHandle* handle = window->handle(which);
        const QPoint pressed = handle->pos() + QPoint(2, 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
        m_last = pressed + by;
        QTest::mouseMove(handle, m_last - handle->pos());
        return handle;
    }

    // Subtracting the handle's current position releases at the same container point even after
    // the drag has moved the handle.
    void release(DragHandle* handle) { QTest::mouseRelease(handle, Qt::LeftButton, {}, m_last - handle->pos()); }

    // Guides are found by object name among all of the window's descendants. Hidden ones stay as
    // children, so only the visible ones are returned.
    std::vector<QWidget*> visibleGuides() const {
        std::vector<QWidget*> shown;
        for (QWidget* guide : window->findChildren<QWidget*>(QStringLiteral("AlignmentGuide")))
            if (guide->isVisible()) shown.push_back(guide);
        return shown;
    }

    // Reads the document's record rather than the widget, so the result is the geometry the model
    // holds.
    QRect bounds(int index) const {
        const ComponentRecord& r = entry(index);
        return {r.left, r.top, r.width, r.height};
    }

private:
    QPoint m_last;
};

// Builds a record from the kind's design defaults with the name, page and bounds given.
ComponentRecord component(ComponentKind kind, const char* name, QRect at, int page = -1) {
    ComponentRecord r = designDefaults(kind);
    r.name = name;
    r.page = page;
    r.left = at.x();
    r.top = at.y();
    r.width = at.width();
    r.height = at.height();
    // As read from a project text that gives all of them.
    r.keyOrder = {ComponentKey::Page, ComponentKey::Name,  ComponentKey::Left,
                  ComponentKey::Top,  ComponentKey::Width, ComponentKey::Height};
    return r;
}

// Each case runs the drag twice: first without the neighbour, to get the grid-only result, then
// with it, and the bounds must match. Guides show but never pull an edge. In left_on_left, 120 -
// 104 = 16 meets the neighbour's left, so the line is 1 wide from y 16 to 120 + 25 = 145, which
// makes it 129 tall.
TEST_F(SurfaceGuides, AGuideShowsWhileTheMovedEdgeLinesUpAndTheGridAloneDecides) {
    const QRect neighbourAt(16, 16, 48, 16);
    const struct {
        const char* what;
        int pages;
        int neighbourPage;
        QRect draggedAt;
        Handle handle;
        QPoint by;
        // Rectangles are in the dragged component's container pixels. With pages, that container
        // is the page, not the window.
        std::vector<QRect> guides;  // in the dragged component's container
    } cases[] = {
        {"left_on_left", 0, -1, {120, 120, 75, 25}, Handle::Move, {-104, 0}, {{16, 16, 1, 129}}},
        // Let go a few pixels early: the grid still puts the edge on 16.
        {"left_on_left_near_the_line", 0, -1, {120, 120, 75, 25}, Handle::Move, {-101, 2}, {{16, 16, 1, 129}}},
        {"top_on_top", 0, -1, {120, 120, 75, 25}, Handle::Move, {0, -104}, {{16, 16, 179, 1}}},
        {"right_on_right", 0, -1, {16, 120, 75, 25}, Handle::E, {-27, 0}, {{64, 16, 1, 129}}},
        {"the_still_left_edge_is_no_guide", 0, -1, {16, 120, 75, 25}, Handle::E, {13, 0}, {}},
        {"on_pages", 2, 0, {120, 120, 75, 25}, Handle::Move, {-104, 0}, {{16, 16, 1, 129}}},
        {"another_page_is_no_guide", 2, 1, {120, 120, 75, 25}, Handle::Move, {-104, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ComponentRecord neighbour = component(ComponentKind::Label, "Label1", neighbourAt, c.neighbourPage);
        // With pages, the dragged button goes on the first page. In another_page_is_no_guide, the
        // neighbour is on the second page, so it is not lined up against.
        const ComponentRecord dragged = component(ComponentKind::Button, "Button1", c.draggedAt, c.pages > 0 ? 0 : -1);

        // The same drag with nobody to line up with.
        openWith(neighbour, dragged, c.pages, false);
        release(startDrag(c.handle, c.by));
        // Without the neighbour, the dragged component is number 1.
        const QRect alone = bounds(1);
        // Proves the drag really moved the component, so an empty guide list is not just the
        // result of a drag that did nothing.
        ASSERT_NE(alone, c.draggedAt);
        EXPECT_TRUE(visibleGuides().empty());

        openWith(neighbour, dragged, c.pages, true);
        ASSERT_EQ(document->selected(), 2);
        QWidget* container = window->control(2)->parentWidget();
        DragHandle* handle = startDrag(c.handle, c.by);
        // While the button is still held, the record and the widget already hold the moved bounds.
        EXPECT_EQ(bounds(2), alone);
        EXPECT_EQ(window->control(2)->geometry(), alone);
        const std::vector<QWidget*> shown = visibleGuides();
        ASSERT_EQ(shown.size(), c.guides.size());
        // A parent's children list is in stacking order, later ones drawn above, so comparing
        // indexes compares which widget is on top.
        const QObjectList stack = container->children();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->parentWidget(), container);
            EXPECT_EQ(shown[i]->geometry(), c.guides[i]);
            EXPECT_TRUE(shown[i]->testAttribute(Qt::WA_TransparentForMouseEvents));
            // Over every component, under every handle.
            const auto at = stack.indexOf(shown[i]);
            // Control indexes start at 1. Only controls in the same container share the stacking
            // order with the guide.
            for (int index = 1; index <= window->controlCount(); ++index) {
                if (window->control(index)->parentWidget() == container) {
                    EXPECT_GT(at, stack.indexOf(window->control(index)));
                }
            }
            for (Handle which : kHandles) EXPECT_LT(at, stack.indexOf(window->handle(which)));
        }
        release(handle);
        EXPECT_TRUE(visibleGuides().empty());
        EXPECT_EQ(bounds(2), alone);
    }
}

TEST_F(SurfaceGuides, GuidesVanishWhenTheDragEndsTheHandlesHideOrAnUndoComes) {
    // Three ways a drag can end while a guide shows. Each must leave no visible guide.
    enum class End { Release, HideHandles, Undo };
    const struct {
        const char* what;
        End end;
    } cases[] = {{"release", End::Release}, {"hide_handles", End::HideHandles}, {"undo", End::Undo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWith(component(ComponentKind::Label, "Label1", {16, 16, 48, 16}),
                 component(ComponentKind::Button, "Button1", {120, 120, 75, 25}), 0, true);
        DragHandle* handle = startDrag(Handle::Move, {-104, 0});
        ASSERT_EQ(visibleGuides().size(), 1u);
        switch (c.end) {
        case End::Release:
            release(handle);
            break;
        case End::HideHandles:
            window->hideHandles();
            break;
        case End::Undo:
            document->undo();
            // An undo in the middle of the drag puts the button back where it was before.
            EXPECT_EQ(bounds(2), QRect(120, 120, 75, 25));
            break;
        }
        EXPECT_TRUE(visibleGuides().empty());
        // Guides that were on a page are moved back under the window once hidden.
        for (QWidget* guide : window->findChildren<QWidget*>(QStringLiteral("AlignmentGuide")))
            EXPECT_EQ(guide->parentWidget(), window.get());
        // After hiding the handles or an undo, the handle may still count as dragging. Releasing
        // it here keeps the next case from starting with the button held.
        if (handle->dragging()) release(handle);
    }
}

}  // namespace
}  // namespace formsmith
