// CWnd: a framework object attached to a real window through the Win32 seam.
//
// It maps window handles to their objects, exposes the controls of a dialog
// to data exchange, and wraps the few window calls the dialogs make. It owns
// no window: CDialog creates and destroys them.
#pragma once

#include "base/cmdtarget.h"
#include "win32/win32.h"

class CWnd : public CCmdTarget {
  public:
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to `hWnd`, or null.
    static CWnd* FromHandle(HWND hWnd);

    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    HMENU GetSystemMenu(BOOL bRevert) const { return ::GetSystemMenu(m_hWnd, bRevert); }
    void SetIcon(HICON hIcon, BOOL bBigIcon);
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

    // Centres the window over `owner`, or over the screen when there is none.
    void CenterWindow(HWND owner);

    HWND m_hWnd = nullptr;

  protected:
    ~CWnd() override;

    void Attach(HWND hWnd);
    void Detach();

    CString GetControlText(int id) const override;
    void SetControlText(int id, const CString& text) override;
};
