// The entry of the Qt tests: a QApplication on the offscreen platform unless
// another is asked for, the program's resources registered, then the tests;
// on Wayland the process ends before Qt takes its Wayland client down, as the
// program's does.
#include <gtest/gtest.h>

#include <QApplication>

#include "providers/emulation/embedded_res.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/wayland_exit.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!qtwin::RegisterResources(emulation::EmbeddedResources())) {
        ADD_FAILURE() << "the embedded .res image does not read";
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    qtwin::ExitBeforeWaylandTeardown(result);
    return result;
}
