#include "providers/qt/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace qtwin {

namespace {
bool HasUserBusSocket() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}
}  // namespace

void KeepSessionBusFromStarting() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if ((address != nullptr && *address != '\0') || HasUserBusSocket()) return;
    // "disabled:" names no transport: every connection fails at once, with
    // no fallback to autolaunch.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace qtwin
