#include "providers/qt/dialog_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <string>

#include "providers/qt/ansi.h"

namespace qtwin {

namespace {
int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}
}  // namespace

QFont DialogFont(std::u16string_view typeface, int pointSize, int weight, bool italic) {
    const emulation::DialogFace face = emulation::DialogFaceFor(typeface, pointSize, LogicalDpi());
    QFont font(FromUtf16(face.family));
    font.setPixelSize(face.pixelSize);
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
    // A copy of the table: through a QByteArray, GCC 12 with the sanitizers
    // loses the size check and takes the reads for ones past its empty array.
    const std::string os2 = raw.fontTable("OS/2").toStdString();
    if (os2.size() >= 78 && raw.unitsPerEm() > 0) {
        const double scale = raw.pixelSize() / raw.unitsPerEm();
        const auto ascent = qFromBigEndian<quint16>(os2.data() + 74);
        const auto descent = qFromBigEndian<quint16>(os2.data() + 76);
        units.cy =
            static_cast<int>(std::ceil(ascent * scale - 1e-9) + std::ceil(descent * scale - 1e-9));
    }
    return units;
}

}  // namespace qtwin
