// CAboutDialog: the program's version, makers, terms of use and web address,
// with a button that copies the address to the clipboard.
#pragma once

#include "ui/framework/cdialog.h"

class CAboutDialog : public CDialog {
  public:
    CAboutDialog();

  protected:
    void DoDataExchange(CDataExchange* pDX) override;

    // Puts the whole web address on the clipboard.
    void OnCopyAddress();

    TOBREL_DECLARE_MESSAGE_MAP();

  private:
    CString m_strNotice;
    CString m_strAddress;
};
