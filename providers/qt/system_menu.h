// A window's system menu: Move and Close, then what the program appends.
//
// The program sees it through its HMENU (GetSystemMenu, AppendMenuA); it
// opens from a right click on the dialog's background or from Alt+Space
// (Dialog::PopupSystemMenu), and the chosen entry comes to the dialog as
// WM_SYSCOMMAND.
#pragma once

#include <QString>
#include <vector>

#include "win32/win32.h"

namespace qtwin {

struct Menu {
    struct Item {
        UINT flags = 0;
        UINT_PTR id = 0;
        QString text;
    };

    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    HMENU Handle();
    static Menu* FromHandle(HMENU menu);  // null when not a live menu

    void Reset();  // the window's default entries
    std::vector<Item> items;
};

}  // namespace qtwin
