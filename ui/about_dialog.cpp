/*
 * Fills a modal box with a fixed notice and the web address set at build time. The constructor
 * stores both strings, DoDataExchange ties them to their controls, and the copy command works on
 * the text in the address control, not on the stored string.
 */
#include "ui/about_dialog.h"

#include "res/resource.h"
#include "tobrel_homepage.h"

#ifndef TOBREL_HOMEPAGE
#error "TOBREL_HOMEPAGE, the makers' web address, is set by the build"
#endif

namespace {
constexpr char kNotice[] =
    "This program is free for educational and non-commercial use only. "
    "You may use it and pass it on to others freely, but not for profit, and you may not "
    "distribute it as part of any product, whether sold or given away. "
    "It comes as it is, with no warranties of any kind: check any results it gives against your "
    "own measurements.";
// sizeof counts the terminating null, so 1 comes off.
static_assert(sizeof kNotice - 1 == 324, "the notice fills its box as laid out");
}  // namespace

TOBREL_MESSAGE_MAP(CAboutDialog, CDialog,
                   OnCommandEntry<&CAboutDialog::OnCopyAddress>(BN_CLICKED, IDC_COPY))

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUT) {
    m_strNotice = kNotice;
    m_strAddress = TOBREL_HOMEPAGE;
}

void CAboutDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_NOTICE, m_strNotice);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
}

void CAboutDialog::OnCopyAddress() {
    // WM_COPY takes just the selection, so the whole text (0 to -1) is selected first.
    HWND address = GetDlgItem(IDC_ADDRESS);
    ::SendMessageA(address, EM_SETSEL, 0, -1);
    ::SendMessageA(address, WM_COPY, 0, 0);
}
