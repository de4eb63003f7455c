// The whole program on the real Qt stack: WinMain runs it as the start-up
// code would, and a script drives it with real key and mouse events from
// inside its modal loops, as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <string>

#include "calc/swr.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/program.h"
#include "tests/qt/script.h"
#include "tests/support/equality_attenuation.h"
#include "tests/support/expected_texts.h"
#include "tobrel_homepage.h"
#include "win32/win32.h"

namespace {

using qtwin::testing::ActiveDialog;
using qtwin::testing::WidgetOf;

// Pixels of a widget drawn in the colour of a shown selection, in an active
// window or an inactive one.
int HighlightPixels(QWidget* widget) {
    // The count serves as zero or not zero. A pixel must match one of the two palette colours
    // exactly, so blended edges of glyphs are not counted. Both colour groups are checked because
    // the window under test may not be the active one.
    const QPalette palette = QApplication::palette();
    const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = palette.color(QPalette::Inactive, QPalette::Highlight);
    // grab() draws the widget at its device pixel ratio, so on a scaled screen the image is larger
    // than the widget. The loops therefore take their bounds from the image.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == active || pixel == inactive) ++count;
        }
    }
    return count;
}

}  // namespace

TEST_F(Program, StartsWithItsTextsFocusTitleAndPlace) {
    // When() registers a condition and what to do once it holds; the steps act while Run() is
    // running the program. The lambdas hold this test's locals by reference, so Run() has to be
    // called before the scope ends.
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            EXPECT_EQ(Text(IDC_ATTENUATION), "0");
            EXPECT_EQ(Text(IDC_INPUT_SWR), "1");
            // At 0 dB the result equals the input SWR, hence 1.00 for 1.
            EXPECT_EQ(Text(IDC_RESULT), "1.00");
            EXPECT_EQ(FocusId(), IDC_ATTENUATION);
            // The start-up focus selects the whole text, so the first key typed replaces the 0.
            // Other tests here lean on this when they type an attenuation without pressing Alt+A
            // first.
            EXPECT_EQ(Edit(IDC_ATTENUATION)->selectedText(), QStringLiteral("0"));
            QWidget* window = WidgetOf(main);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Tobrel"));
            EXPECT_TRUE(window->isVisible());
            // Centred on the screen, and of one fixed size.
            const QPoint offset = window->frameGeometry().center() -
                                  QGuiApplication::primaryScreen()->geometry().center();
            // QRect::center() rounds to whole pixels, so a centred window may be one pixel off
            // when its size and the screen's differ in parity.
            EXPECT_LE(std::abs(offset.x()), 1);
            EXPECT_LE(std::abs(offset.y()), 1);
            EXPECT_EQ(window->minimumSize(), window->maximumSize());
            const Qt::WindowFlags flags = window->windowFlags();
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(window->windowType(), Qt::Window) << "its own taskbar entry";
            // Both icons, from the one handle of icon group 128.
            const QList<QSize> sizes = window->windowIcon().availableSizes();
            EXPECT_TRUE(sizes.contains(QSize(32, 32)));
            EXPECT_TRUE(sizes.contains(QSize(16, 16)));
            // The message has to hand back the very handle that LoadIconA gives for the resource,
            // not merely an icon that looks the same.
            EXPECT_EQ(SendMessageA(main, WM_QUERYDRAGICON, 0, 0),
                      reinterpret_cast<LRESULT>(
                          LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN))));
            // Exit closes the dialog, which is what ends the program's run.
            QTest::mouseClick(WidgetOf(GetDlgItem(main, IDCANCEL)), Qt::LeftButton);
        });
    Run();
}

