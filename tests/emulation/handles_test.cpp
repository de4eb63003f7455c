// Handles, modal runs and where a box opens.
#include <gtest/gtest.h>

#include <memory>

#include "providers/emulation/handle_registry.h"
#include "providers/emulation/modal_state.h"
#include "providers/emulation/window_placement.h"

namespace {

// Checks three helpers that need no real window. The registry hands out a handle for an object and
// finds the object again until it is removed, the modal types track which run is innermost and how
// a run ended, and the placement function turns sizes and rectangles into a top left corner.
struct Thing {
    int value = 0;
};

TEST(HandleRegistry, AHandleIsRefusedOnceItsObjectIsGone) {
    emulation::HandleRegistry<Thing, HWND> registry;
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    const HWND ha = registry.Add(a.get());
    const HWND hb = registry.Add(b.get());
    EXPECT_NE(ha, hb);
    EXPECT_EQ(registry.Find(ha), a.get());
    EXPECT_EQ(registry.Find(hb), b.get());
    registry.Remove(a.get());
    EXPECT_EQ(registry.Find(ha), nullptr);
    EXPECT_EQ(registry.Find(hb), b.get());
    EXPECT_EQ(registry.Find(nullptr), nullptr);
    // Its handle comes from ToHandle without Add, so Find must look in its records and not just
    // turn the handle back into a pointer.
    Thing never;
    EXPECT_EQ(registry.Find(registry.ToHandle(&never)), nullptr) << "never registered";
}

TEST(ModalState, RunsNestAndTheOuterIsInnermostAgain) {
    emulation::ModalNesting<int> nesting;
    int outer = 1, inner = 2;
    EXPECT_EQ(nesting.Innermost(), nullptr);
    {
        // A Scope makes its run the innermost while it lives; the nested braces end the inner one
        // first.
        const emulation::ModalNesting<int>::Scope a(nesting, &outer);
        EXPECT_EQ(nesting.Innermost(), &outer);
        {
            const emulation::ModalNesting<int>::Scope b(nesting, &inner);
            EXPECT_EQ(nesting.Innermost(), &inner);
        }
        EXPECT_EQ(nesting.Innermost(), &outer);
    }
    EXPECT_EQ(nesting.Innermost(), nullptr);
    emulation::ModalState state;
    EXPECT_FALSE(state.Ended());
    state.End(42);
    EXPECT_TRUE(state.Ended());
    EXPECT_EQ(state.Result(), 42);
}

TEST(WindowPlacement, CentredOverTheOwnerAndKeptInsideTheWorkArea) {
    const RECT work{0, 0, 1000, 700};
    struct Case {
        const char* what;
        RECT owner;
        bool hasOwner;
        LONG width, height;
        LONG x, y;
    };
    // The first case: 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200 down. At
    // the corner, centring gives 700,500, which is pulled back to 1000 - 400 = 600 and 700 - 300 =
    // 400.
    const Case cases[] = {
        {"over the owner", {100, 100, 500, 400}, true, 200, 100, 200, 200},
        {"odd sizes round down", {0, 0, 301, 201}, true, 100, 100, 100, 50},
        {"no owner: the work area", {}, false, 200, 100, 400, 300},
        {"owner at the bottom right corner", {800, 600, 1000, 700}, true, 400, 300, 600, 400},
        {"owner off the top left", {-300, -200, 100, 50}, true, 200, 100, 0, 0},
        {"larger than the work area: top left kept", {}, false, 1200, 900, 0, 0},
    };
    for (const Case& c : cases) {
        const emulation::Point p =
            emulation::CenteredPosition(c.width, c.height, c.hasOwner ? &c.owner : nullptr, work);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
    const RECT offset{50, 30, 1050, 730};  // a panel on the top and the left
    const emulation::Point p = emulation::CenteredPosition(100, 100, nullptr, offset);
    // The work area's own origin counts: 50 + (1000 - 100) / 2 = 500 and 30 + (700 - 100) / 2 =
    // 330.
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 330);
}

}  // namespace
