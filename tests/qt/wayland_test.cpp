// The program as a Wayland client (run by wayland.sh under weston's headless
// back end): the main window at its template's size, the About box and the
// alert transient children of the main window (the compositor places them
// over it), the About box modal and closed by Escape, and no window that asks
// for minimize or maximize.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include "providers/emulation/dialog_units.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/program.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/equality_attenuation.h"

namespace {

using qtwin::testing::WidgetOf;

// MS Sans Serif 8 as the dialogs' font maps it: 6 by 13 pixels.
constexpr emulation::BaseUnits kUnits{6, 13};

QSize TemplateSize(const layout::Dialog& dialog) {
    return {emulation::DluToPixelsX(dialog.cx, kUnits), emulation::DluToPixelsY(dialog.cy, kUnits)};
}

bool Shown(QWidget* window) {
    return window && window->windowHandle() && window->windowHandle()->isExposed();
}

void ExpectNoMinimizeOrMaximize(QWidget* window) {
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "nothing to maximize to";
}

}  // namespace

TEST_F(Program, OnWaylandTheBoxesAreModalTransientChildrenOfTheMainWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QWindow* mainWindow = nullptr;
    script
        .When(
            "the main window shown", [&] { return MainUp() && Shown(WidgetOf(main)); },
            [&] {
                QWidget* window = WidgetOf(main);
                mainWindow = window->windowHandle();
                EXPECT_EQ(window->size(), TemplateSize(layout::kMain));
                EXPECT_EQ(mainWindow->size(), TemplateSize(layout::kMain));
                EXPECT_EQ(mainWindow->transientParent(), nullptr);
                ExpectNoMinimizeOrMaximize(window);
                Key(Qt::Key_Tab);
                Key(Qt::Key_Tab);
                Key(Qt::Key_Tab);
                Key(Qt::Key_Space);  // About
            })
        .When(
            "the About box shown",
            [&] { return AboutUp() && Shown(WidgetOf(qtwin::testing::ActiveDialog())); },
            [&] {
                QWidget* about = WidgetOf(qtwin::testing::ActiveDialog());
                EXPECT_EQ(about->size(), TemplateSize(layout::kAbout));
                EXPECT_EQ(about->windowHandle()->transientParent(), mainWindow);
                EXPECT_NE(about->windowHandle()->modality(), Qt::NonModal);
                ExpectNoMinimizeOrMaximize(about);
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); },
            [&] {
                // SWR 3 and the attenuation that makes the equation fail: the alert.
                Key(Qt::Key_S, Qt::AltModifier);
                Type("3");
                Key(Qt::Key_A, Qt::AltModifier);
                Type(equality::AttenuationTextForSwr3().c_str());
            })
        .When(
            "the alert shown", [&] { return Shown(qtwin::testing::OpenMessageBox()); },
            [&] {
                QWidget* alert = qtwin::testing::OpenMessageBox();
                EXPECT_EQ(alert->windowHandle()->transientParent(), mainWindow);
                QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert,
                                Qt::Key_Return);
            })
        .When(
            "the alert gone", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}

TEST_F(Program, OnWaylandMoveFromTheSystemMenuMovesWithTheNextPress) {
    script
        .When(
            "the main window shown", [&] { return MainUp() && Shown(WidgetOf(main)); },
            [&] {
                // The compositor moves a window only while a button is held:
                // after Move the next press starts the move and clicks nothing.
                SendMessageA(main, WM_SYSCOMMAND, emulation::win::kScMove, 0);
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
                EXPECT_EQ(qtwin::testing::ActiveDialog(), main) << "About was not clicked";
                // Once only: the next click is a click.
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                // A key gives a Move up: the click after it clicks.
                SendMessageA(qtwin::testing::ActiveDialog(), WM_SYSCOMMAND, emulation::win::kScMove,
                             0);
                Key(Qt::Key_Shift);
                QTest::mouseClick(WidgetOf(GetDlgItem(qtwin::testing::ActiveDialog(), IDOK)),
                                  Qt::LeftButton);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}