// The rows run in one session and build on each other: every row starts from the texts, focus and
// selection the previous one left. Inserting, removing or moving a row changes what the later ones
// must expect.
TEST_F(Program, ResultFollowsTypingDeletingPastingAndUndoing) {
    struct Step {
        const char* what;
        std::function<void(Program&)> act;
        const char* attenuation;
        const char* swr;
        // Null means that the expected text is computed by Expected() from the two inputs instead
        // of being written out in the row.
        const char* result;
    };
    const Step steps[] = {
        {"Tab to the input SWR", [](Program& p) { p.Key(Qt::Key_Tab); }, "0", "1", "1.00"},
        {"clear it", [](Program& p) { p.Key(Qt::Key_Backspace); }, "0", "", "Wrong data!"},
        {"type 2", [](Program& p) { p.Type("2"); }, "0", "2", "2.00"},
        {"Alt+A, a minus over the selected 0",
         [](Program& p) {
             // The mnemonic moves the focus and selects the field's text, so the minus replaces
             // the 0 instead of following it. A lone minus is taken as 0 dB, which leaves the
             // result at 2.00.
             p.Key(Qt::Key_A, Qt::AltModifier);
             p.Type("-");
         },
         "-", "2", "2.00"},
        {"then 3", [](Program& p) { p.Type("3"); }, "-3", "2", "4.97"},
        {"delete it", [](Program& p) { p.Key(Qt::Key_Backspace); }, "-", "2", "2.00"},
        {"type 1", [](Program& p) { p.Type("1"); }, "-1", "2", nullptr},
        {"paste 2.5 over the input SWR",
         [](Program& p) {
             // The text goes through the real clipboard, and Alt+S selects the old input first, so
             // the paste replaces the 2 rather than adding to it.
             QGuiApplication::clipboard()->setText(QStringLiteral("2.5"));
             p.Key(Qt::Key_S, Qt::AltModifier);
             p.Key(Qt::Key_V, Qt::ControlModifier);
         },
         "-1", "2.5", nullptr},
        {"paste -1.5 over the attenuation",
         [](Program& p) {
             // Here rho = 1.5 / 3.5 = 0.429 and 10^(-0.15) = 0.708, so their quotient is 0.605 and
             // the result 1.605 / 0.395, shown as 4.07.
             QGuiApplication::clipboard()->setText(QStringLiteral("-1.5"));
             p.Key(Qt::Key_A, Qt::AltModifier);
             p.Key(Qt::Key_V, Qt::ControlModifier);
         },
         "-1.5", "2.5", "4.07"},
        {"undo the paste", [](Program& p) { p.Key(Qt::Key_Z, Qt::ControlModifier); }, "-1", "2.5",
         nullptr},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            for (const Step& s : steps) {
                SCOPED_TRACE(s.what);
                s.act(*this);
                // The texts are read straight after the keys, without returning to the event loop,
                // so the result has to be up to date by the time the key event has been handled.
                EXPECT_EQ(Text(IDC_ATTENUATION), s.attenuation);
                EXPECT_EQ(Text(IDC_INPUT_SWR), s.swr);
                // The null check must come first: building a std::string from a null pointer is
                // undefined.
                EXPECT_EQ(Text(IDC_RESULT),
                          s.result ? std::string(s.result) : Expected(s.attenuation, s.swr));
            }
            Key(Qt::Key_Escape);
        });
    Run();
}

// Recalculating after a change must not disturb the field being edited: the caret is checked after
// an insertion in the middle and after a deletion, with both a rejected and an accepted value.
TEST_F(Program, CaretStaysWhereTheUserLeftIt) {
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Type("-13");
            QLineEdit* edit = Edit(IDC_ATTENUATION);
            // Home and Right put the caret behind the minus, at position 1. Typing 1 there makes
            // -113 and moves the caret to 2, and Delete then removes the second 1 in front of the
            // 3.
            Key(Qt::Key_Home);
            Key(Qt::Key_Right);
            Type("1");  // -113: out of range
            EXPECT_EQ(Text(IDC_RESULT), "Wrong data!");
            EXPECT_EQ(edit->cursorPosition(), 2);
            Key(Qt::Key_Delete);  // -13
            EXPECT_EQ(Text(IDC_ATTENUATION), "-13");
            // The input SWR is still 1, so rho is 0 and the result is 1.00 again as soon as the
            // attenuation is valid.
            EXPECT_EQ(Text(IDC_RESULT), "1.00");
            EXPECT_EQ(edit->cursorPosition(), 2);
            // A selection made without a change of text starts no cycle and stays.
            Key(Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_EQ(edit->selectedText(), QStringLiteral("3"));
            // The result can be reached and copied, not changed.
            Key(Qt::Key_Tab);
            // Two Tabs: from the attenuation to the input SWR, then to the result.
            Key(Qt::Key_Tab);
            EXPECT_EQ(FocusId(), IDC_RESULT);
            Type("77");
            Key(Qt::Key_Backspace);
            EXPECT_EQ(Text(IDC_RESULT), "1.00");
            Key(Qt::Key_A, Qt::ControlModifier);
            Key(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1.00"));
            Key(Qt::Key_Escape);
        });
    Run();
}

