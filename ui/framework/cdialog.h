// CDialog: a modal dialog built from a resource template.
//
// DoModal creates the window from the template (the dialog manager of the
// Win32 seam runs the loop and disables the owner), sends WM_INITDIALOG to
// OnInitDialog, centres the window and routes every later message through
// the message map. OK captures the fields and ends with IDOK; Cancel ends
// with IDCANCEL without capturing.
#pragma once

#include "ui/framework/cwnd.h"

class CDialog : public CWnd {
  public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
        : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

    // Runs the dialog until it ends; returns its end code, or -1 when the
    // window could not be made (its template missing or unreadable), which
    // the user is told in a message box.
    virtual INT_PTR DoModal();

  protected:
    // Publishes the fields; TRUE lets the dialog manager focus the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

    TOBREL_DECLARE_MESSAGE_MAP();

  private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND OwnerWindow() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    HWND m_hOwner = nullptr;
};
