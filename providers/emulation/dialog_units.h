// Dialog units to pixels, as Win32 computes them from the dialog's font.
//
// The base units are the font's average character width (the width of
// "A..Za..z" over 52, rounded the documented way: (width / 26 + 1) / 2) and
// its character cell height; measuring the font is the provider's part. A
// horizontal dialog unit is a quarter of the width, a vertical one an eighth
// of the height.
#pragma once

#include <string>
#include <string_view>

#include "win32/win32.h"

namespace emulation {

// Win32 MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 for c == 0.
int MulDiv(int a, int b, int c);

struct BaseUnits {
    int cx = 0;  // average character width, pixels
    int cy = 0;  // character height, pixels
};

// The average width from the advance of the 52 letters "A..Za..z".
inline int AverageCharWidth(int advanceOfTheLetters) { return (advanceOfTheLetters / 26 + 1) / 2; }

// The face a template's typeface is drawn with, and its size in pixels at
// `dpi`. None of Windows' dialog faces is on a free system: the raster ones
// ("MS Sans Serif", "MS Shell Dlg", "Helv", "System", or none named) and the
// outline ones ("MS Shell Dlg 2", "Microsoft Sans Serif", "Tahoma", "Arial")
// are drawn with Liberation Sans, metric-compatible with Arial. The raster
// faces draw as narrow as that at 15/16 of the size: 8 points at 96 dpi is
// 10 pixels, whose cell (13 pixels) and average width (6) are the raster
// face's, and so are the line breaks. Other faces keep their name. A point
// size of 0 is 8 points.
struct DialogFace {
    std::u16string family;
    int pixelSize = 0;
};
DialogFace DialogFaceFor(std::u16string_view typeface, int pointSize, int dpi);

inline int DluToPixelsX(int x, BaseUnits u) { return MulDiv(x, u.cx, 4); }
inline int DluToPixelsY(int y, BaseUnits u) { return MulDiv(y, u.cy, 8); }

}  // namespace emulation
