// The system's best fit when Unicode text is converted to the ANSI code page
// (Windows-1252): a character without a byte of its own takes the byte of a
// look-alike, as Windows converts it, instead of '?'. A typographic minus
// (U+2212) or a full-width minus becomes '-', full-width digits and
// sub- or superscript digits become digits, the typographic spaces a space,
// and letters with marks the code page lacks their bare letter.
//
// No toolkit: the ANSI conversion (ansi.h) of every provider uses it.
#pragma once

namespace emulation {

// The Windows-1252 byte that best fits `c`, a character that has no byte of
// its own; -1 when the system has none for it either (it becomes '?').
int BestFitByte(char32_t c);

}  // namespace emulation