TEST_F(Program, ExactEqualityShowsTheAlertFirstAndThenError) {
    // 10^(A * 0.1) is exactly 0.5 for this attenuation with this platform's
    // pow; with input SWR 3, rho is 0.5 too.
    const std::string exactHalf = equality::AttenuationTextForSwr3();
    // With an empty text there would be no last digit to type and the alert would not open, so the
    // test stops before the program is started.
    ASSERT_FALSE(exactHalf.empty());
    // Typing all but the last digit separately lets the test record the result just before
    // equality is reached, and shows that the shorter number does not trigger it already.
    const std::string allButLast = exactHalf.substr(0, exactHalf.size() - 1);
    std::string shownBefore;
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                // The input SWR goes in first, so that the attenuation's last digit is the change
                // that makes the two values equal.
                Key(Qt::Key_S, Qt::AltModifier);
                Type("3");
                Key(Qt::Key_A, Qt::AltModifier);
                Type(allButLast.c_str());
                shownBefore = Text(IDC_RESULT);
                EXPECT_NE(shownBefore, "Error!");
                // This stays the last statement of its step: the next step needs the alert open,
                // and the one after it needs the alert gone.
                Type(exactHalf.c_str() + allButLast.size());  // the last digit: the alert opens
            })
        .When(
            "the alert", [&] { return qtwin::testing::OpenMessageBox() != nullptr; },
            [&] {
                QWidget* box = qtwin::testing::OpenMessageBox();
                const HWND handle = qtwin::testing::MessageBoxHandle();
                // 0xFFFF is the id under which the alert's text control is found.
                EXPECT_EQ(Text(handle, 0xFFFF), expected::kEquationAlert);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Tobrel"));
                // The warning sign, the text and one button, OK.
                EXPECT_EQ(qtwin::testing::Controls(handle).size(), 3u);
                EXPECT_EQ(Text(handle, IDOK), "OK");
                EXPECT_FALSE(qtwin::testing::IsEnabled(main)) << "modal over the main window";
                EXPECT_EQ(Text(IDC_RESULT), shownBefore) << "the result waits for the alert";
                EXPECT_EQ(Text(IDC_ATTENUATION), exactHalf);
                QTest::keyClick(box, Qt::Key_Return);
            })
        .When(
            "the alert dismissed", [&] { return MainUp(); },
            [&] {
                // Equal values make the quotient 0.5 / 0.5 = 1, and the denominator 1 - 1 is zero,
                // so there is no SWR to show.
                EXPECT_EQ(Text(IDC_RESULT), "Error!");
                EXPECT_EQ(Text(IDC_ATTENUATION), exactHalf);
                EXPECT_EQ(FocusId(), IDC_ATTENUATION);
                Key(Qt::Key_Escape);
            });
    Run();
}

TEST_F(Program, TabOrderAndMnemonics) {
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            // The focus starts in the attenuation, so the list begins with the control after it
            // and ends with the attenuation itself, which proves that the order wraps round.
            for (int id : {IDC_INPUT_SWR, IDC_RESULT, IDC_ABOUT, IDCANCEL, IDC_ATTENUATION}) {
                Key(Qt::Key_Tab);
                EXPECT_EQ(FocusId(), id);
            }
            // Going back from the first control must wrap to the last one, Exit.
            Key(Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(FocusId(), IDCANCEL);
            Key(Qt::Key_S, Qt::AltModifier);
            EXPECT_EQ(FocusId(), IDC_INPUT_SWR);
            EXPECT_EQ(Edit(IDC_INPUT_SWR)->selectedText(), QStringLiteral("1"));
            Key(Qt::Key_A, Qt::AltModifier);
            EXPECT_EQ(FocusId(), IDC_ATTENUATION);
            Key(Qt::Key_Escape);
        });
    Run();
}

