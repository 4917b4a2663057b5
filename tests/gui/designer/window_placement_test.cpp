// The placement rules of the designer's windows, from tables of worked
// examples: a screen with and without a panel, a second screen to the right,
// window manager frames and none, windows that fit and windows that do not.
#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>

#include "apps/designer/app/window_placement.h"

namespace formsmith::test {
namespace {

using designer::besideGeometry;
using designer::designWindowGeometry;
using designer::fitInside;
using designer::stripGeometry;

// A 1280x1024 screen at the origin with no panel, so the whole screen is the available area.
const QRect kScreen(0, 0, 1280, 1024);
// The panel takes the top 30 pixels: the area starts at y 30 and is 1024 - 30 = 994 high.
const QRect kBelowPanel(0, 30, 1280, 994);  // a panel across the top
// Begins at x 1280, where kScreen ends, so its coordinates are all offset by 1280.
const QRect kRightScreen(1280, 0, 1024, 768);
const QMargins kNoFrame;
// Margins between a client rectangle and its window manager frame: 1 pixel at left, right and
// bottom, and a 20 pixel title bar at top.
const QMargins kFrame(1, 20, 1, 1);  // left, title bar, right, bottom

// Compares geometry as "x,y wxh" text so a failing case prints both rectangles readably rather
// than as opaque QRect values.
std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// stripGeometry gets the client rectangle whose frame fills the top of the area. Framed: x 0 + 1 =
// 1, y 0 + 20 = 20, width 1280 - 1 - 1 = 1278, and the height 62 as passed. Below the panel the
// client top is 30 + 20 = 50. On the second screen it is 1280 + 4 = 1284 and 1024 - 8 = 1016 wide.
TEST(WindowPlacement, StripLiesAlongTheTopOfTheAvailableAreaFrameAndAll) {
    const struct {
        const char* what;
        QRect available;
        QMargins frame;
        QRect expected;
    } cases[] = {
        {"bare screen", kScreen, kNoFrame, {0, 0, 1280, 62}},
        {"framed", kScreen, kFrame, {1, 20, 1278, 62}},
        {"below a panel", kBelowPanel, kFrame, {1, 50, 1278, 62}},
        {"second screen", kRightScreen, QMargins(4, 24, 4, 4), {1284, 24, 1016, 62}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect strip = stripGeometry(c.available, 62, c.frame);
        EXPECT_EQ(text(strip), text(c.expected));
        // Adding the frame back must give the area's top and full width, so the frame sits flush
        // against the top edge.
        EXPECT_EQ(strip.marginsAdded(c.frame).top(), c.available.top());
        EXPECT_EQ(strip.marginsAdded(c.frame).width(), c.available.width());
    }
}

// The client is centred across the area and down the part left below the strip's frame.
TEST(WindowPlacement, DesignWindowLiesBelowTheStripCentredOnTheRest) {
    // An 83 high strip frame on kScreen leaves 1024 - 83 = 941 rows below it.
    const QRect strip(0, 0, 1280, 83);  // the strip's frame
    const struct {
        const char* what;
        QRect available;
        QRect stripFrame;
        QSize client;
        QMargins frame;
        QRect expected;
    } cases[] = {
        // (1280 - 472) / 2 = 404; 83 + (941 - 380) / 2 = 363
        {"new form", kScreen, strip, {472, 380}, kNoFrame, {404, 363, 472, 380}},
        // frame 474x401: 403 + 1; 83 + (941 - 401) / 2 + 20 = 373
        {"framed", kScreen, strip, {472, 380}, kFrame, {404, 373, 472, 380}},
        {"taller than the rest", kScreen, strip, {472, 1000}, kFrame, {404, 103, 472, 1000}},
        {"wider than the screen", kScreen, strip, {3000, 200}, kNoFrame, {0, 453, 3000, 200}},
        // 30 + 83 below the panel; 113 + (911 - 380) / 2 = 378
        {"below a panel", kBelowPanel, QRect(0, 30, 1280, 83), {472, 380}, kNoFrame, {404, 378, 472, 380}},
        // 1280 + (1024 - 300) / 2 = 1642; 83 + (685 - 200) / 2 = 325
        {"second screen", kRightScreen, QRect(1280, 0, 1024, 83), {300, 200}, kNoFrame, {1642, 325, 300, 200}},
    };
    // Too tall: a 1001 high frame cannot fit in 941 rows, so its top goes directly below the
    // strip: client y 83 + 20 = 103. Too wide: x clamps to 0, and y is 83 + (941 - 200) / 2 = 453
    // with the half truncated.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = designWindowGeometry(c.available, c.stripFrame, c.client, c.frame);
        EXPECT_EQ(text(placed), text(c.expected));
        // QRect::bottom() is top + height - 1, so the strip's bottom is 82 and the frame must
        // start at 83 or lower.
        EXPECT_GT(placed.marginsAdded(c.frame).top(), c.stripFrame.bottom()) << "the tool bar stays visible";
    }
}

// areaBelowStrip gives the rows under the strip while at least minimumHeight remain. "just enough"
// keeps 383 - 83 = 300, which equals the minimum; "too low" keeps only 299, so the whole available
// area comes back.
TEST(WindowPlacement, AreaBelowTheStripUnlessTooLowForTheWindow) {
    const struct {
        const char* what;
        QRect available;
        QRect stripFrame;
        int minimumHeight;
        QRect expected;
    } cases[] = {
        {"room below", kScreen, {0, 0, 1280, 83}, 300, {0, 83, 1280, 941}},
        {"just enough", QRect(0, 0, 800, 383), {0, 0, 800, 83}, 300, {0, 83, 800, 300}},
        {"too low", QRect(0, 0, 800, 382), {0, 0, 800, 83}, 300, {0, 0, 800, 382}},
        {"below a panel", kBelowPanel, {0, 30, 1280, 83}, 300, {0, 113, 1280, 911}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(designer::areaBelowStrip(c.available, c.stripFrame, c.minimumHeight)), text(c.expected));
    }
}

// fitInside moves the framed window onto the area and shrinks it only when it is larger than the
// area.
TEST(WindowPlacement, AWindowIsMovedAndOnlyIfNeededShrunkOntoTheAvailableArea) {
    const struct {
        const char* what;
        QRect available;
        QRect client;
        QMargins frame;
        QRect expected;
    } cases[] = {
        {"already on it", kScreen, {100, 100, 720, 560}, kFrame, {100, 100, 720, 560}},
        // frame bottom at 1023: 1023 - 560 - 1 + 1 = 463
        {"bottom edge off", kScreen, {100, 700, 720, 560}, kFrame, {100, 463, 720, 560}},
        {"right edge off", kScreen, {1000, 100, 720, 560}, kFrame, {559, 100, 720, 560}},
        {"above and left", kScreen, {-50, -30, 300, 200}, kFrame, {1, 20, 300, 200}},
        {"larger than the screen", kScreen, {10, 10, 2000, 1500}, kFrame, {1, 20, 1278, 1003}},
        {"under a panel", kBelowPanel, {100, 0, 720, 560}, kNoFrame, {100, 30, 720, 560}},
        {"other screen's edge", kRightScreen, {2200, 600, 300, 300}, kNoFrame, {2004, 468, 300, 300}},
    };
    // Right edge off: the frame's right must be 1279, so x = 1279 - 720 - 1 + 1 = 559. Above and
    // left: the frame moves to 0,0, putting the client at 1,20. Too large: 1280 - 2 = 1278 by 1024
    // - 21 = 1003. Other screen: x = 2303 - 300 + 1 = 2004, y = 767 - 300 + 1 = 468.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect fitted = fitInside(c.available, c.client, c.frame);
        EXPECT_EQ(text(fitted), text(c.expected));
        // The frame, not just the client, has to lie inside the area.
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(c.frame))) << text(fitted.marginsAdded(c.frame));
    }
}

