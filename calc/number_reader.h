// Reads a decimal number from the start of a text, the way the input fields
// are read: leading white space, an optional sign, digits with at most one
// ".", an optional exponent. Whatever follows is ignored; a text that does
// not start like that reads as 0. The decimal separator is always ".", under
// any locale. Hexadecimal forms and the words for infinity and not-a-number
// are not numbers here. A magnitude too large for a double reads as infinity
// with its sign, one too small as zero. Linear in the length of the number,
// no allocation, no locale, no errno.
#pragma once

#include <cstddef>
#include <string_view>

// How many leading characters of `text` the number takes, white space
// included; 0 when the text does not start with a number.
std::size_t ScanNumber(std::string_view text);

// The value of the number at the start of `text`, or 0 if there is none.
double ReadNumber(std::string_view text);