// WinMain is run once for each way, in the same process, so this also shows that the program can
// start again after it has ended.
TEST_F(Program, EveryWayOfClosingEndsTheProgram) {
    struct Way {
        const char* what;
        std::function<void(Program&)> act;
        bool menu = false;  // then its Close entry is chosen
    };
    const Way ways[] = {
        {"Enter in the attenuation", [](Program& p) { p.Key(Qt::Key_Return); }},
        {"Enter in the input SWR",
         [](Program& p) {
             p.Key(Qt::Key_Tab);
             p.Key(Qt::Key_Enter);
         }},
        {"Escape", [](Program& p) { p.Key(Qt::Key_Escape); }},
        {"Exit",
         [](Program& p) {
             QTest::mouseClick(WidgetOf(GetDlgItem(p.main, IDCANCEL)), Qt::LeftButton);
         }},
        {"the close box", [](Program& p) { WidgetOf(p.main)->close(); }},
        {"Close on the system menu",
         [](Program& p) {
             p.Key(Qt::Key_Space, Qt::AltModifier);  // the menu's own loop runs inside this call
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // The handle belongs to the window of the previous run and must not be taken for the new
        // one.
        main = nullptr;
        // A script of its own for each run, so that Finished() speaks for this way of closing
        // alone.
        Script s;
        s.When(
            "the main window", [&] { return MainUp(); }, [&] { way.act(*this); });
        // The menu step is added just for the way that opens a menu; in the other runs it would
        // wait for a popup that does not come and Finished() would fail.
        if (way.menu)
            s.When(
                "the menu", [] { return QApplication::activePopupWidget() != nullptr; },
                [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C); });
        s.Start();
        // WinMain takes a pointer to non-const characters, so the arguments are a writable array
        // and not a string literal.
        char tail[] = "ignored arguments";
        WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
        EXPECT_TRUE(s.Finished());
        EXPECT_EQ(ActiveDialog(), nullptr);
        // Widgets may still exist after WinMain returns; what counts is that none of them is
        // visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << "a window is left";
    }
}

TEST_F(Program, TheDefaultBorderFollowsTheFocus) {
    const auto drawnDefault = [](HWND about, int id) {
        return qobject_cast<QPushButton*>(WidgetOf(GetDlgItem(about, id)))->isDefault();
    };
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                // Three Tabs lead past the input SWR and the result to the About button. Return
                // there presses that button, whereas in a text field it closes the program.
                for (int i = 0; i < 3; ++i) Key(Qt::Key_Tab);
                Key(Qt::Key_Return);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                const HWND about = ActiveDialog();
                // The tabs add up from one row to the next. The order is OK, notice, address,
                // Copy, so three Tabs from OK reach Copy and one more wraps round to OK.
                const struct {
                    int tabs, focused, other;
                } steps[] = {{0, IDOK, IDC_COPY}, {3, IDC_COPY, IDOK}, {1, IDOK, IDC_COPY}};
                for (const auto& s : steps) {
                    for (int i = 0; i < s.tabs; ++i) Key(Qt::Key_Tab);
                    EXPECT_EQ(FocusId(), s.focused);
                    EXPECT_TRUE(drawnDefault(about, s.focused)) << s.focused;
                    // The button without the focus is checked too, since two buttons drawn as
                    // default at once would pass the check above.
                    EXPECT_FALSE(drawnDefault(about, s.other)) << s.other;
                }
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}

TEST_F(Program, AboutBoxFromTheButtonAndFromTheSystemMenuAlike) {
    // Each visit to the box adds its texts here, and the two sets are compared once the program
    // has ended.
    std::vector<std::vector<std::string>> boxes;
    auto checkAbout = [&] {
        const HWND about = ActiveDialog();
        EXPECT_EQ(WidgetOf(about)->windowTitle(), QStringLiteral("About Tobrel"));
        EXPECT_EQ(qobject_cast<QPushButton*>(Focus())->text(), QStringLiteral("OK"));
        EXPECT_FALSE(qtwin::testing::IsEnabled(main));
        EXPECT_EQ(Text(about, IDC_ADDRESS), TOBREL_HOMEPAGE);
        EXPECT_EQ(Text(about, IDC_NOTICE).size(), 324u);
        // The notice wraps inside its box and scrolls.
        auto* notice = static_cast<QTextEdit*>(WidgetOf(GetDlgItem(about, IDC_NOTICE)));
        EXPECT_GT(notice->verticalScrollBar()->maximum(), 0);
        boxes.push_back({Text(about, IDC_NOTICE), Text(about, IDC_ADDRESS), Text(about, IDOK)});
        // The clipboard is overwritten first, so that the address found afterwards must come from
        // this click and not from the earlier visit to the box.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        // The click also moves the focus to Copy. The check for no highlight below and the later
        // Shift+Tab to the address both depend on that.
        QTest::mouseClick(WidgetOf(GetDlgItem(about, IDC_COPY)), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), TOBREL_HOMEPAGE);
        EXPECT_EQ(Text(about, IDC_ADDRESS), TOBREL_HOMEPAGE);
        // The address stays selected, but shows it only while it has the focus.
        auto* address = static_cast<QLineEdit*>(WidgetOf(GetDlgItem(about, IDC_ADDRESS)));
        EXPECT_EQ(address->selectedText().toStdString(), TOBREL_HOMEPAGE);
        EXPECT_EQ(HighlightPixels(address), 0);
    };
    auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                // A changed attenuation lets the test see, after the box is closed, that the main
                // window kept its texts.
                Type("-3");
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
            })
        .When(
            "the About box from the button", [&] { return AboutUp(); },
            [&] {
                checkAbout();
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); },
            [&] {
                EXPECT_TRUE(qtwin::testing::IsEnabled(main));
                EXPECT_EQ(Text(IDC_ATTENUATION), "-3");
                EXPECT_EQ(Text(IDC_RESULT), "1.00");
                EXPECT_EQ(FocusId(), IDC_ABOUT) << "the button clicked keeps the focus";
                // The click goes to the QWindow instead of a widget, so Qt itself finds what lies
                // at that point, as with a real mouse.
                QTest::mouseClick(WidgetOf(main)->windowHandle(), Qt::RightButton, {},
                                  QPoint(3, 3));
            })
        .When(
            "the system menu", [&] { return popup() != nullptr; },
            [&] {
                const QList<QAction*> actions = popup()->actions();
                // The next line indexes from the end, so a shorter list has to stop the step here.
                ASSERT_GE(actions.size(), 2);
                EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
                EXPECT_EQ(actions.back()->text(), QStringLiteral("&About Tobrel..."));
                QTest::keyClick(popup(), Qt::Key_A);
            })
        .When(
            "the About box from the menu", [&] { return AboutUp(); },
            [&] {
                checkAbout();
                Key(Qt::Key_Tab, Qt::ShiftModifier);  // back to the address, all selected
                EXPECT_EQ(FocusId(), IDC_ADDRESS);
            })
        .When(
            "the address with the keyboard focus",
            [&] { return FocusId() == IDC_ADDRESS && Focus()->hasFocus(); },
            [&] {
                EXPECT_GT(HighlightPixels(Focus()), 0);
                Key(Qt::Key_Tab);
                Key(Qt::Key_Tab);  // from Copy round to OK
                EXPECT_EQ(FocusId(), IDOK);
                // From OK the next stop is the notice. Return in that text field must press OK
                // rather than be swallowed by the field.
                Key(Qt::Key_Tab);
                Key(Qt::Key_Return);  // in the notice: OK, the default button
            })
        .When(
            "back again", [&] { return MainUp(); },
            [&] {
                EXPECT_TRUE(qtwin::testing::IsEnabled(main));
                Key(Qt::Key_Escape);
            });
    Run();
    // Both entries are indexed next, so their number is settled first.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], boxes[1]);
}

