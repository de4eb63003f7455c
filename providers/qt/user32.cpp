// USER32's window, dialog, menu and painting calls over the provider's
// window objects.
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "providers/emulation/dialog_template.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/paint_context.h"
#include "providers/qt/system_menu.h"
#include "providers/qt/widgets.h"
#include "win32/win32.h"

using qtwin::Dialog;
using qtwin::Window;

namespace {
// Null for a dead handle and for a control's handle alike, so the calls that look up their window
// here work on dialogs only.
Dialog* DialogOf(HWND hWnd) {
    Window* w = Window::FromHandle(hWnd);
    return w ? w->AsDialog() : nullptr;
}
}  // namespace

// Builds the dialog on the stack and runs it to its end, so its handle is dead once this returns.
// The result is -1 when the module, the name or the template is not found, 0 when an owner is
// named that is not a live window, and otherwise what RunModal returns.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    const emulation::ResourceFile* module = qtwin::ModuleFromHandle(instance);
    // The argument may be a string or a number carried in the pointer, so it is sorted out before
    // the lookup.
    const auto name = emulation::ResourceId::FromArgument(templateName);
    if (module == nullptr || !name) return -1;
    const auto tpl = emulation::FindDialogTemplate(*module, *name);
    if (!tpl) return -1;
    // The owner is always a top-level window, whichever of its windows is named.
    Window* ownerWindow = Window::FromHandle(owner);
    if (owner != nullptr && ownerWindow == nullptr) return 0;
    Dialog dialog(*tpl, ownerWindow ? &ownerWindow->TopDialog() : nullptr, dialogProc, *module);
    return dialog.RunModal(initParam);
}

// Does not destroy the dialog: End records the result and stops the loop, and the object goes when
// DialogBoxParamA returns.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Dialog* d = DialogOf(dialog);
    return d ? d->End(result) : FALSE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Dialog* d = DialogOf(dialog);
    qtwin::Control* c = d ? d->ControlById(id) : nullptr;
    return c ? c->Handle() : nullptr;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Window::FromHandle(window);
    return w ? w->Send(message, wParam, lParam) : 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferMax) {
    Window* w = Window::FromHandle(window);
    // A negative size must be refused before the cast to WPARAM, which would make it huge.
    if (w == nullptr || buffer == nullptr || bufferMax <= 0) return 0;
    return static_cast<int>(qtwin::CopyTextOut(w->Text(), static_cast<WPARAM>(bufferMax),
                                               reinterpret_cast<LPARAM>(buffer)));
}

// Counts ANSI bytes, not QString characters, so that it agrees with what GetWindowTextA copies.
int WINAPI GetWindowTextLengthA(HWND window) {
    Window* w = Window::FromHandle(window);
    return w ? static_cast<int>(qtwin::ToAnsi(w->Text()).size()) : 0;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr) return FALSE;
    w->SetText(qtwin::FromAnsi(text));
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    // Screen coordinates, a window's with its frame.
    QWidget* widget = w->Widget();
    // RECT ends just past the last pixel, while QRect::right() is the last pixel itself, so the
    // edges are left plus width and top plus height: a window at 100 that is 300 wide ends at 400,
    // not 399.
    const QRect r = w->AsDialog() ? w->AsDialog()->FrameGeometry()
                                  : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    Window* w = Window::FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = {0, 0, w->Widget()->width(), w->Widget()->height()};
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    constexpr UINT kNoMove = 0x0002;
    Window* w = Window::FromHandle(window);
    if (w == nullptr) return FALSE;
    QWidget* widget = w->Widget();
    Dialog* dialog = w->AsDialog();
    if (!(flags & SWP_NOSIZE)) {
        // The size given is the window's outer size; the client is what is left.
        const QSize frame = dialog ? dialog->FrameGeometry().size() - widget->size() : QSize();
        // For a dialog with a frame that adds 2 by 32, an outer size of 400 by 300 leaves a client
        // of 398 by 268. The lower bound of 0 covers an outer size smaller than the frame.
        const QSize client(std::max(0, cx - frame.width()), std::max(0, cy - frame.height()));
        // Equal limits mark a window of fixed size, which resize() could not change; setting the
        // fixed size anew moves both limits and keeps the user from resizing it.
        if (widget->minimumSize() == widget->maximumSize())
            widget->setFixedSize(client);
        else
            widget->resize(client);
    }
    // A window's position is its frame's; a child's counts from its parent's client area.
    if (!(flags & kNoMove)) {
        if (dialog)
            dialog->MoveFrameTo(QPoint(x, y));
        else
            widget->move(x, y);
    }
    return TRUE;
}

BOOL WINAPI IsIconic(HWND window) {
    // Only a top-level window is ever minimized.
    Dialog* d = DialogOf(window);
    return d && d->IsIconic() ? TRUE : FALSE;
}

// A metric not listed here gives 0, as does a screen size when there is no screen.
int WINAPI GetSystemMetrics(int index) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
        case SM_CXSCREEN:
            return screen ? screen->geometry().width() : 0;
        case SM_CYSCREEN:
            return screen ? screen->geometry().height() : 0;
        case SM_CXICON:
        case SM_CYICON:
            // DrawIcon takes its target size from here, so the two stay equal.
            return 32;
        default:
            return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Any other action is refused, and the caller's memory is left untouched.
    if (action != SPI_GETWORKAREA || screen == nullptr || pvParam == nullptr) return FALSE;
    // The screen less the panels and docks the desktop reserves.
    const QRect available = screen->availableGeometry();
    *static_cast<RECT*>(pvParam) = {available.left(), available.top(),
                                    available.left() + available.width(),
                                    available.top() + available.height()};
    return TRUE;
}

// With `revert` the menu goes back to its default entries and the answer is null, as it is for a
// window without a system menu.
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
    Dialog* d = DialogOf(window);
    return d ? d->SystemMenu(revert != FALSE) : nullptr;
}

// Adds to the model only; PopupSystemMenu builds its popup from the entries each time, so the new
// one shows at the next opening.
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    qtwin::Menu* m = qtwin::Menu::FromHandle(menu);
    if (m == nullptr) return FALSE;
    // Tested before the text, because a separator needs none and may come with a null `newItem`.
    if (flags & MF_SEPARATOR) {
        m->items.push_back({flags, 0, {}});
        return TRUE;
    }
    if (newItem == nullptr) return FALSE;
    m->items.push_back({flags, idNewItem, qtwin::FromAnsi(newItem)});
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    return qtwin::BeginPaintOf(DialogOf(window), paint);
}

// The PAINTSTRUCT is not needed: the painting is found through the dialog.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT*) {
    Dialog* d = DialogOf(window);
    if (d == nullptr) return FALSE;
    qtwin::EndPaintOf(d);
    return TRUE;
}

// QPainter scales the image into the rectangle, so one of 48 by 48 comes out at 32 by 32. Without
// a painter or an icon nothing is drawn.
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
    QPainter* painter = qtwin::PainterFromHandle(dc);
    const qtwin::Icon* i = qtwin::IconFromHandle(icon);
    if (painter == nullptr || i == nullptr) return FALSE;
    // DrawIcon draws at the system's icon size.
    painter->drawImage(QRect(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)),
                       i->image);
    return TRUE;
}
