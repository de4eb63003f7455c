// The dialog font's metrics as text layout needs them: advance widths of the
// Windows-1252 characters and the line height.
//
// The dialogs name "MS Sans Serif" 8 pt, which at 96 dpi is the 13-pixel
// raster font of Windows (6 x 13 dialog base units). The message box writes
// in the system's message font, Tahoma 8 pt under Wine (also 6 x 13). Their
// widths live in generated tables (text_font_widths.cpp from the free fonts
// Wine ships, message_font_widths.cpp from USER32's own measurement, both
// made by make_text_font_widths.py); no font is shipped.
#pragma once

#include <array>
#include <string_view>

#include "providers/emulation/dialog_units.h"

namespace emulation {

struct TextFont {
    int height = 0;                            // line height, pixels
    std::array<unsigned char, 224> advance{};  // bytes 0x20..0xFF

    // The advance of one byte; control characters take none.
    constexpr int Advance(unsigned char byte) const {
        return byte < 0x20 ? 0 : advance[byte - 0x20];
    }
    // The advance of a run of bytes.
    constexpr int Width(std::string_view text) const {
        int width = 0;
        for (char c : text) width += Advance(static_cast<unsigned char>(c));
        return width;
    }
};

// The base units the font gives a dialog: its average letter width and height.
inline BaseUnits BaseUnitsOf(const TextFont& font) {
    return {AverageCharWidth(font.Width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
            font.height};
}

// The dialog font: "MS Sans Serif" 8 pt at 96 dpi.
const TextFont& DialogTextFont();
// The message font: Tahoma 8 pt at 96 dpi.
const TextFont& MessageTextFont();

}  // namespace emulation