// The low four bits of a system command do not count: 0x0017 and 0x001F both mask to 0x0010 and
// open the box. 0x000F and 0x0020 lie just outside the range on either side.
TEST_F(Program, SystemCommandsTenToOneFHexOpenTheAboutBox) {
    struct Case {
        WPARAM command;
        bool opens;
    };
    const Case cases[] = {
        {0x0010, true}, {0x0017, true}, {0x001F, true}, {0x0020, false}, {0x000F, false}};
    // Shared by the two functions below: sendNext advances it, and watch stops looking once it
    // reaches the end of the table.
    std::size_t next = 0;
    bool opened = false;
    std::function<void()> sendNext = [&] {
        if (next == std::size(cases)) {
            Key(Qt::Key_Escape);
            return;
        }
        // This is cleared before the message is sent, because the box opens and is closed while
        // SendMessageA is still running, and watch sets the flag in that time.
        opened = false;
        SendMessageA(main, WM_SYSCOMMAND, cases[next].command,
                     0);  // returns once any box is closed
        EXPECT_EQ(opened, cases[next].opens) << std::hex << cases[next].command;
        ++next;
        // The function calls itself for the next case, and the call after the last one presses
        // Escape, which ends the program.
        sendNext();
    };
    // Any box that opens is seen, then closed.
    std::function<void()> watch = [&] {
        if (AboutUp()) {
            opened = true;
            // Ending the dialog ends its modal loop, so the waiting SendMessageA returns and
            // sendNext can compare the flag.
            EndDialog(ActiveDialog(), IDOK);
        }
        // The timer is set anew on each pass while cases remain, and it fires inside the box's
        // modal loop as well, where sendNext is blocked.
        if (next < std::size(cases)) QTimer::singleShot(2, &script, watch);
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            // The watch must be running first: sendNext does not return until the cases are
            // through, and an opened box would have nobody to close it.
            watch();
            sendNext();
        });
    Run();
    EXPECT_EQ(next, std::size(cases));
}

