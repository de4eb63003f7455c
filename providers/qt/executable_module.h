// The one module of the process, the executable, and the handles the
// provider gives out for it: HMODULE/HINSTANCE, HRSRC and HICON.
//
// Its resources are the .res image the entry registers at start-up. Icons
// are loaded once per resource and live as long as the process, as icons
// that LoadIcon returns do.
#pragma once

#include <QImage>

#include "providers/emulation/resource_file.h"
#include "win32/win32.h"

namespace qtwin {

struct Icon {
    QImage image;  // the image at the system's icon size
};

// The module behind an instance handle; null is the executable, as for the
// resource calls. Null when the handle names no module.
const emulation::ResourceFile* ModuleFromHandle(HINSTANCE instance);
HMODULE ExecutableModule();

// The live icon behind a handle, or null.
const Icon* IconFromHandle(HICON icon);
// The group's icon at the system icon size, loaded once; null when missing.
HICON LoadGroupIcon(const emulation::ResourceFile& resources, const emulation::ResourceId& group);

}  // namespace qtwin
