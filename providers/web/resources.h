// The one module of the page's process, its resources and the icons loaded
// from them. Pictures go to the page as the image files the emulation makes
// of them (.bmp, .ico), for the browser's own image reader.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "providers/emulation/resource_file.h"
#include "win32/win32.h"

namespace web {

using emulation::ResourceEntry;
using emulation::ResourceFile;
using emulation::ResourceId;

struct Icon {
    std::vector<std::uint8_t> large;  // .ico of the image closest to the system's icon size
    std::vector<std::uint8_t> small;  // .ico of the image closest to the caption's 16 x 16
};

bool RegisterResources(std::span<const std::uint8_t> resFile);
const ResourceFile* ModuleFromHandle(HINSTANCE instance);
HMODULE ExecutableModule();

const Icon* IconFromHandle(HICON icon);
// The group's icon, loaded once and kept as long as the page; null when missing.
HICON LoadGroupIcon(const ResourceFile& module, const ResourceId& group);

constexpr int kIconSize = 32;  // SM_CXICON, SM_CYICON
constexpr int kSmallIconSize = 16;

}  // namespace web
