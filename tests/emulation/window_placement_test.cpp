// Where windows go when the work area changes under them: centred ones
// centred again, the others moved in as little as needed.
#include "providers/emulation/window_placement.h"

#include <gtest/gtest.h>

namespace {

using emulation::KeptInWorkArea;
using emulation::OwnerMove;
using emulation::ShowingPart;

constexpr RECT kPortrait{0, 0, 390, 844};
constexpr RECT kLandscape{0, 0, 844, 390};

// Right and bottom lie just outside the rectangle, so right minus left is the width.
RECT At(LONG x, LONG y, LONG width, LONG height) { return {x, y, x + width, y + height}; }

TEST(KeptInWorkArea, CentredWindowsStayCentredAndTheOthersAreMovedBackInside) {
    struct Case {
        const char* what;
        RECT frame;
        // Whether a frame counts as centred is judged against the old area, and its new place is
        // worked out in the new one. In portrait (390 - 327) / 2 is 31 and (844 - 266) / 2 is 289,
        // both rounded down; in landscape the same sums give 258 and 62. At x = 32 the frame is
        // one off, so it is only pushed up, to 390 - 266 = 124. In an area 280 wide the sum would
        // be negative, and x becomes 0.
        RECT before, after;
        LONG x, y;
    };
    // The main window's frame on the page: 327 x 266.
    const Case cases[] = {
        {"centred, portrait to landscape", At(31, 289, 327, 266), kPortrait, kLandscape, 258, 62},
        {"centred, landscape to portrait", At(258, 62, 327, 266), kLandscape, kPortrait, 31, 289},
        {"centred, a narrower screen than the window: its top left kept", At(31, 289, 327, 266),
         kPortrait, RECT{0, 0, 280, 653}, 0, 193},
        {"centred, zoomed to 200 %", At(476, 227, 327, 266), RECT{0, 0, 1280, 720},
         RECT{0, 0, 640, 360}, 156, 47},
        {"centred on a work area with panels", At(500, 330, 100, 100), RECT{50, 30, 1050, 730},
         RECT{0, 0, 800, 600}, 350, 250},
        {"moved by the user, still inside: left alone", At(10, 20, 327, 266), kPortrait, kLandscape,
         10, 20},
        {"moved by the user below the new bottom: up as little as needed", At(40, 500, 327, 266),
         kPortrait, kLandscape, 40, 124},
        {"moved by the user past the right: left as little as needed", At(700, 10, 327, 266),
         kLandscape, RECT{0, 0, 800, 600}, 473, 10},
        {"dragged off the top left: back to the corner", At(-100, -5, 327, 266), kLandscape,
         kLandscape, 0, 0},
        {"larger than the new work area: top left in view", At(100, 100, 327, 266), kLandscape,
         RECT{0, 0, 300, 200}, 0, 0},
        {"inside the new work area already: not moved", At(0, 0, 100, 100), kPortrait,
         RECT{0, 0, 100, 100}, 0, 0},
        {"one pixel off centre is not centred: only kept in", At(32, 289, 327, 266), kPortrait,
         kLandscape, 32, 124},
    };
    for (const Case& c : cases) {
        // The empty owner leaves the work area as the only thing a frame can be centred on.
        const emulation::Point p = KeptInWorkArea(c.frame, {}, c.before, c.after);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(KeptInWorkArea, ABoxCentredOverItsOwnerFollowsIt) {
    // The owner makes the move from the centre in portrait to the centre in landscape, as in the
    // test above.
    const RECT ownerBefore = At(31, 289, 327, 266);
    const RECT ownerAfter = At(258, 62, 327, 266);
    struct Case {
        const char* what;
        RECT frame;
        // Points to the owner's frame before and after its move; left empty, there is no owner to
        // follow.
        OwnerMove owner;
        LONG x, y;
    };
    // A box 200 wide over the owner sits at 31 + (327 - 200) / 2 = 94, but centred on the portrait
    // area at 95, so a single pixel tells the two apart. The first follows the owner to 258 + 63 =
    // 321, the second goes to (844 - 200) / 2 = 322. A box taller than its owner starts above it:
    // 289 - 17 = 272, then 62 - 17 = 45.
    const Case cases[] = {
        {"centred over its owner", At(94, 322, 200, 200), {&ownerBefore, &ownerAfter}, 321, 95},
        {"centred over its owner, taller than it",
         At(94, 272, 200, 300),
         {&ownerBefore, &ownerAfter},
         321,
         45},
        {"not centred over its owner: only kept in",
         At(94, 330, 200, 200),
         {&ownerBefore, &ownerAfter},
         94,
         190},
        {"no owner to follow (minimized): only kept in", At(94, 322, 200, 200), {}, 94, 190},
        {"centred on the work area, as a message box is: centred on the new one",
         At(95, 322, 200, 200),
         {&ownerBefore, &ownerAfter},
         322,
         95},
    };
    for (const Case& c : cases) {
        const emulation::Point p = KeptInWorkArea(c.frame, c.owner, kPortrait, kLandscape);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

}  // namespace

TEST(ShowingPart, TheFocusedFieldIsMovedIntoWhatTheKeyboardLeaves) {
    struct Case {
        const char* what;
        // All three are in screen coordinates; the part is not relative to its frame.
        RECT frame, part, work;
        LONG x, y;
    };
    // A phone's work area with the keyboard up: 390 x 500.
    const RECT keyboardUp{0, 0, 390, 500};
    // The frame moves by what the field needs, even if the frame itself then reaches out of the
    // area. A field ending at 590 over an area ending at 500 takes the frame up by 90. The field
    // 600 high cannot fit in 500, so its top goes from 560 to 0 and the frame from 5 to -555.
    const Case cases[] = {
        {"field below what is left: up as little as needed", At(0, 0, 390, 700),
         At(20, 560, 100, 30), keyboardUp, 0, -90},
        {"field inside already: not moved", At(0, 0, 390, 700), At(20, 400, 100, 30), keyboardUp, 0,
         0},
        {"field above the top (visual viewport scrolled down): down", At(0, 0, 390, 700),
         At(20, 10, 100, 30), RECT{0, 200, 390, 500}, 0, 190},
        {"field past the right of a pinched view: left", At(0, 0, 390, 700), At(200, 300, 100, 30),
         RECT{0, 0, 235, 508}, -65, 0},
        {"field taller than what is left: its top in view", At(5, 5, 390, 700),
         At(20, 560, 100, 600), keyboardUp, 5, -555},
    };
    for (const Case& c : cases) {
        const emulation::Point p = ShowingPart(c.frame, c.part, c.work);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}
