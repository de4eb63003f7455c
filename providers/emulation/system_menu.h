// A dialog's system menu as the system gives it, before the program appends
// its own entries: a dialog with a modal frame can be moved and closed,
// nothing else.
#pragma once

#include <string>
#include <vector>

#include "win32/win32.h"

namespace emulation {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::u16string text;  // "&" before the mnemonic, a tab before the shortcut
};

// Move and Close, with their mnemonics and Close's shortcut.
std::vector<MenuItem> DialogSystemMenu();

}  // namespace emulation
