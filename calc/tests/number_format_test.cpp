// FormatTwoDecimals against the C library's "%.2f" (under the "C" locale):
// ties, the largest magnitudes the buffer must hold, and tiny values.
#include "calc/number_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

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
    };
    for (double value : kValues) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.2f", value);
        TwoDecimalsBuffer buffer;
        EXPECT_EQ(FormatTwoDecimals(value, buffer), expected);
    }
}

}  // namespace
