// The provider's own interface for its Qt side: the entry and the tests.
//
// Nothing above the Win32 seam includes this. The entry creates the
// QApplication, registers the executable's embedded resources here and then
// calls WinMain.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qtwin {

// Makes `resFile`, a compiled .res image that outlives the process's use of
// it, the executable's resources. False when it is not a .res image.
bool RegisterResources(std::span<const std::uint8_t> resFile);

// The version record's fixed file version as "a.b.c.d", or empty without one.
std::string ExecutableFileVersion();

}  // namespace qtwin
