// The message box's layout against MessageBoxA under Wine (measured with
// tests/win/text_probe.cpp "msgbox", over an owner at 40,40; Wine's own
// undecorated frame: 3 pixels at the sides and bottom, 22 at the top).
#include "providers/emulation/message_box_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using emulation::LayOutMessageBox;
using emulation::MessageTextFont;

// Compares computed message box layouts, pixel by pixel, with measured ones. Each case passes a
// text, an icon flag, button labels and a work area to LayOutMessageBox, together with the message
// font and this frame, and compares the rectangles it returns as strings made by Rect and Rects.
// The last two tests pin what the table rests on: where the alert's lines break and how wide the
// font's texts are.
constexpr emulation::FrameExtents kWineFrame{3, 22, 3, 3};
constexpr RECT kScreen{0, 0, 1024, 768};
// The line test repeats this text letter for letter and the table's sizes follow from its width,
// so any change to it calls for new measurements.
constexpr char kAlert[] =
    "Internal Equation error, possibly due to incorrect data. Check your data and change if "
    "necessry.";

// The separator goes between copies, not after the last. Six alerts of two lines each give the
// twelve lines of one case, sixteen give 32.
std::string Repeated(std::string_view text, int times, std::string_view between) {
    std::string all;
    for (int i = 0; i < times; ++i) all += std::string(i ? between : "") + std::string(text);
    return all;
}

// Writes left, top, right, bottom, so one string comparison covers a rectangle and a failure shows
// all four edges.
std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string Rects(const std::vector<RECT>& rects) {
    std::string all;
    for (const RECT& r : rects) all += (all.empty() ? "" : " ") + Rect(r);
    return all;
}

