// Pictures from the resources decoded by Qt's own readers: a bitmap as the
// .bmp file and an icon image as the .ico file that the emulation hands on
// (emulation/pictures.h).
#pragma once

#include <QImage>
#include <cstdint>
#include <span>

#include "providers/emulation/resource_file.h"

namespace qtwin {

// A null image when the data is not a bitmap Qt reads.
QImage DecodeBitmap(std::span<const std::uint8_t> dib);

// The group's image closest to the given size; null when missing.
QImage LoadIconImage(const emulation::ResourceFile& resources, const emulation::ResourceId& group,
                     int width, int height);

}  // namespace qtwin
