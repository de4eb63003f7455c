// How much text an edit control takes from the user: 30,000 characters, the
// real edit control's default limit (measured under Wine; the program sets
// no other). Typing and pasting stop there, a paste keeping what fits; a
// text the program sets (WM_SETTEXT) is not cut, and while it is longer the
// user can add nothing to it. Every driver uses this one value.
#pragma once

namespace emulation {

constexpr int kEditTextLimit = 30000;

}  // namespace emulation
