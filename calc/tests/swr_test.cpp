// ComputeAntennaSwr from the texts the user types to the text the result
// field shows, run once under the "C" locale and once under a locale whose
// decimal separator is a comma: the results must not change.
#include "calc/swr.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kAlert =
    "Internal Equation error, possibly due to incorrect data. Check your data and change if "
    "necessry.";

struct Row {
    std::string_view attenuation;
    std::string_view inputSwr;
    std::string_view result;  // "Error!" rows expect the alert as well
};

// clang-format off
constexpr Row kRows[] = {
    // Start-up values, and input SWR 1 under any accepted attenuation.
    {"0", "1", "1.00"},
    {"-7", "1", "1.00"},
    {"-13", "1", "1.00"},
    // Attenuation 0, or anything reading as 0, gives back the input SWR.
    {"0", "2", "2.00"},
    {"0", "10", "10.00"},
    {"", "2", "2.00"},
    {"abc", "2", "2.00"},
    // Typical measurements.
    {"-3", "2", "4.97"},
    {"-1", "3", "4.40"},
    {"-2", "1.5", "1.93"},
    {"-1.5", "2.5", "4.07"},
    {"-0.5", "1.2", "1.23"},
    {"-0.1", "9.9", "11.16"},
    // rho above k: the negative quotient is returned as it is.
    {"-3", "5", "-7.06"},
    {"-13", "10", "-1.13"},
    {"-13", "1.5", "-1.67"},
    {"-13", "2", "-1.35"},
    {"-1", "10", "-67.60"},
    {"-6", "2.2", "-5.06"},
    // Near the pole k == rho (S = 3, rho = 0.5): large results in full.
    {"-3", "3", "843.29"},
    // One step of A either side of the equality row below: k lands 2^-53
    // above 0.5 (quotient 1 / 2^-53 = 2^53) or 2^-54 below it
    // (quotient -1 / 2^-54 = -2^54), with k + rho rounding to 1 both times.
    {"-3.0102999566398112", "3", "9007199254740992.00"},
    {"-3.0102999566398121", "3", "-18014398509481984.00"},
    // k == rho exactly. Found once by stepping A with std::nextafter across
    // -10 * log10(0.5) and printing each candidate with "%.17g": this is the
    // only double there for which std::pow(10.0, A * 0.1) is exactly 0.5 with
    // glibc 2.36's pow (its FMA and its SSE2 variant agree). Another C
    // library's pow may not hit it; then these three rows need a new search.
    {"-3.0102999566398116", "3", "Error!"},
    // Bounds are accepted, anything past them is not.
    {"0", "10.000000000000002", "Wrong data!"},
    {"0", "10.01", "Wrong data!"},
    {"0", "0.99", "Wrong data!"},
    {"0", "0.99999999999999989", "Wrong data!"},
    {"-13.5", "2", "Wrong data!"},
    {"-13.000000000000002", "2", "Wrong data!"},
    {"0.5", "2", "Wrong data!"},
    {"-0", "2", "2.00"},
    // Input SWR that is empty or no number reads as 0, which is out of range.
    {"0", "", "Wrong data!"},
    {"0", "abc", "Wrong data!"},
    {"0", ".", "Wrong data!"},
    {"0", "-", "Wrong data!"},
    // Reading rule: "." is the only separator, and reading stops at the
    // first character that does not fit.
    {"0", "2,5", "2.00"},
    {"0", "2.5.3", "2.50"},
    {"0", "1e1", "10.00"},
    {"0", "0.1E+2", "10.00"},
    {"  -3dB", "2", "4.97"},
    {"-3", " \t\n\v\f\r2", "4.97"},
    {"0", "+2", "2.00"},
    {"0", "--2", "Wrong data!"},
    {"0", "- 2", "Wrong data!"},
    {"0", "2\0" "5"sv, "2.00"},
    {"0", "5.", "5.00"},
    {"0", ".5", "Wrong data!"},
    {"-.5", "2", "2.19"},
    {".", "2", "2.00"},
    // A trailing "e" or "e+" without digits is not part of the number.
    {"0", "2e", "2.00"},
    {"0", "2e+", "2.00"},
    {"-1e", "3", "4.40"},
    {"-1e-1", "2", "2.04"},
    // Hexadecimal, infinity and not-a-number words read as 0.
    {"0", "0x5", "Wrong data!"},
    {"0x5", "2", "2.00"},
    {"-0x1p1", "2", "2.00"},
    {"0", "inf", "Wrong data!"},
    {"0", "nan", "Wrong data!"},
    {"inf", "2", "2.00"},
    {"-infinity", "2", "2.00"},
    {"nan", "2", "2.00"},
    // Too large reads as infinity with its sign, too small as 0.
    {"0", "1e999", "Wrong data!"},
    {"-1e999", "2", "Wrong data!"},
    {"0", "-1e999", "Wrong data!"},
    {"-1e-999", "2", "2.00"},
    {"0", "2.0000000000000000000000000000000001", "2.00"},
};
// clang-format on

