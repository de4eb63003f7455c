// Dialog templates (RT_DIALOG) read from their binary form.
//
// Both forms are read: the classic DLGTEMPLATE with DLGITEMTEMPLATE items and
// the extended DLGTEMPLATEEX (signature 0xFFFF) with DLGITEMTEMPLATEEX items.
// Positions stay in dialog units; turning them into pixels, and into
// widgets, is the provider's business.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "providers/emulation/resource_file.h"

namespace emulation {

// Predefined control classes, as template ordinals.
namespace atom {
constexpr std::uint16_t kButton = 0x0080;
constexpr std::uint16_t kEdit = 0x0081;
constexpr std::uint16_t kStatic = 0x0082;
}  // namespace atom

struct DialogItemTemplate {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0;
    ResourceId windowClass;  // an atom above; a class name is read but never created
    ResourceId text;         // a caption, or the ordinal of an icon or bitmap
};

struct DialogTemplate {
    bool extended = false;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    ResourceId menu;
    ResourceId windowClass;
    std::u16string title;
    bool hasFont = false;
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;  // extended form only; 0 means normal
    bool italic = false;
    std::u16string typeface;
    std::vector<DialogItemTemplate> items;
    ResourceId name;  // the resource it was read from (FindDialogTemplate), for the drivers
};

// nullopt when the data is cut short or malformed.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> data);

// The module's RT_DIALOG entry `name`, read; nullopt when there is none or it
// does not read, as DialogBoxParam finds the template it is given.
std::optional<DialogTemplate> FindDialogTemplate(const ResourceFile& module,
                                                 const ResourceId& name);

// The class of an item as an atom; 0 for a class given by name, which the
// program's templates never do.
std::uint16_t ClassAtom(const DialogItemTemplate& item);

}  // namespace emulation
