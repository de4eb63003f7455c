// ComputeAntennaSwr on any two texts: it must not crash, trip a sanitizer
// or divide by zero, and must return one of its three result forms. The first
// byte gives the length of the attenuation text; the rest is the input SWR.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "calc/number_reader.h"
#include "calc/swr.h"
#include "tests/support/expected_texts.h"

namespace {

constexpr std::string_view kAlert = expected::kEquationAlert;

[[noreturn]] void Fail(const char* what, const SwrOutcome& outcome) {
    std::fprintf(stderr, "%s: result \"%s\", alert \"%s\"\n", what, outcome.m_strResult.GetString(),
                 outcome.m_strAlert.GetString());
    std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -?[0-9]+\.[0-9][0-9]
bool IsTwoDecimalNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.size() < 4 || text[text.size() - 3] != '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != text.size() - 3 && !IsDigit(text[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = data[0] < rest.size() ? data[0] : rest.size();
    const CString attenuation(rest.substr(0, split));
    const CString inputSwr(rest.substr(split));

    const SwrOutcome outcome = ComputeAntennaSwr(attenuation, inputSwr);
    const std::string_view result = outcome.m_strResult.View();
    if (result == "Error!") {
        if (outcome.m_strAlert.View() != kAlert) Fail("Error! without its alert", outcome);
        return 0;
    }
    if (!outcome.m_strAlert.IsEmpty()) Fail("alert without Error!", outcome);
    if (result == "Wrong data!") return 0;
    if (!IsTwoDecimalNumber(result)) Fail("malformed result", outcome);
    // k > 0 and 0 <= rho < 1, so (k + rho) / (k - rho) is at least 1 or at most -1.
    const double antennaSwr = ReadNumber(result);
    if (!(antennaSwr >= 1.0 || antennaSwr <= -1.0)) Fail("result between -1 and 1", outcome);
    return 0;
}
