#include "ui/framework/cwnd.h"

#include <vector>

namespace {
// Windows with objects attached: the main window and the modal boxes over
// it, so a short list serves; it grows as needed.
struct Attachment {
    HWND hWnd;
    CWnd* pWnd;
};
std::vector<Attachment>& Attached() {
    static std::vector<Attachment> attached;
    return attached;
}
}  // namespace

CWnd::~CWnd() { Detach(); }

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    for (const Attachment& a : Attached())
        if (a.hWnd == hWnd) return a.pWnd;
    return nullptr;
}

void CWnd::Attach(HWND hWnd) {
    Detach();
    Attached().push_back({hWnd, this});
    m_hWnd = hWnd;
}

void CWnd::Detach() {
    std::erase_if(Attached(), [this](const Attachment& a) { return a.pWnd == this; });
    m_hWnd = nullptr;
}

void CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
}

void CWnd::CenterWindow(HWND owner) {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // The desktop less the taskbar; the whole screen if the system will not say.
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT area = work;
    // A minimized owner has no place on the screen to centre over.
    if (owner != nullptr && !::IsIconic(owner)) ::GetWindowRect(owner, &area);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    LONG x = area.left + (area.right - area.left - width) / 2;
    LONG y = area.top + (area.bottom - area.top - height) / 2;
    // Keep the whole window inside the work area, its top left corner first.
    if (x > work.right - width) x = work.right - width;
    if (y > work.bottom - height) y = work.bottom - height;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CString CWnd::GetControlText(int id) const {
    HWND control = GetDlgItem(id);
    CString text;
    const int length = ::GetWindowTextLengthA(control);
    if (length > 0) {
        char* buffer = text.GetBufferSetLength(static_cast<std::size_t>(length));
        const int copied = ::GetWindowTextA(control, buffer, length + 1);
        text.ReleaseBuffer(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    }
    return text;
}

void CWnd::SetControlText(int id, const CString& text) { ::SetWindowTextA(GetDlgItem(id), text); }