// besideGeometry puts a tool window next to another window's frame, preferring the right, then the
// left, then the area's right edge.
TEST(WindowPlacement, AToolWindowLiesBesideTheDesignWindowWhollyOnTheScreen) {
    // The design window's frame: client 720x560 at 281,120 in kFrame.
    const QRect design(280, 100, 722, 581);
    // Right of it: the design frame ends at 280 + 722 - 1 = 1001, so the tool frame starts at 1002
    // and its client at 1003. Its client top 120 matches the design window's client top, 100 + 20.
    // Neither side: the frame's right is pinned to 1279, so x = 1279 - 260 - 1 + 1 = 1019.
    const struct {
        const char* what;
        QRect available;
        QRect beside;
        QSize client;
        QMargins frame;
        QRect expected;
    } cases[] = {
        {"right of it", kScreen, design, {260, 500}, kFrame, {1003, 120, 260, 500}},
        // 1221 + 262 would end past 1279: left of it, 500 - 262 = 238
        {"left of it when the right has no room",
         kScreen,
         {500, 100, 722, 581},
         {260, 500},
         kFrame,
         {239, 120, 260, 500}},
        {"against the right edge when neither side has room",
         kScreen,
         {100, 100, 1100, 581},
         {260, 500},
         kFrame,
         {1019, 120, 260, 500}},
        {"shorter and higher when taller than the screen", kScreen, design, {260, 1200}, kFrame, {1003, 20, 260, 1003}},
        {"on the other screen", kRightScreen, {1400, 50, 600, 400}, {300, 300}, kNoFrame, {2000, 50, 300, 300}},
    };
    // On the second screen: the beside frame ends at 1999, so x is 2000, and 2000 + 300 still fits
    // within 1280 + 1024.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = besideGeometry(c.available, c.beside, c.client, c.frame);
        EXPECT_EQ(text(placed), text(c.expected));
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame))) << text(placed.marginsAdded(c.frame));
    }
}

}  // namespace
}  // namespace formsmith::test
