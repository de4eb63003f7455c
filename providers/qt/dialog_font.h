// The dialog's font and its base units, measured as Win32 measures them.
//
// The font is the face emulation::DialogFaceFor gives at the screen's
// logical dpi. Its average character width is computed as
// emulation::AverageCharWidth does, and its height is the character cell
// height, ascent plus descent, each rounded out. Nothing proprietary is used.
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
