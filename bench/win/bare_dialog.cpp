// A bare Win32 dialog: the main window's template, run by DialogBoxParamA
// with a dialog procedure of a few lines, showing what Tobrel.EXE shows at
// start (the start-up values and the icon, centred on the work area), for
// bench_wine.py to set Tobrel.EXE's start against. No framework, no C++
// runtime beyond the start-up code.
#include <windows.h>

#include "res/resource.h"

namespace {

void Centre(HWND dialog) {
    RECT window;
    RECT work;
    GetWindowRect(dialog, &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, IDC_ATTENUATION, "0");
        SetDlgItemTextA(dialog, IDC_INPUT_SWR, "1");
        SetDlgItemTextA(dialog, IDC_RESULT, "1.00");
        HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
        SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        Centre(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return static_cast<int>(
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, DialogProc, 0));
}
