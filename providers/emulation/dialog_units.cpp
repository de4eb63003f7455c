/*
 * Scales integers with Win32 rounding and picks the font that stands in for a dialog template's
 * typeface. DialogFaceFor sorts the name into raster, outline or other by an ASCII-only
 * comparison, then sizes the face through MulDiv.
 */
#include "providers/emulation/dialog_units.h"

#include <cstdint>
#include <initializer_list>

namespace emulation {

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t divisor = c < 0 ? -std::int64_t{c} : c;
    const bool negative = (product < 0) != (c < 0);
    // Rounds on magnitudes because integer division truncates toward zero: -5 * 1 / 2 gives (5 +
    // 1) / 2 = 3, then -3.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace {
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool IsOneOf(std::u16string_view face, std::initializer_list<std::u16string_view> names) {
    for (const std::u16string_view name : names)
        if (EqualsAsciiNoCase(face, name)) return true;
    return false;
}
}  // namespace

DialogFace DialogFaceFor(std::u16string_view typeface, int pointSize, int dpi) {
    const bool raster =
        IsOneOf(typeface, {u"MS Sans Serif", u"MS Shell Dlg", u"Helv", u"System", u""});
    const bool outline =
        IsOneOf(typeface, {u"MS Shell Dlg 2", u"Microsoft Sans Serif", u"Tahoma", u"Arial"});
    const int points = pointSize > 0 ? pointSize : 8;
    DialogFace face;
    face.family = raster || outline ? u"Liberation Sans" : std::u16string(typeface);
    // The 15/16 goes into the same MulDiv so that rounding happens once; 8 points at 96 dpi give
    // 10 pixels for a raster face, 11 otherwise.
    face.pixelSize = raster ? MulDiv(points * 15, dpi, 72 * 16) : MulDiv(points, dpi, 72);
    return face;
}

}  // namespace emulation
