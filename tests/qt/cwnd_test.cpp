// CWnd's attachment of objects to window handles, over the provider.
#include "ui/framework/cwnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Makes Attach callable from the test, which can then bind handles without creating windows.
class AttachedWindow final : public CWnd {
  public:
    using CWnd::Attach;
};

TEST(CWnd, EveryAttachedWindowFindsItsObjectHoweverManyThereAre) {
    constexpr int kCount = 40;
    // Sized once and never grown, so the addresses stay distinct and fixed.
    std::vector<int> windows(kCount);  // their addresses stand for the handles
    auto handle = [&](int i) { return reinterpret_cast<HWND>(&windows[i]); };
    std::vector<std::unique_ptr<AttachedWindow>> objects;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(std::make_unique<AttachedWindow>());
        objects.back()->Attach(handle(i));
    }
    // Looks up only after all 40 are attached, so a later one that displaces an earlier one is
    // noticed.
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(objects[i]->GetSafeHwnd(), handle(i)) << i;
        EXPECT_EQ(CWnd::FromHandle(handle(i)), objects[i].get()) << i;
    }
    // Destroying an object must remove its own entry and leave its neighbour's.
    objects[3].reset();
    EXPECT_EQ(CWnd::FromHandle(handle(3)), nullptr) << "detached with its object";
    EXPECT_EQ(CWnd::FromHandle(handle(4)), objects[4].get());
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

}  // namespace
