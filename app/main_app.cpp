#include "app/main_app.h"

#include "ui/main_dialog.h"

// The one application object, constructed before the entry runs.
CMainApp theApp;

TOBREL_MESSAGE_MAP(CMainApp, CWinApp, OnMenuCommandEntry<&CMainApp::OnHelp>(ID_HELP))

BOOL CMainApp::InitInstance() {
    Enable3dControls();
    CMainDialog dialog;
    m_pMainWnd = &dialog;
    // The main window that could not open is an error for whoever started
    // the program; CDialog has told the user.
    if (dialog.DoModal() == -1) m_nExitCode = 1;
    m_pMainWnd = nullptr;
    // The window has closed: skip the message loop and end the process.
    return FALSE;
}
