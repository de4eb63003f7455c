// Text across the seam for Qt: ANSI bytes (Windows-1252) to and from QString,
// through the neutral conversion.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "win32/win32.h"

namespace qtwin {

QString FromAnsi(std::string_view text);
QString FromAnsi(const char* text);  // null reads as empty
std::string ToAnsi(const QString& text);
QString FromUtf16(std::u16string_view text);
std::u16string_view Utf16Of(const QString& text);

// WM_GETTEXT's copy of a window's text into the caller's buffer.
LRESULT CopyTextOut(const QString& text, WPARAM bufferSize, LPARAM buffer);

}  // namespace qtwin
