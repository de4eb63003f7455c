/*
 * Registers the application object and starts the program through it. Constructing a CWinApp puts
 * it in g_app, so one must exist before AfxWinMain runs. That function fills in the start-up
 * fields and the title, then calls the virtual steps that a derived class may override.
 */
#include "ui/framework/cwinapp.h"

#include <string_view>

#include "ui/framework/afx.h"

namespace {
CWinApp* g_app = nullptr;
}

TOBREL_MESSAGE_MAP(CWinApp, CCmdTarget, OnMenuCommandEntry<&CWinApp::OnHelp>(ID_HELP))

CWinApp::CWinApp(const char* pszAppName) : m_strAppName(pszAppName) { g_app = this; }

CWinApp::~CWinApp() {
    // An object constructed later may have taken over g_app; the end of an older one must not
    // clear it.
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    const LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    return ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

void CWinApp::SetTitleFromModule() {
    // A path that fills the buffer may have been cut short: try a larger one.
    CString path;
    DWORD length = 0;
    for (DWORD size = 260; size <= 32768; size *= 2) {
        length = ::GetModuleFileNameA(m_hInstance, path.GetBufferSetLength(size), size);
        // A failed call returns 0, which also ends the loop and leaves the title empty.
        if (length < size) break;
    }
    path.ReleaseBuffer(length);
    std::string_view name = path.View();
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // The directory is gone by now, so a dot in it cannot match; "probe.v2.exe" becomes
    // "probe.v2".
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    m_strAppName = name;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    if (app->m_strAppName.IsEmpty()) app->SetTitleFromModule();
    if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
