// The end of the process on Wayland.
//
// When the application ends, Qt's Wayland client stops its two event
// threads, which share the display's readers. One of them can quit while a
// read that the main thread prepared for it is still pending; the other then
// waits in wl_display_read_events for that read for ever, and the process
// hangs at exit with its windows gone. The program's windows are all closed
// by then, so, as Windows ends a process without taking each of its window
// system's objects down, the process ends before that teardown and the
// compositor closes the connection.
#pragma once

namespace qtwin {

// Called once the program's windows are gone, as the application ends. On
// Wayland ends the process here with `exitCode` (after the leak check of a
// LeakSanitizer build); on any other platform returns, and the application
// ends as usual (on X11 Qt hands the clipboard to a manager then).
void ExitBeforeWaylandTeardown(int exitCode);

}  // namespace qtwin
