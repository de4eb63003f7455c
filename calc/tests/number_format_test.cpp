// FormatTwoDecimals against the C library's "%.2f" (under the "C" locale):
// ties, the largest magnitudes the buffer must hold, and tiny values.
#include "calc/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

namespace {

TEST(FormatTwoDecimals, MatchesPrintf) {
    constexpr double kValues[] = {
        0.0,
        -0.0,
        1.0,
        -7.0625,
        843.2857,
        0.125,  // 0.125 and 0.375 are exact ties: to even
        0.375,
        2.675,
        1.005,  // just below their ties in binary
        -0.001,
        0.004999,
        9007199254740992.0,
        -18014398509481984.0,
        1e300,
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(),
        0x1.fffffffffffffp63,  // the largest below 2^64, then the wide path
        0x1p64,
        0x1.0000000000001p64,
        -0x1.fffffffffffffp1023,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : kValues) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.2f", value);
        TwoDecimalsBuffer buffer;
        EXPECT_EQ(FormatTwoDecimals(value, buffer), expected);
    }
}

// Both the quick path below 2^53 and the general one, on values of every
// size, on exact ties of hundredths and on their binary neighbours.
TEST(FormatTwoDecimals, MatchesPrintfAcrossMagnitudes) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 60);
    for (int i = 0; i < 200000; ++i) {
        double value = std::ldexp(unit(random), exponent(random));
        if (i % 4 == 1) value = std::round(value * 8) / 8;  // ties such as x.125, x.375
        if (i % 4 == 2) value = std::nextafter(std::round(value * 8) / 8, 0.0);
        if (i % 2 == 1) value = -value;
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.2f", value);
        TwoDecimalsBuffer buffer;
        ASSERT_EQ(FormatTwoDecimals(value, buffer), expected) << "%a: " << std::hexfloat << value;
    }
}

// Whole numbers of every size from 2^53 to the largest double, written
// exactly: every bit of the mantissa shows in the digits.
TEST(FormatTwoDecimals, MatchesPrintfOnLargeIntegers) {
    std::mt19937_64 random(53);
    std::uniform_int_distribution<std::uint64_t> mantissa(std::uint64_t{1} << 52,
                                                          (std::uint64_t{1} << 53) - 1);
    for (int exponent = 0; exponent <= 1023 - 52; ++exponent) {
        for (int i = 0; i < 20; ++i) {
            double value = std::ldexp(static_cast<double>(mantissa(random)), exponent);
            if (i == 0) value = std::ldexp(1.0, exponent + 52);
            if (i % 2 == 1) value = -value;
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.2f", value);
            TwoDecimalsBuffer buffer;
            ASSERT_EQ(FormatTwoDecimals(value, buffer), expected) << std::hexfloat << value;
        }
    }
}

}  // namespace
