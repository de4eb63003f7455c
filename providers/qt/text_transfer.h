// Copying a window's text out to a caller's buffer, as WM_GETTEXT and
// GetWindowTextA do: at most size - 1 bytes and a terminating zero.
#pragma once

#include <QString>

#include "win32/win32.h"

namespace qtwin {

// Returns the number of bytes copied, without the zero.
LRESULT CopyTextOut(const QString& text, WPARAM bufferSize, LPARAM buffer);

}  // namespace qtwin
