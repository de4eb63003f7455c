#include "calc/number_reader.h"

#include <fast_float/fast_float.h>

#include <cstdint>
#include <limits>
#include <system_error>

namespace {

// The parts of a number found at the start of a text.
struct NumberParts {
    bool found = false;
    bool negative = false;
    std::size_t bodyBegin = 0;  // first digit or ".", after the sign
    std::size_t end = 0;        // one past the last character taken
    // Decimal position of the leading significant digit, counted like an
    // exponent: 1 for "5", 2 for "50", 0 for ".5", -1 for ".05", shifted by
    // the exponent. It only has to tell "far too big" from "far too small"
    // when the converter gives up, so it saturates.
    std::int64_t magnitude = 0;
    // The significant digits as an integer, while there are at most 19 of
    // them, and the power of ten that scales it to the value.
    std::uint64_t digits = 0;
    int digitCount = 0;  // saturates at 20, meaning "too many for `digits`"
    std::int64_t scale = 0;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Saturating add, so a million digits or a 30-digit exponent cannot wrap.
std::int64_t AddClamped(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 60;
    const std::int64_t sum = a + b;  // both operands stay within +-2^60
    return sum > kLimit ? kLimit : (sum < -kLimit ? -kLimit : sum);
}

NumberParts Scan(std::string_view text) {
    NumberParts parts;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsSpace(text[i])) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        parts.negative = text[i] == '-';
        ++i;
    }
    parts.bodyBegin = i;

    bool anyDigit = false;
    bool seenNonZero = false;
    std::int64_t fractionDigitsKept = 0;
    auto keep = [&parts](char c) {
        if (parts.digitCount < 19) {
            parts.digits = parts.digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++parts.digitCount;
            return true;
        }
        parts.digitCount = 20;
        return false;
    };
    std::int64_t integerDigits = 0;  // digits before the point, leading zeros left out
    std::int64_t fractionZeros = 0;  // zeros after the point before the first other digit
    while (i < n && IsDigit(text[i])) {
        anyDigit = true;
        seenNonZero = seenNonZero || text[i] != '0';
        if (seenNonZero) {
            integerDigits = AddClamped(integerDigits, 1);
            keep(text[i]);
        }
        ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            anyDigit = true;
            if (!seenNonZero) {
                if (text[i] == '0') {
                    fractionZeros = AddClamped(fractionZeros, 1);
                } else {
                    seenNonZero = true;
                }
            }
            if (seenNonZero && keep(text[i])) ++fractionDigitsKept;
            if (!seenNonZero) ++fractionDigitsKept;
            ++i;
        }
    }
    if (!anyDigit) return NumberParts{};

    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j) {
                if (exponent < (std::int64_t{1} << 50)) exponent = exponent * 10 + (text[j] - '0');
            }
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }

    parts.found = true;
    parts.end = i;
    parts.magnitude = AddClamped(integerDigits > 0 ? integerDigits : -fractionZeros, exponent);
    parts.scale = AddClamped(exponent, -fractionDigitsKept);
    return parts;
}

// Exact powers of ten: every one up to 10^22 is a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The quick exact case: at most 15 significant digits, so the integer is a
// double, scaled by an exact power of ten. One multiplication or division
// of two exact doubles is correctly rounded, which is what the general
// conversion would give too.
bool ReadShortNumber(const NumberParts& parts, double& value) {
    if (parts.digits == 0 && parts.digitCount <= 19) {
        value = 0.0;
        return true;
    }
    if (parts.digitCount > 15 || parts.scale < -22 || parts.scale > 22) return false;
    const double integer = static_cast<double>(parts.digits);
    value = parts.scale >= 0 ? integer * kPowersOfTen[parts.scale]
                             : integer / kPowersOfTen[-parts.scale];
    return true;
}

}  // namespace

std::size_t ScanNumber(std::string_view text) { return Scan(text).end; }

double ReadNumber(std::string_view text) {
    const NumberParts parts = Scan(text);
    if (!parts.found) return 0.0;

    double value = 0.0;
    if (ReadShortNumber(parts, value)) return parts.negative ? -value : value;
    // The body has no sign and is known to be plain decimal, so the
    // correctly rounded conversion reads exactly it: no hexadecimal, no
    // "inf", no locale. Past the range it gives infinity or zero itself;
    // should it ever report the range instead, the size says which way.
    const char* first = text.data() + parts.bodyBegin;
    const char* last = text.data() + parts.end;
    const fast_float::from_chars_result read =
        fast_float::from_chars(first, last, value, fast_float::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        value = parts.magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return parts.negative ? -value : value;
}
