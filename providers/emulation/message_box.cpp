// MessageBoxA: the box as USER32 makes it, a dialog of the window model run
// through the same modal loop as any dialog: the warning sign when asked
// for, the text in the message font as LayOutMessageBox breaks and places
// it, one OK button (whatever other buttons the flags ask for), and the box
// centred on the work area, whatever its owner. Enter, Escape and the close
// box all give IDOK.
#include "providers/emulation/message_box.h"

#include <string>
#include <vector>

#include "providers/emulation/ansi.h"
#include "providers/emulation/message_box_layout.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/text_font.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"
#include "win32/win32.h"

namespace emulation {

namespace {

constexpr DWORD kDsModalFrame = 0x80;
constexpr DWORD kWsPopup = 0x80000000;

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;  // the focus on OK
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(box, IDOK);
        return TRUE;
    }
    return FALSE;
}

DialogItemTemplate Item(std::uint16_t atom, std::uint32_t id, DWORD style, ResourceId text) {
    DialogItemTemplate item;
    item.style = style | win::kWsVisible;
    item.id = id;
    item.windowClass = ResourceId::Ordinal(atom);
    item.text = std::move(text);
    return item;
}

}  // namespace

bool IsMessageBox(const Dialog& dialog) { return dialog.Procedure() == &BoxProc; }

int RunMessageBox(Dialog* owner, std::string_view text, std::string_view caption, bool warning) {
    DialogTemplate tpl;
    tpl.style = kWsPopup | win::kWsCaption | win::kWsSysMenu | kDsModalFrame;
    tpl.title = FromAnsi(caption);
    tpl.hasFont = true;
    tpl.pointSize = 8;
    tpl.typeface = u"Tahoma";  // the message font
    if (warning)
        tpl.items.push_back(
            Item(atom::kStatic, kMessageBoxIconId, win::kSsIcon, ResourceId::Ordinal(kIdiWarning)));
    tpl.items.push_back(Item(atom::kStatic, kMessageBoxTextId,
                             win::kSsLeftNoWordWrap | win::kSsNoPrefix | win::kWsGroup, {}));
    tpl.items.push_back(Item(atom::kButton, IDOK,
                             win::kBsDefPushButton | win::kWsTabStop | win::kWsGroup,
                             ResourceId{0, u"OK"}));
    const ResourceFile none;
    Dialog box(tpl, owner, &BoxProc, none);

    // Laid out for the frame the window system gives it.
    Driver& driver = TheDriver();
    const RECT frame = driver.FrameRect(box);
    const Point origin = driver.ClientOrigin(box);
    const Size client = driver.ClientSize(box);
    const FrameExtents extents{origin.x - frame.left, origin.y - frame.top,
                               frame.right - (origin.x + client.cx),
                               frame.bottom - (origin.y + client.cy)};
    const MessageBoxLayout layout =
        LayOutMessageBox(text, warning, {"OK"}, MessageTextFont(), extents, driver.WorkArea());
    driver.SetClientSize(box, layout.client.cx, layout.client.cy);
    driver.MoveFrame(box, {layout.frame.left, layout.frame.top});
    if (warning) box.ControlById(kMessageBoxIconId)->SetRect(layout.icon);
    Control& shown = *box.ControlById(kMessageBoxTextId);
    shown.SetRect(layout.text);
    const std::string whole(text);
    shown.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(whole.c_str()));
    // Runs of the code page's text, one byte a character as in its UTF-16 form.
    shown.SetLines(layout.lines);
    if (!layout.buttons.empty()) box.ControlById(IDOK)->SetRect(layout.buttons.front());
    box.RunModal(0);
    return IDOK;
}

}  // namespace emulation

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    emulation::Window* ownerWindow = emulation::Window::FromHandle(owner);
    return emulation::RunMessageBox(ownerWindow ? &ownerWindow->TopDialog() : nullptr,
                                    text ? text : "", caption ? caption : "Error",
                                    (type & MB_ICONMASK) == MB_ICONEXCLAMATION);
}
