// Text across the seam: single-byte Windows-1252 on the program's side,
// QString (UTF-16) on Qt's.
//
// The five bytes that Windows-1252 leaves undefined map to the C1 controls of
// the same value, as the system's converter does, so every byte survives a
// round trip. A character with no Windows-1252 byte becomes '?'.
#pragma once

#include <QList>
#include <QString>
#include <string>
#include <string_view>

namespace qtwin {

QString FromAnsi(std::string_view text);
QString FromAnsi(const char* text);  // null reads as empty
std::string ToAnsi(const QString& text);
QString FromUtf16(const std::u16string& text);

// Positions in the ANSI text and in the QString differ once a character
// outside the Basic Multilingual Plane (two UTF-16 units, one '?') appears.
int AnsiToQtIndex(const QString& text, int ansiIndex);
int QtToAnsiIndex(const QString& text, int qtIndex);

}  // namespace qtwin
