// The process entry: the start-up code hands the module, the command-line
// tail and the show state over to the framework.
#include "ui/framework/cwinapp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
