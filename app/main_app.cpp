#include "app/main_app.h"

#include "ui/main_dialog.h"

// The one application object, constructed before the entry runs.
CMainApp theApp;

TOBREL_MESSAGE_MAP(CMainApp, CWinApp, OnMenuCommandEntry<&CMainApp::OnHelp>(ID_HELP))

BOOL CMainApp::InitInstance() {
    Enable3dControls();
    CMainDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The window has closed: skip the message loop and end the process.
    return FALSE;
}
