#include "providers/qt/images.h"

#include <QBuffer>
#include <QImageReader>
#include <vector>

#include "providers/emulation/pictures.h"

namespace qtwin {

namespace {
QImage Decode(const std::vector<std::uint8_t>& file, const char* format) {
    if (file.empty()) return {};
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    // The format is known: asking only its reader keeps Qt from loading every
    // image plugin to sniff the data.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

QImage DecodeBitmap(std::span<const std::uint8_t> dib) {
    return Decode(emulation::BitmapFile(dib), "BMP");
}

QImage LoadIconImage(const emulation::ResourceFile& resources, const emulation::ResourceId& group,
                     int width, int height) {
    return Decode(emulation::IconFile(resources, group, width, height), "ICO");
}

}  // namespace qtwin
