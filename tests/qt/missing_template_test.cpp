// The whole program on Qt with its main window's template missing from its
// resources: a message box says so, Enter closes it, and WinMain returns a
// non-zero exit code. A process of its own, as the resources are registered
// once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "providers/emulation/embedded_res.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/program.h"
#include "tests/support/res_without.h"

namespace {

std::vector<std::uint8_t>& Resources() {
    static std::vector<std::uint8_t> res =
        resimage::WithoutDialog(emulation::EmbeddedResources(), IDD_MAIN);
    return res;
}

TEST_F(Program, AMissingMainWindowIsToldInABoxAndEndsNonZero) {
    bool boxShown = false;
    script.When(
        "the box", [] { return qtwin::testing::OpenMessageBox() != nullptr; },
        [&] {
            boxShown = true;
            QWidget* box = qtwin::testing::OpenMessageBox();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Tobrel"));
            EXPECT_EQ(Text(qtwin::testing::MessageBoxHandle(), 0xFFFF),
                      "The window could not be opened: the program is incomplete or damaged.");
            QTest::keyClick(box, Qt::Key_Return);
        });
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(boxShown);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (Resources().size() >= emulation::EmbeddedResources().size() ||
        !qtwin::RegisterResources(Resources())) {
        ADD_FAILURE() << "no .res image without the main window's template";
        return 1;
    }
    return RUN_ALL_TESTS();
}
