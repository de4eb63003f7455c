#include "providers/qt/dialog_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "providers/qt/ansi.h"

namespace qtwin {

namespace {
constexpr const char* kFreeSans = "Liberation Sans";

int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

bool IsOneOf(const QString& face, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Windows' raster dialog faces, and its outline ones, none of which a Debian
// system has.
bool IsRasterDialogFace(const QString& face) {
    return IsOneOf(face, {"MS Sans Serif", "MS Shell Dlg", "Helv", "System", ""});
}
bool IsOutlineDialogFace(const QString& face) {
    return IsOneOf(face, {"MS Shell Dlg 2", "Microsoft Sans Serif", "Tahoma", "Arial"});
}
}  // namespace

QFont DialogFont(std::u16string_view typeface, int pointSize, int weight, bool italic) {
    const QString face = FromUtf16(typeface);
    const bool raster = IsRasterDialogFace(face);
    QFont font(raster || IsOutlineDialogFace(face) ? QString::fromLatin1(kFreeSans) : face);
    const int points = pointSize > 0 ? pointSize : 8;
    // The raster face draws its glyphs as narrow as the outline face at 15/16
    // of the size: 8 points at 96 dpi is 10 pixels, whose cell (13 pixels) and
    // average width (6) are the raster face's, and so are the line breaks.
    font.setPixelSize(raster ? emulation::MulDiv(points * 15, LogicalDpi(), 72 * 16)
                             : emulation::MulDiv(points, LogicalDpi(), 72));
    if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    return font;
}

emulation::BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    emulation::BaseUnits units;
    units.cx = emulation::AverageCharWidth(width);
    units.cy = metrics.height();
    // The system sizes a TrueType font's cell from its Windows ascent and
    // descent, each rounded out to whole pixels so that no glyph is clipped.
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 78 && raw.unitsPerEm() > 0) {
        const double scale = raw.pixelSize() / raw.unitsPerEm();
        const auto ascent = qFromBigEndian<quint16>(os2.constData() + 74);
        const auto descent = qFromBigEndian<quint16>(os2.constData() + 76);
        units.cy =
            static_cast<int>(std::ceil(ascent * scale - 1e-9) + std::ceil(descent * scale - 1e-9));
    }
    return units;
}

}  // namespace qtwin
