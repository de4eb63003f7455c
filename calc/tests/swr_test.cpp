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

#include "calc/runtime_pow.h"
#include "tests/support/equality_attenuation.h"
#include "tests/support/expected_texts.h"

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kAlert = expected::kEquationAlert;

struct Row {
    std::string_view attenuation;
    std::string_view inputSwr;
    std::string_view result;  // never "Error!": no row raises the alert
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
    {"0", "1ex", "1.00"},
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
        EXPECT_EQ(outcome.m_strAlert.View(), "");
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

// Steps A across the pole k == rho for a few input SWRs, where results reach
// about 1.8e16, and checks every digit against the C library's own "%.2f" of
// the quotient formed as documented, with the program's power function. The sweep starts from 10 *
// log10(rho), not from a value fixed for one C library's pow.
void ExpectFullDigitsNearPole() {
    struct Swr {
        const char* text;
        double value;
    };
    // rho is exactly 0.5 for 3; for 2 and 1.5 it is not, and
    // 1 - 2 / (S + 1) would round it the other way.
    for (const Swr swr : {Swr{"3", 3.0}, Swr{"2", 2.0}, Swr{"1.5", 1.5}}) {
        SCOPED_TRACE(testing::Message() << "input SWR " << swr.text);
        const double rho = (swr.value - 1.0) / (swr.value + 1.0);
        double attenuation = 10.0 * std::log10(rho);
        for (int step = 0; step < 40; ++step) attenuation = std::nextafter(attenuation, 0.0);
        int largeResults = 0;
        for (int step = 0; step < 80; ++step, attenuation = std::nextafter(attenuation, -13.0)) {
            const std::string text = FormatUnderCLocale("%.17g", attenuation);  // round-trips
            SCOPED_TRACE(text);
            const SwrOutcome outcome = ComputeAntennaSwr(CString(text.c_str()), CString(swr.text));
            const double k = TenToThePower(attenuation * 0.1);
            if (k == rho) {
                EXPECT_EQ(outcome.m_strResult.View(), "Error!");
                continue;
            }
            const double antennaSwr = (k + rho) / (k - rho);
            if (std::fabs(antennaSwr) > 1e15) ++largeResults;
            EXPECT_EQ(outcome.m_strResult.View(), FormatUnderCLocale("%.2f", antennaSwr));
        }
        EXPECT_GT(largeResults, 10) << "the sweep no longer reaches the pole";
    }
}

// Input SWR 3 makes rho exactly 0.5; this platform's pow gives exactly 0.5
// for one attenuation next to -3.0103 dB, found at run time.
void ExpectErrorWhereKMeetsRho() {
    const std::string attenuation = equality::AttenuationTextForSwr3();
    ASSERT_FALSE(attenuation.empty()) << "no attenuation near -3.0103 dB gives k == 0.5 here";
    SCOPED_TRACE(attenuation);
    const SwrOutcome outcome = ComputeAntennaSwr(CString(attenuation.c_str()), CString("3"));
    EXPECT_EQ(outcome.m_strResult.View(), "Error!");
    EXPECT_EQ(outcome.m_strAlert.View(), kAlert);
}

struct PoleCase {
    std::string_view attenuation;
    std::string_view inputSwr;
    std::string_view result;
};

// Within a few units in the last place of the pole, where the last bit of k
// decides the text; written from exact arithmetic (make_pole_cases.py). The
// page's tests type the same cases into the page in each browser engine.
constexpr PoleCase kPoleCases[] = {
#include "calc/tests/pole_cases.inc"
};

void ExpectPoleCases() {
    int errors = 0;
    for (const PoleCase& row : kPoleCases) {
        SCOPED_TRACE(testing::Message() << "attenuation \"" << row.attenuation << "\", input SWR \""
                                        << row.inputSwr << "\"");
        const SwrOutcome outcome =
            ComputeAntennaSwr(CString(row.attenuation), CString(row.inputSwr));
        EXPECT_EQ(outcome.m_strResult.View(), row.result);
        const bool error = row.result == "Error!";
        EXPECT_EQ(outcome.m_strAlert.View(), error ? kAlert : "");
        errors += error;
    }
    EXPECT_GT(errors, 30) << "the table no longer meets the pole exactly";
}

TEST(ComputeAntennaSwr, ResultTexts) { ExpectAllRows(); }

TEST(ComputeAntennaSwr, EveryDigitAtThePole) { ExpectPoleCases(); }

TEST(ComputeAntennaSwr, FullDigitsNearThePole) { ExpectFullDigitsNearPole(); }

TEST(ComputeAntennaSwr, ErrorAndAlertWhereKMeetsRhoExactly) { ExpectErrorWhereKMeetsRho(); }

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

TEST_F(UnderGermanLocale, EveryDigitAtThePole) { ExpectPoleCases(); }

TEST_F(UnderGermanLocale, FullDigitsNearThePole) { ExpectFullDigitsNearPole(); }

TEST_F(UnderGermanLocale, ErrorAndAlertWhereKMeetsRhoExactly) { ExpectErrorWhereKMeetsRho(); }

}  // namespace
