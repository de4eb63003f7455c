// The whole program started through WinMain over the null driver: with its
// resources, and with the main window's template missing from them, where
// it must say so in a message box and end with a non-zero exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "providers/emulation/driver.h"
#include "providers/emulation/embedded_res.h"
#include "providers/emulation/message_box.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/window_model.h"
#include "providers/null/null_driver.h"
#include "res/resource.h"
#include "tests/support/res_without.h"
#include "win32/win32.h"

// The null driver's module has no file and no string lookup of its own
// (the toolkits' providers answer these two); the program asks for its
// file name for its title and for one string. Weak, so that a provider's
// own answers take their place once the null driver has them.
__attribute__((weak)) DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR name, DWORD size) {
    const std::string path = "/opt/tobrel/Tobrel";
    if (size <= path.size()) return 0;
    std::copy(path.begin(), path.end(), name);
    name[path.size()] = '\0';
    return static_cast<DWORD>(path.size());
}

__attribute__((weak)) int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    const emulation::ResourceFile* module = emulation::TheDriver().Module(instance);
    const auto text = module ? module->String(id) : std::nullopt;
    if (!text || size <= 0) return 0;
    int length = 0;
    for (; length < size - 1 && length < static_cast<int>(text->size()); ++length)
        buffer[length] = static_cast<char>((*text)[static_cast<std::size_t>(length)]);
    buffer[length] = '\0';
    return length;
}

namespace {

constexpr unsigned kVkReturn = 0x0D;
constexpr unsigned kVkEscape = 0x1B;
std::string Text(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Outcome {
    int exitCode;
    std::vector<std::string> boxes;  // "caption: text" of each message box shown
    bool mainWindowShown;
};

// Runs WinMain; whatever message box opens is read and closed with Enter,
// the main window with Escape.
Outcome StartProgram(std::span<const std::uint8_t> res) {
    nulldriver::Install(res);
    Outcome run{0, {}, false};
    std::function<void()> watch = [&] {
        emulation::Dialog* active = emulation::Dialog::Active();
        if (active != nullptr && emulation::IsMessageBox(*active)) {
            run.boxes.push_back(Text(active->Handle()) + ": " +
                                Text(GetDlgItem(active->Handle(), 0xFFFF)));
            nulldriver::PressKey(kVkReturn, false, false, false);
        } else if (active != nullptr) {
            run.mainWindowShown = true;
            nulldriver::PressKey(kVkEscape, false, false, false);
            return;
        }
        nulldriver::Post(watch);
    };
    nulldriver::Post(watch);
    char tail[] = "";
    run.exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
    return run;
}

TEST(StartUp, WithItsResourcesTheMainWindowOpensAndTheProgramEndsWithZero) {
    const Outcome run = StartProgram(emulation::EmbeddedResources());
    EXPECT_TRUE(run.mainWindowShown);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.exitCode, 0);
}

TEST(StartUp, AMissingMainWindowIsToldInABoxAndEndsNonZero) {
    static const std::vector<std::uint8_t> res =
        resimage::WithoutDialog(emulation::EmbeddedResources(), IDD_MAIN);
    ASSERT_LT(res.size(), emulation::EmbeddedResources().size())
        << "the template was not taken out";
    const Outcome run = StartProgram(res);
    EXPECT_FALSE(run.mainWindowShown);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0],
              "Tobrel: The window could not be opened: the program is incomplete or damaged.");
    EXPECT_NE(run.exitCode, 0);
}

}  // namespace
