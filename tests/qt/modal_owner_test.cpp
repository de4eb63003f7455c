// The main window under the About box: disabled, yet drawn as before, and
// left with the palettes it had; and each new About box with the palettes of
// the one before. The style keeps the pictures it draws of buttons and
// scroll bars under their palette's key, so a new palette for every box
// would keep two or four more pictures for every opening.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <vector>

#include "providers/qt/qtwin_testing.h"
#include "tests/qt/program.h"
#include "win32/win32.h"

namespace {

using qtwin::testing::WidgetOf;

constexpr WPARAM kAboutCommand = 0x0010;  // the system menu's About entry

// Every widget of the window, itself included, with its palette's key.
std::map<const QWidget*, qint64> PaletteKeys(QWidget* window) {
    std::map<const QWidget*, qint64> keys{{window, window->palette().cacheKey()}};
    for (const QWidget* w : window->findChildren<QWidget*>()) keys[w] = w->palette().cacheKey();
    return keys;
}

// The palette keys of the widgets the style keeps pictures of, in order.
std::vector<qint64> CachedPictureKeys(QWidget* window) {
    std::vector<qint64> keys;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QScrollBar*>(w))
            keys.push_back(w->palette().cacheKey());
    return keys;
}

}  // namespace

TEST_F(Program, AboutBoxKeepsTheMainWindowsLooksAndPalettes) {
    std::map<const QWidget*, qint64> keysBefore;
    std::map<HWND, QImage> shotsBefore;
    std::vector<qint64> firstBox;
    auto shoot = [&] {
        std::map<HWND, QImage> shots;
        for (HWND control : qtwin::testing::Controls(main))
            if (WidgetOf(control) != WidgetOf(main)->focusWidget())  // its caret blinks
                shots[control] = WidgetOf(control)->grab().toImage();
        return shots;
    };
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                shotsBefore = shoot();
                SendMessageA(main, WM_SYSCOMMAND, kAboutCommand, 0);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                EXPECT_FALSE(qtwin::testing::IsEnabled(main));
                for (const auto& [control, shot] : shoot())
                    EXPECT_EQ(shot, shotsBefore[control])
                        << "control " << qtwin::testing::ControlId(control) << " looks disabled";
                firstBox = CachedPictureKeys(WidgetOf(qtwin::testing::ActiveDialog()));
                EXPECT_GE(firstBox.size(), 4u) << "OK, Copy and the notice's scroll bars";
                EndDialog(qtwin::testing::ActiveDialog(), IDOK);
            })
        .When(
            "the main window again, its edit focused",
            [&] { return MainUp() && Focus()->hasFocus(); },
            [&] {
                // Each widget's palette as after any box, its edit focused again.
                keysBefore = PaletteKeys(WidgetOf(main));
                SendMessageA(main, WM_SYSCOMMAND, kAboutCommand, 0);
            })
        .When(
            "the About box again", [&] { return AboutUp(); },
            [&] {
                // A new box whose buttons and scroll bars the style draws as before.
                EXPECT_EQ(CachedPictureKeys(WidgetOf(qtwin::testing::ActiveDialog())), firstBox);
                EndDialog(qtwin::testing::ActiveDialog(), IDOK);
            })
        .When(
            "the main window at last, its edit focused",
            [&] { return MainUp() && Focus()->hasFocus(); },
            [&] {
                EXPECT_TRUE(qtwin::testing::IsEnabled(main));
                EXPECT_EQ(PaletteKeys(WidgetOf(main)), keysBefore);
                Key(Qt::Key_Escape);
            });
    Run();
}