void ExpectAllRows() {
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << "attenuation \"" << row.attenuation << "\", input SWR \""
                                        << row.inputSwr << "\"");
        const SwrOutcome outcome =
            ComputeAntennaSwr(CString(row.attenuation), CString(row.inputSwr));
        EXPECT_EQ(outcome.m_strResult.View(), row.result);
        EXPECT_EQ(outcome.m_strAlert.View(), row.result == "Error!" ? kAlert : "");
    }
}

// printf of one double under the "C" locale, whatever the process locale is.
std::string FormatUnderCLocale(const char* format, double value) {
    locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    locale_t previous = uselocale(c);
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    uselocale(previous);
    freelocale(c);
    return text;
}

// Steps A across the pole for S = 3, where results reach about 1.8e16, and
// checks every digit against the C library's own "%.2f" of the quotient.
void ExpectFullDigitsNearPole() {
    double attenuation = -3.0102999566398116;
    for (int step = 0; step < 40; ++step) attenuation = std::nextafter(attenuation, 0.0);
    int largeResults = 0;
    for (int step = 0; step < 80; ++step, attenuation = std::nextafter(attenuation, -13.0)) {
        const std::string text = FormatUnderCLocale("%.17g", attenuation);  // round-trips
        SCOPED_TRACE(text);
        const SwrOutcome outcome = ComputeAntennaSwr(CString(text.c_str()), CString("3"));
        const double k = std::pow(10.0, attenuation * 0.1);
        if (k == 0.5) {
            EXPECT_EQ(outcome.m_strResult.View(), "Error!");
            continue;
        }
        const double antennaSwr = (k + 0.5) / (k - 0.5);
        if (std::fabs(antennaSwr) > 1e15) ++largeResults;
        EXPECT_EQ(outcome.m_strResult.View(), FormatUnderCLocale("%.2f", antennaSwr));
    }
    EXPECT_GT(largeResults, 10) << "the sweep no longer reaches the pole";
}

TEST(ComputeAntennaSwr, ResultTexts) { ExpectAllRows(); }

TEST(ComputeAntennaSwr, FullDigitsNearThePole) { ExpectFullDigitsNearPole(); }

// The same cases with the process running under a decimal-comma locale.
class UnderGermanLocale : public testing::Test {
  protected:
    void SetUp() override {
        m_previous = std::setlocale(LC_ALL, nullptr);
#ifdef __EMSCRIPTEN__
        // The WebAssembly C library takes any locale name but formats and
        // reads numbers the "C" way in all of them.
        GTEST_SKIP() << "no decimal-comma locale in the WebAssembly C library";
#endif
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            const char* required = std::getenv("TOBREL_REQUIRE_DE_LOCALE");
            if (required != nullptr && std::string_view(required) == "1") {
                FAIL() << "locale de_DE.UTF-8 is not installed (TOBREL_REQUIRE_DE_LOCALE=1)";
            }
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
        }
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

  private:
    std::string m_previous;
};

TEST_F(UnderGermanLocale, ResultTexts) { ExpectAllRows(); }

TEST_F(UnderGermanLocale, FullDigitsNearThePole) { ExpectFullDigitsNearPole(); }

}  // namespace
