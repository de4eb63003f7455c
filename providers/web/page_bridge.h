// The calls from the provider into the page's side (page.js), and the wait
// for the user's next action. Texts cross as UTF-16, the page's own; window
// handles cross as numbers, which the page only gives back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace web::page {

enum class ActionKind : int {
    Input = 1,     // the user changed an edit's text
    Click = 2,     // a push button was clicked
    Key = 3,       // a key the dialog manager takes (see Key)
    SysMenu = 4,   // the system menu is asked for at (a, b)
    Menu = 5,      // a menu command was chosen: id
    CloseBox = 6,  // the close box in the caption, or Alt+F4
    BoxDone = 7,   // message box `id` was closed with result a
};

enum class Key : int { Tab = 1, Enter = 2, Escape = 3, AltSpace = 4, Mnemonic = 5 };

struct Action {
    ActionKind kind;
    std::uintptr_t window;
    int id;  // the control, menu command or message box
    int a;   // the key; a position; a result
    int b;   // the mnemonic character, or 1 for Shift with Tab; a position
};

// Waits, letting the page run, until the user does something.
Action NextAction();

struct Units {
    int cx, cy;
};
Units MeasureFont(int pixels);

// The page's kinds of control and their flags (see page.js).
enum class ControlKind : int {
    PushButton = 0,
    GroupBox = 1,
    Edit = 2,
    StaticText = 3,
    Picture = 4,
    Other = 5
};
namespace flag {
constexpr int kDefault = 1, kReadOnly = 2, kMultiLine = 4, kVScroll = 8, kDisabled = 16,
              kHidden = 32, kNoWrap = 64, kCenter = 128, kRight = 256, kWantReturn = 512,
              kLive = 1024, kPassword = 2048;
}

struct ControlDescription {
    int id;
    ControlKind kind;
    std::u16string_view text;
    int x, y, cx, cy;  // pixels in the client area
    int flags;
    int mnemonic;  // lower-case character, or 0
    bool prefix;   // "&" marks the mnemonic
};

// Which keys the dialog manager takes, for the page to decide while the key
// event is handled: see DialogKeyTable in dialog.cpp.
void SetDialogKeys(std::uintptr_t window, std::u16string_view mnemonics, std::string_view table);

void CreateDialog(std::uintptr_t window, int templateId, std::u16string_view title, int width,
                  int height, bool sysMenu, std::uintptr_t owner, int fontPixels, int cellHeight);
void CreateControl(std::uintptr_t window, const ControlDescription& control);
void LabelControl(std::uintptr_t window, int index, int labelIndex, int shortcut);
void SetPicture(std::uintptr_t window, int id, std::span<const std::uint8_t> file, bool icon,
                int cx, int cy);
void SetCaptionIcon(std::uintptr_t window, std::span<const std::uint8_t> icoFile);
void SetTitle(std::uintptr_t window, std::u16string_view text);
std::u16string ControlText(std::uintptr_t window, int id);  // as the page holds it: LF line ends
void SetControlText(std::uintptr_t window, int id, std::u16string_view text);
void FocusControl(std::uintptr_t window, int id, bool selectAll);
int FocusedControl(std::uintptr_t window);                             // 0 when none has the focus
void SetSelection(std::uintptr_t window, int id, int start, int end);  // UTF-16 positions
void CopySelection(std::uintptr_t window, int id);
void SetPosition(std::uintptr_t window, int x, int y);
void WindowRect(std::uintptr_t window, std::int32_t out[4]);
void ClientOrigin(std::uintptr_t window, std::int32_t out[2]);
void Show(std::uintptr_t window);
void Destroy(std::uintptr_t window);
void ShowMenu(std::uintptr_t window, std::u16string_view items, int x, int y, bool byKeyboard);
void StartMove(std::uintptr_t window);
// Makes a message box, hidden, and gives its outer size; ShowMessageBox
// places and shows it.
void MessageBox(int key, std::uintptr_t owner, std::u16string_view text,
                std::u16string_view caption, bool warning, std::int32_t size[2]);
void ShowMessageBox(int key, int x, int y);
void BeginPaint(std::uintptr_t window);
void DrawIcon(std::uintptr_t window, std::span<const std::uint8_t> icoFile, int x, int y, int size);
int ViewportWidth();
int ViewportHeight();
void Ended(int exitCode);

}  // namespace web::page
