// Text across the seam: single bytes in the ANSI code page (Windows-1252) on
// the program's side, UTF-16 on the toolkit's.
//
// The five bytes that Windows-1252 leaves undefined map to the C1 controls of
// the same value, as the system's converter does, so every byte survives a
// round trip. A character with no Windows-1252 byte takes the system's best
// fit (best_fit.h), or else becomes one '?'; a surrogate pair is one
// character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace emulation {

std::u16string FromAnsi(std::string_view text);
std::string ToAnsi(std::u16string_view text);

// Positions in the ANSI text and in the UTF-16 text differ once a character
// outside the Basic Multilingual Plane (two UTF-16 units, one byte) appears.
std::size_t AnsiToUtf16Index(std::u16string_view text, std::size_t ansiIndex);
std::size_t Utf16ToAnsiIndex(std::u16string_view text, std::size_t utf16Index);

// The UTF-16 index in `text`, whose lines end in LF alone, of position
// `index` in its ANSI form with CR LF line ends, as a multi-line edit counts
// positions. A position between the CR and the LF falls before the LF.
std::size_t CrLfAnsiToUtf16Index(std::u16string_view text, std::size_t index);

// The lower case of a character as the code page knows it (ASCII, Latin-1 and
// the Windows-1252 letters above 0x80); other characters are left as they are.
char16_t AnsiLower(char16_t c);

// Copies `text` out as WM_GETTEXT and GetWindowTextA do: at most size - 1
// bytes and a terminating zero. The number of bytes copied, without the zero.
std::size_t CopyTextOut(std::string_view text, char* buffer, std::size_t size);

}  // namespace emulation