TEST(MessageBoxLayout, LaysOutAsUser32) {
    const std::vector<std::string_view> ok{"OK"};
    const std::string long12 = Repeated(kAlert, 6, " ");
    struct Case {
        const char* what;
        std::string text;
        bool icon;
        std::vector<std::string_view> labels;
        RECT work;
        // The outer window in screen coordinates; the icon, text and button rectangles below are
        // relative to the client area.
        const char* frame;
        emulation::ClientSize client;
        const char* icon_rect;
        const char* text_rect;
        const char* buttons;
        std::size_t lines;
    };
    // In the first case the client is 56 + 256 + 12 = 324 wide and 8 + 32 + 8 + 26 + 8 = 82 high;
    // the frame adds 6 and 25, giving 330 by 107. Its left edge is (1024 - 330) / 2 = 347. The
    // button is centred on the outer width, (330 - 52) / 2 = 139, not on the client's 324. Two
    // lines of 13 pixels are centred beside the 32-pixel icon, at 8 + (32 - 26) / 2 = 11.
    const Case cases[] = {
        {"the alert: 324 wide, two lines, OK centred, centred on the screen",
         kAlert,
         true,
         ok,
         kScreen,
         "347,330,677,437",
         {324, 82},
         "12,8,44,40",
         "56,11,312,37",
         "139,48,191,74",
         2},
        {"no icon",
         kAlert,
         false,
         ok,
         kScreen,
         "369,333,655,434",
         {280, 76},
         "0,0,0,0",
         "12,8,268,34",
         "117,42,169,68",
         2},
        {"a short text, as wide as the button row",
         "Hi",
         true,
         ok,
         kScreen,
         "460,330,564,437",
         {98, 82},
         "12,8,44,40",
         "56,17,86,30",
         "26,48,78,74",
         1},
        {"short, no icon",
         "Hi",
         false,
         ok,
         kScreen,
         "460,340,564,428",
         {98, 63},
         "0,0,0,0",
         "12,8,86,21",
         "26,29,78,55",
         1},
        {"no text",
         "",
         true,
         ok,
         kScreen,
         "460,330,564,437",
         {98, 82},
         "12,8,44,40",
         "56,24,86,24",
         "26,48,78,74",
         0},
        {"twelve lines: the icon centred on the text",
         long12,
         true,
         ok,
         kScreen,
         "347,268,677,499",
         {324, 206},
         "12,70,44,102",
         "56,8,312,164",
         "139,172,191,198",
         12},
        {"a literal & and a line end",
         "a&b line\r\nsecond",
         true,
         ok,
         kScreen,
         "453,330,571,437",
         {112, 82},
         "12,8,44,40",
         "56,11,100,37",
         "33,48,85,74",
         2},
        {"OK and Cancel",
         "Hi",
         true,
         {"OK", "Cancel"},
         kScreen,
         "393,330,631,437",
         {232, 82},
         "12,8,44,40",
         "56,17,220,30",
         "33,48,107,74 131,48,205,74",
         1},
        {"Yes, No, Cancel",
         "Hi",
         true,
         {"&Yes", "&No", "Cancel"},
         kScreen,
         "344,330,680,437",
         {330, 82},
         "12,8,44,40",
         "56,17,318,30",
         "33,48,107,74 131,48,205,74 229,48,303,74",
         1},
        {"Abort, Retry, Ignore: the widest label without its &",
         "Hi",
         true,
         {"&Abort", "&Retry", "&Ignore"},
         kScreen,
         "352,330,672,437",
         {314, 82},
         "12,8,44,40",
         "56,17,302,30",
         "32,48,102,74 125,48,195,74 218,48,288,74",
         1},
        {"a smaller screen",
         kAlert,
         true,
         ok,
         RECT{0, 0, 640, 480},
         "155,186,485,293",
         {324, 82},
         "12,8,44,40",
         "56,11,312,37",
         "139,48,191,74",
         2},
        {"taller than the screen: not moved into it",
         Repeated(kAlert, 16, " "),
         true,
         ok,
         RECT{0, 0, 640, 480},
         "155,-5,485,486",
         {324, 466},
         "12,200,44,232",
         "56,8,312,424",
         "139,432,191,458",
         32},
        // The text wraps at 264 pixels: "xx", 82 "i" and " x" are 264 wide.
        {"a line of 264 pixels",
         "xx" + std::string(82, 'i') + " x",
         true,
         ok,
         kScreen,
         "343,330,681,437",
         {332, 82},
         "12,8,44,40",
         "56,17,320,30",
         "143,48,195,74",
         1},
        {"a line of 265 pixels wraps",
         "x" + std::string(84, 'i') + " x",
         true,
         ok,
         kScreen,
         "345,330,679,437",
         {328, 82},
         "12,8,44,40",
         "56,11,316,37",
         "141,48,193,74",
         2},
    };
    // In the tallest case the box is 466 + 25 = 491 high on a screen of 480, so its top is (480 -
    // 491) / 2, cut towards zero to -5, and it stays there.
    for (const Case& c : cases) {
        const emulation::MessageBoxLayout box =
            LayOutMessageBox(c.text, c.icon, c.labels, MessageTextFont(), kWineFrame, c.work);
        EXPECT_EQ(Rect(box.frame), c.frame) << c.what;
        EXPECT_EQ(box.client.cx, c.client.cx) << c.what;
        EXPECT_EQ(box.client.cy, c.client.cy) << c.what;
        EXPECT_EQ(Rect(box.icon), c.icon_rect) << c.what;
        // A wrapped line keeps its trailing space in the width: the 265-pixel text breaks before
        // its last "x", 5 pixels wide, and leaves a text rectangle of 260.
        EXPECT_EQ(Rect(box.text), c.text_rect) << c.what;
        EXPECT_EQ(Rects(box.buttons), c.buttons) << c.what;
        // An empty text has no lines at all, though its rectangle still has a place beside the
        // icon.
        EXPECT_EQ(box.lines.size(), c.lines) << c.what;
    }
}

TEST(MessageBoxLayout, TheAlertsLinesAreThoseUser32Draws) {
    const std::string_view text = kAlert;
    const emulation::MessageBoxLayout box =
        LayOutMessageBox(text, true, {"OK"}, MessageTextFont(), kWineFrame, kScreen);
    // The lines are resolved against the text, so it has to be the same one that was laid out. The
    // space at the break stays with the first line.
    EXPECT_EQ(emulation::LineTexts(text, box.lines),
              (std::vector<std::string>{"Internal Equation error, possibly due to incorrect ",
                                        "data. Check your data and change if necessry."}));
}

TEST(MessageBoxLayout, TheMessageFontIsTahomaEightPoint) {
    const emulation::TextFont& font = MessageTextFont();
    EXPECT_EQ(font.height, 13);
    // This is the alert's first line with its trailing space, and the 256 pixels between 56 and
    // 312 in the table.
    EXPECT_EQ(font.Width("Internal Equation error, possibly due to incorrect "), 256);
    // Button widths in the table are twice the widest label: 2 * 37 = 74 with "Cancel" and 2 * 35
    // = 70 with "Ignore", measured without the ampersand.
    EXPECT_EQ(font.Width("Cancel"), 37);
    EXPECT_EQ(font.Width("Ignore"), 35);
}

}  // namespace
