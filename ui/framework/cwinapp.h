// CWinApp: the one application object and the framework's entry.
//
// AfxWinMain records the module and the application's title (the module's
// file name without its extension), then runs InitApplication and
// InitInstance. A dialog program runs its main window modally inside
// InitInstance and returns FALSE, so no message loop of the application's own
// ever runs: the modal loops are the only loops.
#pragma once

#include "base/cmdtarget.h"
#include "win32/win32.h"

class CWnd;

// The framework's help command.
#define ID_HELP 0xE146

class CWinApp : public CCmdTarget {
  public:
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance() { return TRUE; }
    // With no loop of its own to run, Run goes straight to the exit processing.
    virtual int Run() { return ExitInstance(); }
    // The process's exit code: 0 unless the program could not do its work.
    virtual int ExitInstance() { return m_nExitCode; }

    // Dialog controls have the 3-D look on every system this program runs on,
    // so there is nothing left to switch on.
    BOOL Enable3dControls() { return TRUE; }

    HICON LoadIcon(UINT nIDResource) const;

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    CString m_strAppName;  // the title of message boxes
    CWnd* m_pMainWnd = nullptr;

  protected:
    int m_nExitCode = 0;

    // The program ships no help file, so asking for help has nothing to show.
    void OnHelp() {}

    TOBREL_DECLARE_MESSAGE_MAP();

  private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    void SetTitleFromModule();
};

CWinApp* AfxGetApp();
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
