#include "ui/framework/afx.h"

#include "ui/framework/cwinapp.h"
#include "ui/framework/cwnd.h"

HINSTANCE AfxGetResourceHandle() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_hInstance != nullptr ? app->m_hInstance
                                                         : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxFindResourceHandle(LPCSTR /*name*/, LPCSTR /*type*/) {
    // MFC searches its modules for the one holding the resource; the program
    // is one module, which holds every resource it asks for.
    return AfxGetResourceHandle();
}

int AfxMessageBox(const char* text, UINT nType, UINT) {
    CWinApp* app = AfxGetApp();
    HWND owner = nullptr;
    const char* caption = nullptr;
    if (app != nullptr) {
        if (app->m_pMainWnd != nullptr) owner = app->m_pMainWnd->GetSafeHwnd();
        caption = app->m_strAppName;
    }
    // A plain OK box is a warning to the user: it shows the warning sign.
    if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK) nType |= MB_ICONEXCLAMATION;
    return ::MessageBoxA(owner, text, caption, nType);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()), m_hDC(::BeginPaint(m_hWnd, &m_ps)) {}

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
