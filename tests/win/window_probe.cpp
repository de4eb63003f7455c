// The window probe: a message hook that runs inside Tobrel.EXE.
#include "tests/win/window_probe.h"

#include <float.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The hook runs on Tobrel's own thread, so this is the program's x87 setting.
std::string DescribePrecision() {
    char line[64];
    // Zero for both arguments changes nothing and just returns the current control word.
    std::snprintf(line, sizeof line, "precision %x\n", _controlfp(0, 0) & _MCW_PC);
    return line;
}

std::string DescribeIcons(HWND window) {
    const auto big = ::SendMessageA(window, WM_GETICON, ICON_BIG, 0);
    const auto small = ::SendMessageA(window, WM_GETICON, ICON_SMALL, 0);
    const auto drag = ::SendMessageA(window, WM_QUERYDRAGICON, 0, 0);
    long width = 0, height = 0;
    ICONINFO info{};
    // Without a big icon, or if GetIconInfo fails, the size is reported as 0x0. On success
    // GetIconInfo hands over new bitmaps that must be deleted here, or every probe would leak GDI
    // objects in the program under test.
    if (big != 0 && ::GetIconInfo(reinterpret_cast<HICON>(big), &info)) {
        BITMAP mask{};
        ::GetObjectA(info.hbmMask, sizeof mask, &mask);
        width = mask.bmWidth;
        // A monochrome icon's mask holds both halves; ours has colour.
        height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
        if (info.hbmColor) ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
    char line[128];
    std::snprintf(line, sizeof line, "icons %lx %lx %lx %ldx%ld\n", static_cast<long>(big),
                  static_cast<long>(small), static_cast<long>(drag), width, height);
    return line;
}

std::string DescribeSystemMenu(HWND window) {
    // FALSE asks for the window's own menu as it stands; TRUE would reset it and drop any entries
    // the program has appended.
    HMENU menu = ::GetSystemMenu(window, FALSE);
    if (menu == nullptr) return "";
    std::string lines;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof text;
        // TRUE makes i a position rather than a command id, so separators are listed too.
        if (!::GetMenuItemInfoA(menu, i, TRUE, &item)) continue;
        char line[320];
        // At its longest the line takes 5 + 8 + 3 + 255 + 1 = 272 characters, so 320 bytes hold it
        // whole.
        std::snprintf(line, sizeof line, "menu %x %c %s\n", item.wID,
                      (item.fType & MFT_SEPARATOR) ? 'S' : '-', text);
        lines += line;
    }
    return lines;
}

void Report(const std::string& text) {
    HANDLE block = ::OpenFileMappingA(FILE_MAP_WRITE, FALSE, kWindowProbeBlock);
    if (block == nullptr) return;
    if (void* view = ::MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, kWindowProbeBlockSize)) {
        // One byte is kept for the terminator: of a 5000-character report, the first 4095
        // characters are written.
        const std::size_t length = std::min<std::size_t>(text.size(), kWindowProbeBlockSize - 1);
        text.copy(static_cast<char*>(view), length);
        static_cast<char*>(view)[length] = '\0';
        ::UnmapViewOfFile(view);
    }
    ::CloseHandle(block);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    WindowProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The code is tested first because lParam is known to point to a CWPSTRUCT only for HC_ACTION.
    // The messages that DescribeIcons sends are not WM_NULL, so they cannot set off a second
    // report.
    if (code == HC_ACTION && message->message == WM_NULL && message->wParam == kWindowProbeMagic)
        Report(DescribePrecision() + DescribeIcons(message->hwnd) +
               DescribeSystemMenu(message->hwnd));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
