// USER32's window, dialog, message box, menu and painting calls over the
// provider's window objects.
#include "providers/emulation/ansi.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/window_placement.h"
#include "providers/web/page_protocol.h"
#include "providers/web/resources.h"
#include "providers/web/window_objects.h"
#include "win32/win32.h"

using web::Dialog;
using web::Window;

namespace {
// Gives null for an unknown handle and also for a control's handle, so the calls meant for dialogs
// fail on both alike.
Dialog* DialogOf(HWND hWnd) {
    Window* w = Window::FromHandle(hWnd);
    return w ? w->AsDialog() : nullptr;
}
}  // namespace

// The dialog object lives on this function's stack: it is built from the template, run until it
// ends and destroyed on return. Handles to it and pointers into it are therefore good only during
// the call. A missing module or template gives -1, an unknown owner 0.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    const web::ResourceFile* module = web::ModuleFromHandle(instance);
    const auto name = web::ResourceId::FromArgument(templateName);
    if (module == nullptr || !name) return -1;
    const auto tpl = emulation::FindDialogTemplate(*module, *name);
    if (!tpl) return -1;
    // The owner is always a top-level window, whichever of its windows is named.
    Window* ownerWindow = Window::FromHandle(owner);
    // No owner at all is allowed; only a handle that names no living window is refused.
    if (owner != nullptr && ownerWindow == nullptr) return 0;
    // A template found by name has no number, and 0 is passed in its place.
    Dialog dialog(*tpl, name->IsOrdinal() ? name->ordinal : 0,
                  ownerWindow ? &ownerWindow->TopDialog() : nullptr, dialogProc, *module);
    return dialog.RunModal(initParam);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Dialog* d = DialogOf(dialog);
    return d ? d->End(result) : FALSE;
}

// A missing control and a handle that is no dialog both give null, and the caller cannot tell them
// apart.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Dialog* d = DialogOf(dialog);
    web::Control* c = d ? d->ControlById(id) : nullptr;
    return c ? c->Handle() : nullptr;
}

// The window handles the message before this returns; there is no queue. An unknown window answers
// 0, which may also be a true answer.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Window::FromHandle(window);
    return w ? w->Send(message, wParam, lParam) : 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferMax) {
    Window* w = Window::FromHandle(window);
    // The size is checked here because it is cast to the unsigned WPARAM next: a negative one
    // would become a huge buffer size.
    if (w == nullptr || buffer == nullptr || bufferMax <= 0) return 0;
    return static_cast<int>(
        w->Send(WM_GETTEXT, static_cast<WPARAM>(bufferMax), reinterpret_cast<LPARAM>(buffer)));
}

// For a control this counts bytes in the ANSI code page, with CR LF line ends in a multi-line
// edit: two lines "a" and "b" give 4. A buffer for GetWindowTextA needs one more for the final
// zero.
int WINAPI GetWindowTextLengthA(HWND window) {
    Window* w = Window::FromHandle(window);
    return w ? static_cast<int>(w->Send(WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr) return FALSE;
    // Null empties the text. For an edit whose text changes, the dialog is sent EN_UPDATE and
    // EN_CHANGE inside this call, so its procedure may run before TRUE is returned.
    w->SetText(emulation::FromAnsi(text ? text : ""));
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    Dialog& d = w->TopDialog();
    if (web::Control* c = w->AsControl()) {
        // A control's rectangle on the page: its place in the client area.
        const web::page::Point origin = web::page::ClientOrigin(d.PageHandle());
        // Controls keep their place relative to the client area. With the origin at (100, 80), a
        // control at left 10, top 20, right 60, bottom 34 gives 110, 100, 160, 114.
        const RECT& cr = c->Rect();
        *rect = {origin.x + cr.left, origin.y + cr.top, origin.x + cr.right, origin.y + cr.bottom};
        return TRUE;
    }
    // A dialog's place is asked of the page each time and not remembered here, since the page can
    // move the window too.
    const web::page::Rect r = web::page::WindowRect(d.PageHandle());
    *rect = {r.left, r.top, r.right, r.bottom};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    if (web::Control* c = w->AsControl()) {
        // A control's client area is its whole rectangle moved to the origin, with no border taken
        // off: left 10, top 20, right 60, bottom 34 becomes 0, 0, 50, 14.
        const RECT& cr = c->Rect();
        *rect = {0, 0, cr.right - cr.left, cr.bottom - cr.top};
    } else {
        *rect = {0, 0, w->TopDialog().ClientWidth(), w->TopDialog().ClientHeight()};
    }
    return TRUE;
}

// The window to insert after and the new size are ignored, and only the move is carried out. With
// the no-move flag nothing happens, yet the call succeeds; a control's handle gives FALSE.
BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int, int, UINT flags) {
    constexpr UINT kNoMove = 0x0002;
    Dialog* d = DialogOf(window);
    if (d == nullptr) return FALSE;
    // Dialogs here have a modal frame: their size stays the template's.
    if (!(flags & kNoMove)) web::page::SetPosition(d->PageHandle(), x, y);
    return TRUE;
}

