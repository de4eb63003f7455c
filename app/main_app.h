// CMainApp: the application object. It runs the main window modally and lets
// the process end as soon as the window closes.
#pragma once

#include "ui/framework/cwinapp.h"

class CMainApp : public CWinApp {
  public:
    CMainApp() : CWinApp(nullptr) {}

    BOOL InitInstance() override;

    TOBREL_DECLARE_MESSAGE_MAP();
};
