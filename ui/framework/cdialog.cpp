#include "ui/framework/cdialog.h"

#include "ui/framework/afx.h"
#include "ui/framework/cwinapp.h"

namespace {
constexpr const char* kNotOpened =
    "The window could not be opened: the program is incomplete or damaged.";
}  // namespace

TOBREL_MESSAGE_MAP(CDialog, CWnd, OnCommandEntry<&CDialog::OnOK>(BN_CLICKED, IDOK),
                   OnCommandEntry<&CDialog::OnCancel>(BN_CLICKED, IDCANCEL))

HWND CDialog::OwnerWindow() const {
    if (m_pParentWnd != nullptr) return m_pParentWnd->GetSafeHwnd();
    // Like any box the program opens, a parentless dialog belongs to the main window.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this)
        return app->m_pMainWnd->GetSafeHwnd();
    return nullptr;
}

INT_PTR CDialog::DoModal() {
    m_hOwner = OwnerWindow();
    const INT_PTR result =
        ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), m_hOwner,
                          &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    Detach();
    // Otherwise nothing would show at all: no window, and no word why.
    if (result == -1) AfxMessageBox(kNotOpened);
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* dialog = static_cast<CDialog*>(CWnd::FromHandle(hWnd));
    if (message == WM_INITDIALOG && dialog == nullptr) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->Attach(hWnd);
        const BOOL focusDefault = dialog->OnInitDialog();
        dialog->CenterWindow(dialog->m_hOwner);
        return focusDefault;
    }
    // Messages that come before WM_INITDIALOG (the font, for one) have no object yet.
    if (dialog == nullptr) return FALSE;

    LRESULT result = 0;
    bool handled = dialog->OnWndMsg(message, wParam, lParam, &result);
    // Commands the dialog does not handle go on to the application, as menu
    // and accelerator commands do.
    if (!handled && message == WM_COMMAND && AfxGetApp() != nullptr)
        handled = AfxGetApp()->OnWndMsg(message, wParam, lParam, &result);
    if (!handled) return FALSE;
    // The few messages whose result a dialog procedure returns directly.
    if (message == WM_QUERYDRAGICON) return static_cast<INT_PTR>(result);
    return TRUE;
}
