/*
 * Ends the process on the spot when Qt runs on Wayland, so no exit handlers or static destructors
 * run there.
 */
#include "providers/qt/wayland_exit.h"

#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above; Clang answers through __has_feature.
#define TOBREL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOBREL_LEAK_CHECK 1
#endif
#endif
#ifdef TOBREL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace qtwin {

void ExitBeforeWaylandTeardown(int exitCode) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
#ifdef TOBREL_LEAK_CHECK
    // _exit skips the check that LeakSanitizer runs at exit.
    __lsan_do_leak_check();
#endif
    // _exit does not flush stdio; the null argument flushes every open output stream.
    std::fflush(nullptr);
    _exit(exitCode);
}

}  // namespace qtwin
