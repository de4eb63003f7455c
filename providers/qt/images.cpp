#include "providers/qt/images.h"

#include <vector>

#include "providers/emulation/pictures.h"

namespace qtwin {

namespace {
QImage Decode(const std::vector<std::uint8_t>& file, const char* format) {
    if (file.empty()) return {};
    return QImage::fromData(file.data(), static_cast<int>(file.size()), format)
        .convertToFormat(QImage::Format_ARGB32);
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
