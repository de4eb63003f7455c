// CMainDialog: the calculator's one top-level window.
//
// It binds the calculator form to the three edit fields, appends the About
// entry to the system menu, sets the window's icons, paints the icon while
// minimized and opens the About box. The arithmetic and the update cycle
// live in the form; this class only connects them to the window.
#pragma once

#include "calc/calculator_form.h"
#include "ui/framework/cdialog.h"

class CMainDialog : public CDialog, private FormWindow {
  public:
    explicit CMainDialog(CWnd* pParent = nullptr);

    const CalculatorForm& Form() const { return m_form; }

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Opens the About box for the About entry; leaves the rest to the system.
    void OnSysCommand(UINT nID, LPARAM lParam);
    // Draws the icon centred while the window is minimized.
    void OnPaint();
    // The icon shown while the minimized window is dragged.
    HCURSOR OnQueryDragIcon();
    // Recomputes the result after any edit in either input field.
    void OnUpdateInput();
    // Opens the About box.
    void OnAboutButton();

    TOBREL_DECLARE_MESSAGE_MAP();

  private:
    void CaptureFields() override { UpdateData(TRUE); }
    void PublishFields() override { UpdateData(FALSE); }
    void ShowAlert(const CString& text) override;

    CalculatorForm m_form;
    HICON m_hIcon = nullptr;
};
