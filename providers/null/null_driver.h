// A driver that draws nothing: the window model on its own, for the
// contract suite and any test that needs no toolkit.
//
// Each window keeps what a toolkit would show (text, selection, geometry,
// focus) in memory. The screen is 1024 x 768 with no panels, a dialog's
// frame is Windows' for a dialog with a caption (3 pixels around, a caption
// of 19 above), and the dialog font's base units are those of MS Sans Serif
// 8 at 96 dpi, 6 x 13. The modal pump runs the tasks posted to it (Post);
// the user's keys come from PressKey, as a toolkit's key events would.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "providers/emulation/driver.h"
#include "providers/emulation/window_model.h"

namespace nulldriver {

class NullDriver;
NullDriver& TheNullDriver();

// Makes the null driver the model's, with `resFile` (a compiled .res image
// that outlives its use) as the executable's resources.
void Install(std::span<const std::uint8_t> resFile);

// Runs `task` from the innermost modal pump, after the tasks before it.
void Post(std::function<void()> task);

// A key pressed and released in the active window: the dialog manager's
// first, else the focused control's (an edit types a character, deletes
// with Backspace, moves its caret with the arrows; a push button is
// clicked with Space). `vk` is a Win32 virtual-key code.
void PressKey(unsigned vk, bool shift, bool control, bool alt);

// The screen changes size (a new resolution, a turned screen), as a
// toolkit reports it: the work area is the whole of it.
void ChangeScreen(const RECT& screen);

// The control with the focus in the innermost dialog, or null.
HWND Focus();

// What WM_COPY put on the clipboard last, or SetClipboardText.
std::u16string ClipboardText();
// The clipboard's text as another program leaves it, for Ctrl+V.
void SetClipboardText(std::u16string_view text);

// What assistive technology is told of a control or a dialog.
emulation::AccessibleRecord Accessible(HWND window);
// The name assistive technology gives a control, and the label that gave it.
std::u16string AccessibleName(HWND control, HWND* label = nullptr);
// What was announced since the last call, oldest first.
std::vector<std::u16string> TakeAnnouncements();

}  // namespace nulldriver
