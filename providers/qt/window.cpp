/*
 * Gives each window a handle for as long as it lives and answers the text messages all windows
 * share. The constructor enters the window in a registry and the destructor takes it out, so
 * FromHandle finds live windows only.
 */
#include "providers/qt/window.h"

#include "providers/emulation/handle_registry.h"
#include "providers/qt/ansi.h"

namespace qtwin {

namespace {
emulation::HandleRegistry<Window, HWND>& Windows() {
    static emulation::HandleRegistry<Window, HWND> registry;
    return registry;
}
}  // namespace

Window::Window(DWORD style) : m_style(style) { Windows().Add(this); }

Window::~Window() { Windows().Remove(this); }

HWND Window::Handle() { return Windows().ToHandle(this); }

Window* Window::FromHandle(HWND hWnd) { return Windows().Find(hWnd); }

bool Window::AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SETTEXT:
            SetText(FromAnsi(reinterpret_cast<const char*>(lParam)));
            result = TRUE;
            return true;
        case WM_GETTEXT:
            result = CopyTextOut(Text(), wParam, lParam);
            return true;
        case WM_GETTEXTLENGTH:
            // Counted in ANSI bytes, as WM_GETTEXT copies them.
            result = static_cast<LRESULT>(ToAnsi(Text()).size());
            return true;
        default:
            // `result` is untouched, and the caller goes on with its own handling.
            return false;
    }
}

}  // namespace qtwin
