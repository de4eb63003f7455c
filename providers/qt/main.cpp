// The process entry on the Qt side, as the Windows start-up code does it:
// the application, the executable's resources, then WinMain with the module,
// no previous instance, the command-line tail and the default show state.
#include <QApplication>
#include <string>

#include "providers/emulation/embedded_res.h"
#include "providers/qt/ansi.h"
#include "providers/qt/clipboard_keeper.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/session_bus.h"
#include "providers/qt/wayland_exit.h"
#include "win32/win32.h"

int main(int argc, char** argv) {
    qtwin::KeepSessionBusFromStarting();
    // Qt sees only the program's name: its own options (-platform, -display,
    // -reverse, -stylesheet...) are arguments like any other, for the program.
    char fallbackName[] = "Tobrel";
    char* qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);
    // The desktop entry (TOBREL_APP_ID.desktop) that the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOBREL_APP_ID));
    qtwin::RegisterResources(emulation::EmbeddedResources());
    const std::string version = qtwin::ExecutableFileVersion();
    if (!version.empty()) QCoreApplication::setApplicationVersion(QString::fromStdString(version));

    // The tail: the arguments after the program's name, quoted where they hold blanks.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = qtwin::ToAnsi(QString::fromLocal8Bit(argv[i]));
        if (!tail.empty()) tail += ' ';
        tail += arg.find_first_of(" \t") == std::string::npos ? arg : '"' + arg + '"';
    }
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, tail.data(), SW_SHOWDEFAULT);
    qtwin::KeepClipboardAfterExit();
    qtwin::ExitBeforeWaylandTeardown(exitCode);
    return exitCode;
}
