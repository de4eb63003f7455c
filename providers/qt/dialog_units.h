// Dialog units to pixels, from the dialog's font, as Win32 computes them.
//
// The font is created at -MulDiv(points, logical dpi, 72) pixels (see
// DialogFont for Windows' raster face). Its average
// character width is the width of "A..Za..z" over 52, rounded the documented
// way ((width / 26 + 1) / 2), and its height is the character cell height,
// ascent plus descent, each rounded out. A horizontal unit is a quarter of the average width
// and a vertical unit an eighth of the height. Windows' dialog faces map to
// Liberation Sans, metric-compatible with Arial; nothing proprietary is used.
#pragma once

#include <QFont>
#include <QRect>
#include <string>

namespace qtwin {

// Win32 MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 for c == 0.
int MulDiv(int a, int b, int c);

struct BaseUnits {
    int cx = 0;  // average character width, pixels
    int cy = 0;  // character height, pixels
};

// The font a template names; the standard dialog face when it names none.
QFont DialogFont(const std::u16string& typeface, int pointSize, int weight, bool italic);
BaseUnits MeasureBaseUnits(const QFont& font);

inline int DluToPixelsX(int x, BaseUnits u) { return MulDiv(x, u.cx, 4); }
inline int DluToPixelsY(int y, BaseUnits u) { return MulDiv(y, u.cy, 8); }
inline QRect DluRect(int x, int y, int cx, int cy, BaseUnits u) {
    return {DluToPixelsX(x, u), DluToPixelsY(y, u), DluToPixelsX(cx, u), DluToPixelsY(cy, u)};
}

}  // namespace qtwin