BOOL WINAPI IsIconic(HWND) {
    // The page has no taskbar to minimize a window to.
    return FALSE;
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return web::page::Viewport().width;
        case SM_CYSCREEN:
            return web::page::Viewport().height;
        case SM_CXICON:
        case SM_CYICON:
            return web::kIconSize;
        // 0 is also what Win32 gives for an index it does not know, so callers cannot take it for
        // a measured size.
        default:
            return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    // Other actions fail and leave pvParam as it was, so the caller must not read it after FALSE.
    if (action != SPI_GETWORKAREA || pvParam == nullptr) return FALSE;
    // The page's viewport is the whole desktop.
    const web::page::Size viewport = web::page::Viewport();
    *static_cast<RECT*>(pvParam) = {0, 0, viewport.width, viewport.height};
    return TRUE;
}

// The order matters: the box is made hidden to learn its size, the place is worked out from that
// size, and only then is it shown and waited for.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    static int lastKey = 0;
    // Keys start at 1 and are not used again, so the end of one box cannot be taken for that of
    // another, even when a second opens while the first is waiting.
    const int key = ++lastKey;
    Window* ownerWindow = Window::FromHandle(owner);
    const std::uintptr_t ownerHandle = ownerWindow ? ownerWindow->TopDialog().PageHandle() : 0;
    // A caption of null is "Error", as the system gives it.
    const web::page::Size size =
        web::page::MessageBox(key, ownerHandle, emulation::FromAnsi(text ? text : ""),
                              emulation::FromAnsi(caption ? caption : "Error"),
                              (type & MB_ICONMASK) == MB_ICONEXCLAMATION);
    // Centred over the owner, kept inside the page.
    RECT work{};
    // Filled directly from the viewport; with this action and a valid pointer the call cannot
    // fail, so its result is not looked at.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT ownerRect{};
    // The rectangle is that of the owner's top dialog, so naming a control centres the box over
    // the dialog around it. Without an owner, GetWindowRect is not reached and a null rectangle is
    // passed on.
    const bool hasOwner =
        ownerWindow && GetWindowRect(ownerWindow->TopDialog().Handle(), &ownerRect);
    const emulation::Point at =
        emulation::CenteredPosition(size.width, size.height, hasOwner ? &ownerRect : nullptr, work);
    web::page::ShowMessageBox(key, at.x, at.y);
    // The box has only OK: Enter, Escape and the close box all give IDOK.
    web::NextActionFor(nullptr, key);
    return IDOK;
}

HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
    Dialog* d = DialogOf(window);
    return d ? d->SystemMenu(revert != FALSE) : nullptr;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    web::Menu* m = web::Menu::FromHandle(menu);
    if (m == nullptr) return FALSE;
    // Tested before the text, because a separator has none and callers may pass null for it.
    if (flags & MF_SEPARATOR) {
        m->items.push_back({flags, 0, {}});
        return TRUE;
    }
    if (newItem == nullptr) return FALSE;
    m->items.push_back({flags, idNewItem, emulation::FromAnsi(newItem)});
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Dialog* d = DialogOf(window);
    return d ? d->BeginPaint(paint) : nullptr;
}

// Nothing is held between BeginPaint and EndPaint here, so this only tells whether the handle is a
// dialog's.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT*) { return DialogOf(window) ? TRUE : FALSE; }

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
    // The device context leads back to the dialog being painted; one that belongs to no dialog
    // makes the call fail.
    Dialog* d = Dialog::FromPaintDc(dc);
    const web::Icon* i = web::IconFromHandle(icon);
    if (d == nullptr || i == nullptr) return FALSE;
    // DrawIcon draws at the system's icon size.
    web::page::DrawIcon(d->PageHandle(), i->large, x, y, web::kIconSize);
    return TRUE;
}
