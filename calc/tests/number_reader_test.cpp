// The reading rule where ComputeAntennaSwr cannot show it: how much of a text
// the number takes, the limits of double, and very long texts.
#include "calc/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct ScanRow {
    std::string_view text;
    std::size_t taken;
};

TEST(ScanNumber, TakesOnlyTheNumber) {
    // clang-format off
    constexpr ScanRow kRows[] = {
        {"", 0},    {"   ", 0},   {"-", 0},   {".", 0},      {"+.e1", 0},
        {"abc", 0}, {"inf", 0},   {"5", 1},   {"  -3dB", 4}, {"5.", 2},
        {".5", 2},  {"1e", 1},    {"1e+", 1}, {"1e+5x", 4},  {"1E-07", 5},
        {"2,5", 1}, {"2.5.3", 3}, {"0x5", 1}, {"1e1e1", 3},  {"\v\f+7", 4},
        // An exponent needs its digits; one sign, and nothing between it and the digits.
        {"1ex", 1}, {"1e-x", 1},  {"--5", 0}, {"+-5", 0},    {"- 5", 0},
        // Only the six blanks of the "C" locale lead a number.
        {"\x1c" "5", 0}, {"\xa0" "5", 0}, {"\0" "5"sv, 0},
    };
    // clang-format on
    for (const ScanRow& row : kRows) {
        EXPECT_EQ(ScanNumber(row.text), row.taken) << '"' << row.text << '"';
    }
}

struct ValueRow {
    std::string_view text;
    double value;
};

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReadNumber, EdgesOfDouble) {
    const ValueRow kRows[] = {
        {"1.7976931348623157e308", kMax},
        {"1.7976931348623158e308", kMax},  // rounds down to the largest double
        {"1.7976931348623159e308", kInf},
        {"-1.7976931348623159e308", -kInf},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {std::string_view("99999999999999999999999999999999999999999999999999999999999999999999"
                          "99999999999999999999999999999999999999999999999999999999999999999999"
                          "99999999999999999999999999999999999999999999999999999999999999999999"
                          "99999999999999999999999999999999999999999999999999999999999999999999"
                          "99999999999999999999999999999999999999999999999999999999999999999999"),
         kInf},
        {"1e99999999999999999999999", kInf},
        {"0.00000000000000000000000000000000001e400", kInf},
        {"4e-324", kSmallest},  // subnormal, not an underflow
        {"2.4703282292062328e-324", kSmallest},
        {"2.4703282292062327e-324", 0.0},
        {"1e-999", 0.0},
        {"1e-99999999999999999999999", 0.0},
        {"100000000000000000000000000000000000000e-400", 0.0},
        {"0e99999999999999999999999", 0.0},
        // 2^64 + 1: an exponent that wrapped around would read as 1.
        {"1e18446744073709551617", kInf},
        {"1e-18446744073709551617", 0.0},
    };
    for (const ValueRow& row : kRows) {
        EXPECT_EQ(ReadNumber(row.text), row.value) << row.text;
    }
}

// Short numbers take a quick exact path (at most 15 digits, a power of ten up
// to 10^22); both sides of each of its limits must read alike.
TEST(ReadNumber, EitherSideOfTheQuickPath) {
    const char* const kTexts[] = {
        "123456789012345",
        "1234567890123456",
        // 16 and 17 significant digits whose integer is not a double: rounding
        // it first and then dividing by the power of ten is one ulp off.
        "9.193883021837429",
        "1.8915260960214441",
        "0.000123456789012345",
        "1.23456789012345e22",
        "1.23456789012345e23",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "9007199254740993",
        "0.1",
        "0.3",
        "-843.2857",
        "3.0102999566398116",
        "00000000000000000000001.5",
        "1.50000000000000000000",
        "0.0000000000000000000000001",
    };
    for (const char* text : kTexts) {
        EXPECT_EQ(ReadNumber(text), std::strtod(text, nullptr)) << text;
    }
}

TEST(ReadNumber, SignOfZeroFollowsTheText) {
    EXPECT_FALSE(std::signbit(ReadNumber("1e-999")));
    EXPECT_TRUE(std::signbit(ReadNumber("-1e-999")));
    EXPECT_TRUE(std::signbit(ReadNumber("-0")));
    EXPECT_FALSE(std::signbit(ReadNumber("-abc")));  // no number at all
}

// A megabyte of digits must still round correctly: the deciding digit can be
// the very last one.
TEST(ReadNumber, MegabyteTexts) {
    const std::string zeros(1 << 20, '0');
    struct LongRow {
        std::string text;
        double value;
    };
    const LongRow kRows[] = {
        {"2." + zeros, 2.0},
        {"-" + zeros + "3", -3.0},
        {"0." + zeros + "1e1048577", 1.0},
        {"1" + zeros + "e-1048576", 1.0},
        {std::string(1 << 20, ' ') + "5", 5.0},
        // 2^53 + 1 lies halfway between two doubles: the far digit decides.
        {"9007199254740993." + zeros, 9007199254740992.0},
        {"9007199254740993" + zeros + "1e-1048577", 9007199254740994.0},
        {"9007199254740993." + zeros + "1", 9007199254740994.0},
        {std::string(1 << 20, '9'), kInf},
    };
    for (const LongRow& row : kRows) {
        SCOPED_TRACE(row.text.substr(0, 24) + "... (" + std::to_string(row.text.size()) +
                     " chars)");
        EXPECT_EQ(ReadNumber(row.text), row.value);
        EXPECT_EQ(ScanNumber(row.text), row.text.size());
    }
}

}  // namespace
