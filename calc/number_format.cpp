#include "calc/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The exact hundredfold of |value|, rounded to the nearest integer with ties
// to even, for |value| < 2^53: the mantissa times 100 still fits 64 bits, so
// the rounding sees the exact binary value, as printf's does.
std::uint64_t RoundedHundredths(double magnitude) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;              // magnitude = mantissa / 2^shift, shift >= 0
    const std::uint64_t scaled = mantissa * 100;  // < 2^60
    if (shift == 0) return scaled;
    if (shift >= 64) return 0;  // below half of one hundredth
    std::uint64_t whole = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    return whole;
}

}  // namespace

std::string_view FormatTwoDecimals(double value, TwoDecimalsBuffer& buffer) {
    const double magnitude = std::fabs(value);
    if (magnitude < 0x1p53) {
        // The values the calculator shows: integer digits written by hand
        // are several times quicker than the general conversion below.
        std::uint64_t hundredths = RoundedHundredths(magnitude);
        char digits[24];
        char* first = digits + sizeof digits;
        for (int written = 0; written < 3 || hundredths != 0; ++written) {
            if (written == 2) *--first = '.';
            *--first = static_cast<char>('0' + hundredths % 10);
            hundredths /= 10;
        }
        if (std::signbit(value)) *--first = '-';
        const std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
        for (std::size_t i = 0; i < length; ++i) buffer[i] = first[i];
        return {buffer.data(), length};
    }
    // The buffer fits every finite double, so to_chars cannot run short.
    const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                       value, std::chars_format::fixed, 2);
    return {buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())};
}
