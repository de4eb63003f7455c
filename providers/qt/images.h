// Pictures from the resources: device-independent bitmaps (RT_BITMAP), icon
// images (RT_ICON) and the choice of image from an icon group (RT_GROUP_ICON).
//
// A bitmap is a BITMAPINFOHEADER, its colour table and its rows, bottom row
// first unless the height is negative. An icon image is the same with twice
// the height: the colour (XOR) rows and then a one-bit AND mask, where a set
// bit lets the background through. 1, 4, 8, 24 and 32 bits per pixel, no
// compression; PNG-compressed icon images are read too.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <span>

#include "providers/qt/res_module.h"

namespace qtwin {

// A null image when the data is not a bitmap this reads.
QImage DecodeBitmap(std::span<const std::uint8_t> dib);
QImage DecodeIconImage(std::span<const std::uint8_t> data);

// The RT_ICON ordinal of the group's image closest to `width` x `height`,
// preferring more colours among equal sizes.
std::optional<std::uint16_t> ChooseIconImage(std::span<const std::uint8_t> group, int width,
                                             int height);

// Loads the group's image of the given size from `module`; null when missing.
QImage LoadIconImage(const ResourceModule& module, const ResourceId& group, int width, int height);

}  // namespace qtwin
