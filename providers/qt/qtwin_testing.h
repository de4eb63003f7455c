// Hooks for the provider's own tests and benchmarks, never for the program.
//
// They reach the Qt widgets behind handles, the modal state, and the paint
// path of a minimized window, which X11 never paints.
#pragma once

#include <vector>

#include "win32/win32.h"

class QImage;
class QWidget;

namespace qtwin::testing {

QWidget* WidgetOf(HWND window);           // null for a dead handle
HWND HandleOf(const QWidget* widget);     // the control or dialog a widget stands for
HWND ActiveDialog();                      // innermost modal dialog now running
QWidget* OpenMessageBox();                // innermost message box now shown
HWND MessageBoxHandle();                  // its handle; its text is control 0xFFFF
int ControlId(HWND control);              // the template's id; 0 for a dialog
std::vector<HWND> Controls(HWND dialog);  // every control, in template order
QImage IconImage(HICON icon);             // the picture behind an icon handle
bool IsEnabled(HWND dialog);              // false while disabled, as under a modal box

// Makes IsIconic report `iconic`, hiding the controls as a minimized window
// does, so that a render of the widget runs the program's minimized painting.
void SetIconic(HWND dialog, bool iconic);
// Resizes the client area beyond the fixed size the template gives.
void SetClientSize(HWND dialog, int width, int height);

}  // namespace qtwin::testing
