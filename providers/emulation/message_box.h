// The message box as a dialog of the window model (message_box.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "win32/win32.h"

namespace emulation {

class Dialog;

// The ids USER32 gives the box's controls; the icon is the system's warning sign.
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kMessageBoxIconId = 0x0440;
constexpr std::uint16_t kIdiWarning = 32515;

// Runs the box modal over `owner` (null: none); texts in Windows-1252.
int RunMessageBox(Dialog* owner, std::string_view text, std::string_view caption, bool warning);

// Whether `dialog` is a message box.
bool IsMessageBox(const Dialog& dialog);

}  // namespace emulation
