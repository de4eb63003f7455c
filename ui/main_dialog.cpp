/*
 * Hosts the calculator form in a dialog window. The constructor loads the icon and has the form
 * compute its start values; OnInitDialog later shows them and extends the system menu. Each edit
 * notification then goes to the form, which reaches the fields and the alert box through the
 * FormWindow overrides.
 */
#include "ui/main_dialog.h"

#include "res/resource.h"
#include "ui/about_dialog.h"
#include "ui/framework/afx.h"
#include "ui/framework/cwinapp.h"

TOBREL_MESSAGE_MAP(CMainDialog, CDialog, OnSysCommandEntry<&CMainDialog::OnSysCommand>(),
                   OnPaintEntry<&CMainDialog::OnPaint>(),
                   OnQueryDragIconEntry<&CMainDialog::OnQueryDragIcon>(),
                   OnCommandEntry<&CMainDialog::OnUpdateInput>(EN_UPDATE, IDC_ATTENUATION),
                   OnCommandEntry<&CMainDialog::OnUpdateInput>(EN_UPDATE, IDC_INPUT_SWR),
                   OnCommandEntry<&CMainDialog::OnAboutButton>(BN_CLICKED, IDC_ABOUT))

CMainDialog::CMainDialog(CWnd* pParent) : CDialog(IDD_MAIN, pParent), m_form(*this) {
    // The application object must already exist here, as the pointer is used unchecked.
    m_hIcon = AfxGetApp()->LoadIcon(IDI_MAIN);
    m_form.SetStartUpValues();  // computes the first result before any window exists
}

void CMainDialog::DoDataExchange(CDataExchange* pDX) { m_form.DoDataExchange(pDX); }

BOOL CMainDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    if (HMENU sysMenu = GetSystemMenu(FALSE)) {
        CString aboutMenu;
        aboutMenu.LoadString(IDS_ABOUT_MENU);
        // If the string cannot be loaded, the menu gets neither the entry nor a stray separator.
        if (!aboutMenu.IsEmpty()) {
            ::AppendMenuA(sysMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(sysMenu, MF_STRING, IDM_ABOUT, aboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CMainDialog::OnSysCommand(UINT nID, LPARAM) {
    // The system uses the low four bits of a WM_SYSCOMMAND id itself, so they are masked off:
    // 0xF063 compares as 0xF060. IDM_ABOUT must therefore have those bits clear to match.
    if ((nID & 0xFFF0) == IDM_ABOUT) {
        CAboutDialog about;
        about.DoModal();
    } else {
        Default();
    }
}

void CMainDialog::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // Signed division truncates toward zero; the 1 rounds an odd difference up.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    // With a 32-pixel icon, a height of 37 gives (5 + 1) / 2 = 3, and 36 gives (4 + 1) / 2 = 2.
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

// CDialog::DialogProc returns this handle directly instead of TRUE.
HCURSOR CMainDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CMainDialog::OnUpdateInput() { m_form.OnUpdateInput(); }

void CMainDialog::OnAboutButton() {
    CAboutDialog about;
    about.DoModal();
}

// MB_OK names no icon, so AfxMessageBox adds the warning sign.
void CMainDialog::ShowAlert(const CString& text) { AfxMessageBox(text, MB_OK, 0); }
