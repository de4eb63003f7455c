// Pictures from the resources, handed on as image files for a toolkit's own
// reader to decode.
//
// A bitmap resource (RT_BITMAP) is a device-independent bitmap without its
// file header: behind a 14-byte BITMAPFILEHEADER it is a .bmp file. An icon
// image (RT_ICON) is a DIB of twice the height (colour rows, then the
// one-bit AND mask) or a PNG: behind a 6-byte ICONDIR and one 16-byte
// ICONDIRENTRY it is a .ico file with one image. The icon group
// (RT_GROUP_ICON) lists the images; the choice among them is made here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "providers/emulation/resource_file.h"

namespace emulation {

// The RT_ICON ordinal of the group's image closest to `width` x `height`,
// preferring more colours among equal sizes; nullopt for a malformed group.
std::optional<std::uint16_t> ChooseIconImage(std::span<const std::uint8_t> group, int width,
                                             int height);

// The .bmp file of a bitmap resource; empty when the DIB header is unreadable.
std::vector<std::uint8_t> BitmapFile(std::span<const std::uint8_t> dib);

// The .ico file holding the group's image closest to `width` x `height`;
// empty when the group or its image is missing.
std::vector<std::uint8_t> IconFile(const ResourceFile& resources, const ResourceId& group,
                                   int width, int height);

}  // namespace emulation
