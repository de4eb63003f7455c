// Qt's helpers (input methods, the platform theme, accessibility) look for
// the desktop's session bus. Where the desktop runs none, the D-Bus library
// would start one of its own ("autolaunch": dbus-launch, a dbus-daemon left
// running and a file under ~/.dbus), which nobody else would ever talk to.
#pragma once

namespace qtwin {

// Before the application starts: when neither DBUS_SESSION_BUS_ADDRESS nor
// the user's bus socket ($XDG_RUNTIME_DIR/bus) names a bus, sets an address
// that connects nowhere, so that nothing is started. A bus that is there is
// used as always.
void KeepSessionBusFromStarting();

}  // namespace qtwin
