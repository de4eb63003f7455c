// Framework helpers: the message box, resource lookup and painting.
#pragma once

#include "base/cstring.h"
#include "win32/win32.h"

class CWnd;

// The module that holds the program's resources.
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

// A modal message box over the main window, captioned with the application's
// title, with the warning sign unless `nType` names another icon; returns once
// the user has dismissed it.
int AfxMessageBox(const char* text, UINT nType = MB_OK, UINT nIDHelp = 0);

// Paints a window between BeginPaint and EndPaint for its lifetime.
class CPaintDC {
  public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    void DrawIcon(int x, int y, HICON hIcon) const { ::DrawIcon(m_hDC, x, y, hIcon); }

    PAINTSTRUCT m_ps{};

  private:
    HWND m_hWnd;
    HDC m_hDC;
};
