// The message box laid out as USER32 lays it out (measured under Wine with
// its message font, Tahoma 8 pt: 6 x 13 base units, at 96 dpi).
//
// - The text wraps as a static control (no mnemonics) at 264 pixels, 176
//   dialog units; it stands 12 pixels in from the left, or right of the icon
//   (32 x 32, 12 pixels in, 8 down) with 12 pixels between.
// - Buttons are all as wide as twice the widest label (mnemonics hidden),
//   and no narrower than four text heights; twice a text height tall; a third
//   of their width apart.
// - The client area is as wide as the text's widest line or the row of
//   buttons with a gap at either end, whichever is wider, plus the margins;
//   the text's box is stretched to that width.
// - Text and icon are centred on each other vertically, 8 pixels down; the
//   buttons stand 8 pixels below the taller, and 8 above the bottom.
// - The row of buttons is centred in the box's outer width (so it sits half
//   a frame to the right of the client's centre), not the client's.
// - The box is centred on the work area, whatever its owner, and not moved
//   into it: a box taller than the work area sticks out at both ends.
#pragma once

#include <string_view>
#include <vector>

#include "providers/emulation/text_font.h"
#include "providers/emulation/text_layout.h"
#include "win32/win32.h"

namespace emulation {

// The thickness of a window's frame on each side, caption included.
struct FrameExtents {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct ClientSize {
    LONG cx = 0;
    LONG cy = 0;
};

struct MessageBoxLayout {
    RECT frame{};  // the outer rectangle, screen coordinates
    ClientSize client;
    // Client coordinates. The icon is empty when the box shows none.
    RECT icon{};
    RECT text{};
    std::vector<TextLine> lines;  // runs of the text, as drawn
    std::vector<RECT> buttons;    // in the order of their labels
};

// `text` in Windows-1252; `labels` the buttons' texts, "&" marking mnemonics.
MessageBoxLayout LayOutMessageBox(std::string_view text, bool icon,
                                  const std::vector<std::string_view>& labels, const TextFont& font,
                                  const FrameExtents& frame, const RECT& workArea);

}  // namespace emulation