TEST_F(Program, MinimizedWindowPaintsItsIconCentred) {
    struct Case {
        // The client size, then where the icon's top left corner must land. A width of 28 gives -3
        // / 2 = -1, where rounding down would give -2; a height of 30 gives -1 / 2 = 0.
        int width, height, x, y;
    };
    // (client - 32 + 1) / 2, truncated toward zero.
    const Case cases[] = {{37, 40, 3, 4}, {28, 27, -1, -2}, {32, 33, 0, 1}, {31, 30, 0, 0}};
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            const QImage icon = qtwin::testing::IconImage(
                LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN)));
            // The pixel loop below reads the icon by coordinates from 0 to 31, so another size
            // must stop the step.
            ASSERT_EQ(icon.size(), QSize(32, 32));
            QWidget* window = WidgetOf(main);
            const QColor ground = window->palette().color(QPalette::Window);
            qtwin::testing::SetIconic(main, true);
            EXPECT_TRUE(IsIconic(main));
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
                qtwin::testing::SetClientSize(main, c.width, c.height);
                QImage shot(c.width, c.height, QImage::Format_ARGB32);
                // Magenta marks what nobody paints: a pixel left in it matches neither the ground
                // nor the icon and is counted as wrong.
                shot.fill(Qt::magenta);
                // Without the window's own background: the ground under the
                // icon must come from the program's WM_ICONERASEBKGND.
                window->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
                int wrong = 0;
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        // Window coordinates turned into icon coordinates. With c.x = -1 the
                        // window's column 0 shows the icon's column 1, so the cropped icon of a
                        // small window is checked too.
                        const int ix = x - c.x, iy = y - c.y;
                        const bool inside = ix >= 0 && iy >= 0 && ix < 32 && iy < 32;
                        // The test for being inside comes first, as pixel() may not be asked for a
                        // point outside the image. Where the icon is not fully opaque, the ground
                        // colour is expected.
                        const QRgb want = inside && qAlpha(icon.pixel(ix, iy)) == 255
                                              ? icon.pixel(ix, iy)
                                              : ground.rgb();
                        if (shot.pixel(x, y) != want) ++wrong;
                    }
                EXPECT_EQ(wrong, 0);
            }
            // The window is restored before Escape, so it is closed from its normal state.
            qtwin::testing::SetIconic(main, false);
            EXPECT_FALSE(IsIconic(main));
            Key(Qt::Key_Escape);
        });
    Run();
}
