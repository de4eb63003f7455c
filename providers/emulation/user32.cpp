// USER32's window, dialog, message box, menu and painting calls over the
// window model, for every driver.
#include <algorithm>

#include "providers/emulation/ansi.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/window_model.h"
#include "win32/win32.h"

using emulation::Dialog;
using emulation::TheDriver;
using emulation::Window;

namespace {
// Gives null both for an unknown handle and for a control, so calls that need a dialog treat the
// two alike.
Dialog* DialogOf(HWND hWnd) {
    Window* w = Window::FromHandle(hWnd);
    return w ? w->AsDialog() : nullptr;
}
}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    // Module, name and template are resolved before any dialog exists, and a failure in one of
    // them returns -1.
    const emulation::ResourceFile* module = TheDriver().Module(instance);
    const auto name = emulation::ResourceId::FromArgument(templateName);
    if (module == nullptr || !name) return -1;
    const auto tpl = emulation::FindDialogTemplate(*module, *name);
    if (!tpl) return -1;
    // The owner is always a top-level window, whichever of its windows is named.
    Window* ownerWindow = Window::FromHandle(owner);
    // A null owner is allowed and gives a dialog without one, but a handle that names no window
    // ends the call with 0 instead of -1.
    if (owner != nullptr && ownerWindow == nullptr) return 0;
    // The dialog is a local object: it lives while RunModal runs and is destroyed as this call
    // returns.
    Dialog dialog(*tpl, ownerWindow ? &ownerWindow->TopDialog() : nullptr, dialogProc, *module);
    return dialog.RunModal(initParam);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Dialog* d = DialogOf(dialog);
    return d ? d->End(result) : FALSE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Dialog* d = DialogOf(dialog);
    // An unknown handle, a control's handle and an id the dialog lacks all end in null.
    emulation::Control* c = d ? d->ControlById(id) : nullptr;
    return c ? c->Handle() : nullptr;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Window::FromHandle(window);
    // An unknown window answers 0, which the text calls below pass on as an empty result.
    return w ? w->Send(message, wParam, lParam) : 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferMax) {
    // The size travels as an unsigned WPARAM, so a negative one must be stopped here or it would
    // arrive as a huge buffer size.
    if (buffer == nullptr || bufferMax <= 0) return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(bufferMax),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (Window::FromHandle(window) == nullptr) return FALSE;
    return static_cast<BOOL>(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    // Screen coordinates, a window's with its frame.
    if (Dialog* d = w->AsDialog()) {
        *rect = TheDriver().FrameRect(*d);
        return TRUE;
    }
    // A control's rectangle is relative to its dialog's client area, so the client's screen origin
    // is added: with origin (100, 50), a control at left 10, top 20 starts at (110, 70).
    const emulation::Point origin = TheDriver().ClientOrigin(w->TopDialog());
    // AsDialog gave null above, so the window is taken to be a control without a further test.
    const RECT& r = w->AsControl()->Rect();
    *rect = {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    if (Dialog* d = w->AsDialog()) {
        const emulation::Size size = TheDriver().ClientSize(*d);
        *rect = {0, 0, size.cx, size.cy};
    } else {
        const emulation::Size size = w->AsControl()->ClientSize();
        *rect = {0, 0, size.cx, size.cy};
    }
    return TRUE;
}

// The second handle is ignored, so stacking order is left alone, and only the no-size and no-move
// bits of the flags are looked at.
BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    constexpr UINT kNoMove = 0x0002;
    Window* w = Window::FromHandle(window);
    if (w == nullptr) return FALSE;
    emulation::Driver& driver = TheDriver();
    if (Dialog* d = w->AsDialog()) {
        if (!(flags & SWP_NOSIZE)) {
            // The size given is the window's outer size; the client is what is left.
            const RECT frame = driver.FrameRect(*d);
            const emulation::Size client = driver.ClientSize(*d);
            // The frame's share is the outer size less the client size: an outer width of 306
            // around a client of 300 leaves 6, so a cx of 406 asks for a client of 400.
            const LONG extraX = frame.right - frame.left - client.cx;
            const LONG extraY = frame.bottom - frame.top - client.cy;
            // A requested size smaller than the frame gives a client of 0, not a negative one.
            driver.SetClientSize(*d, std::max<LONG>(0, cx - extraX),
                                 std::max<LONG>(0, cy - extraY));
        }
        // A window's position is its frame's.
        if (!(flags & kNoMove)) driver.MoveFrame(*d, {x, y});
        return TRUE;
    }
    // A child's position counts from its parent's client area.
    emulation::Control& c = *w->AsControl();
    RECT r = c.Rect();
    // Moving keeps the size, and the next line sizes from the corner already moved, so one call
    // can do both before the rectangle is stored once.
    if (!(flags & kNoMove)) r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    if (!(flags & SWP_NOSIZE)) r = {r.left, r.top, r.left + cx, r.top + cy};
    c.SetRect(r);
    return TRUE;
}

BOOL WINAPI IsIconic(HWND window) {
    // Only a top-level window is ever minimized.
    Dialog* d = DialogOf(window);
    return d && TheDriver().IsIconic(*d) ? TRUE : FALSE;
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: {
            // The size is a difference of edges, so it holds even if the screen rectangle does not
            // start at zero.
            const RECT screen = TheDriver().ScreenRect();
            return screen.right - screen.left;
        }
        case SM_CYSCREEN: {
            const RECT screen = TheDriver().ScreenRect();
            return screen.bottom - screen.top;
        }
        case SM_CXICON:
        case SM_CYICON:
            return TheDriver().IconSize();
        default:
            return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    // The work area is the one action handled; others return FALSE and leave the caller's memory
    // untouched.
    if (action != SPI_GETWORKAREA || pvParam == nullptr) return FALSE;
    *static_cast<RECT*>(pvParam) = TheDriver().WorkArea();
    return TRUE;
}

HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
    Dialog* d = DialogOf(window);
    return d ? d->SystemMenu(revert != FALSE) : nullptr;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    emulation::Menu* m = emulation::Menu::FromHandle(menu);
    return m && m->Append(flags, idNewItem, newItem) ? TRUE : FALSE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Dialog* d = DialogOf(window);
    return d ? d->BeginPaint(paint) : nullptr;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT*) {
    Dialog* d = DialogOf(window);
    if (d == nullptr) return FALSE;
    // The dialog is found by its window handle and the paint structure is ignored, so the window
    // must be the one given to BeginPaint.
    d->EndPaint();
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
    // The device context alone identifies the dialog being painted; one that belongs to no dialog
    // yields FALSE.
    Dialog* d = Dialog::FromPaintDc(dc);
    // DrawIcon draws at the system's icon size.
    return d && TheDriver().DrawIcon(*d, icon, x, y, TheDriver().IconSize()) ? TRUE : FALSE;
}
