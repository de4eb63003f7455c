// The dialog's font and its base units, measured as Win32 measures them.
//
// The font is created at -MulDiv(points, logical dpi, 72) pixels (see
// DialogFont for Windows' raster face). Its average character width is
// computed as emulation::AverageCharWidth does, and its height is the
// character cell height, ascent plus descent, each rounded out. Windows'
// dialog faces map to Liberation Sans, metric-compatible with Arial; nothing
// proprietary is used.
#pragma once

#include <QFont>
#include <QRect>
#include <string_view>

#include "providers/emulation/dialog_units.h"

namespace qtwin {

// The font a template names; the standard dialog face when it names none.
QFont DialogFont(std::u16string_view typeface, int pointSize, int weight, bool italic);
emulation::BaseUnits MeasureBaseUnits(const QFont& font);

// A rectangle in dialog units, in pixels.
inline QRect DluRect(int x, int y, int cx, int cy, emulation::BaseUnits u) {
    return {emulation::DluToPixelsX(x, u), emulation::DluToPixelsY(y, u),
            emulation::DluToPixelsX(cx, u), emulation::DluToPixelsY(cy, u)};
}

}  // namespace qtwin
