// 10 to a power against the exact power rounded to the nearest double
// (decimal_power_cases.inc, from make_pole_cases.py), and at the edges.
#include "calc/decimal_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct PowerCase {
    double exponent;
    double power;
};

constexpr PowerCase kPowerCases[] = {
#include "calc/tests/decimal_power_cases.inc"
};

TEST(DecimalPower, RoundsTheExactPowerToTheNearestDouble) {
    for (const PowerCase& c : kPowerCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << "10^" << c.exponent);
        EXPECT_EQ(DecimalPower(c.exponent), c.power);
    }
}

TEST(DecimalPower, Edges) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(DecimalPower(0.0), 1.0);
    EXPECT_EQ(DecimalPower(-0.0), 1.0);
    EXPECT_EQ(DecimalPower(308.0), 1e308);
    EXPECT_EQ(DecimalPower(309.0), kInf);
    EXPECT_EQ(DecimalPower(kInf), kInf);
    EXPECT_EQ(DecimalPower(-kInf), 0.0);
    EXPECT_EQ(DecimalPower(-400.0), 0.0);
    EXPECT_TRUE(std::isnan(DecimalPower(std::numeric_limits<double>::quiet_NaN())));
    // The normal range ends near 10^-307.65; 10^-300 is still rounded once.
    EXPECT_EQ(DecimalPower(-300.0), 1e-300);
}

}  // namespace
