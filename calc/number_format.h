// Writes a double as fixed-point text with exactly two decimals: a leading
// "-" when negative, every integer digit, no exponent, no grouping, "." as
// the separator under any locale. Rounds the exact binary value to the
// nearest, ties to even, as the C library's "%.2f" does. The text goes into
// a caller's buffer, so nothing is allocated.
#pragma once

#include <array>
#include <string_view>

// Room for the longest finite double: sign, 309 integer digits, ".", two decimals.
using TwoDecimalsBuffer = std::array<char, 1 + 309 + 1 + 2>;

// Formats `value` into `buffer` and returns the text; a non-finite value
// gives "inf" or "nan", with "-" when its sign bit is set, as printf does.
std::string_view FormatTwoDecimals(double value, TwoDecimalsBuffer& buffer);
