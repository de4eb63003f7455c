#include "calc/number_format.h"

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

// Writes the digits of `number` backwards so that they end just before
// `last`, at least `minimum` of them (zero-padded); returns the first.
char* WriteDigitsBackwards(std::uint64_t number, char* last, int minimum) {
    for (int written = 0; written < minimum || number != 0; ++written) {
        *--last = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    return last;
}

// The digits of an integer mantissa * 2^shift of any size a double can
// hold (below 2^1024), exactly: the bits go into 32-bit limbs, which are
// divided down by 10^9, nine digits at a time.
char* WriteShiftedIntegerBackwards(std::uint64_t mantissa, int shift, char* last) {
    constexpr int kLimbCount = 1024 / 32;
    std::uint32_t limbs[kLimbCount] = {};
    for (int bit = 0; bit < 64; ++bit) {
        if (((mantissa >> bit) & 1) == 0) continue;
        const int position = shift + bit;
        limbs[position / 32] |= std::uint32_t{1} << (position % 32);
    }
    int used = kLimbCount;
    while (used > 0 && limbs[used - 1] == 0) --used;
    constexpr std::uint32_t kBillion = 1000000000;
    do {
        std::uint64_t remainder = 0;
        for (int i = used - 1; i >= 0; --i) {
            const std::uint64_t current = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(current / kBillion);
            remainder = current % kBillion;
        }
        while (used > 0 && limbs[used - 1] == 0) --used;
        last = WriteDigitsBackwards(remainder, last, used > 0 ? 9 : 1);
    } while (used > 0);
    return last;
}

// The integer digits of a magnitude of 2^53 or more, which is always a
// whole number. The calculator's own results stay below 2^59 (k and rho
// are at least 0.05, so a non-zero k - rho is at least 2^-57 and the
// quotient at most about 2^58): those take the 64-bit step; larger values
// take the exact wide one.
char* WriteLargeIntegerBackwards(double magnitude, char* last) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // exponent >= 54
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;  // magnitude = mantissa * 2^shift, shift >= 1
    if (shift <= 11) return WriteDigitsBackwards(mantissa << shift, last, 1);  // below 2^64
    return WriteShiftedIntegerBackwards(mantissa, shift, last);
}

std::string_view CopyOut(const char* first, const char* last, TwoDecimalsBuffer& buffer) {
    const auto length = static_cast<std::size_t>(last - first);
    for (std::size_t i = 0; i < length; ++i) buffer[i] = first[i];
    return {buffer.data(), length};
}

}  // namespace

std::string_view FormatTwoDecimals(double value, TwoDecimalsBuffer& buffer) {
    const double magnitude = std::fabs(value);
    char text[sizeof(TwoDecimalsBuffer)];
    char* const last = text + sizeof text;
    char* first = last;
    if (std::isnan(value)) {
        first = last - 3;
        first[0] = 'n', first[1] = 'a', first[2] = 'n';
    } else if (std::isinf(value)) {
        first = last - 3;
        first[0] = 'i', first[1] = 'n', first[2] = 'f';
    } else if (magnitude < 0x1p53) {
        // The values the calculator shows: the hundredths, rounded once.
        const std::uint64_t hundredths = RoundedHundredths(magnitude);
        first = WriteDigitsBackwards(hundredths % 100, first, 2);
        *--first = '.';
        first = WriteDigitsBackwards(hundredths / 100, first, 1);
    } else {
        *--first = '0';
        *--first = '0';
        *--first = '.';
        first = WriteLargeIntegerBackwards(magnitude, first);
    }
    if (std::signbit(value)) *--first = '-';
    return CopyOut(first, last, buffer);
}
