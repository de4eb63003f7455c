// ReadNumber and ScanNumber against the C library's strtod under the "C"
// locale, on any bytes. strtod also reads hexadecimal forms and the words
// for infinity and not-a-number, which the reader must not: for those the
// expected outcome is worked out here from what strtod took. The reader
// itself runs under a decimal-comma locale when one is installed.
#include <locale.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/number_reader.h"

namespace {

locale_t g_cLocale;

[[noreturn]] void Fail(const char* what, std::string_view text, double got, double expected) {
    std::fprintf(stderr, "%s: text of %zu bytes, got %a, expected %a\n", what, text.size(), got,
                 expected);
    std::abort();
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (g_cLocale == locale_t{}) std::abort();
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // stays "C" when not installed
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ReadNumber(text);
    const std::size_t taken = ScanNumber(text);

    // strtod stops at an embedded NUL; so does the reader, as NUL fits no number.
    const std::string copy(text);
    char* end = nullptr;
    const double oracle = strtod_l(copy.c_str(), &end, g_cLocale);
    const std::size_t oracleTaken = static_cast<std::size_t>(end - copy.c_str());

    // Where strtod's number starts after white space and sign.
    std::size_t body = 0;
    while (body < oracleTaken && IsSpace(copy[body])) ++body;
    const bool negative = body < oracleTaken && copy[body] == '-';
    if (body < oracleTaken && (copy[body] == '+' || copy[body] == '-')) ++body;
    const std::string_view read(copy.data() + body, oracleTaken - body);

    if (!read.empty() && std::strchr("iInN", read.front()) != nullptr) {
        // A word for infinity or not-a-number: not a number, reads as 0.
        if (taken != 0) Fail("word taken as number", text, static_cast<double>(taken), 0);
        if (!SameDouble(value, 0.0)) Fail("word read as non-zero", text, value, 0.0);
        return 0;
    }
    if (const std::size_t x = read.find_first_of("xX"); x != std::string_view::npos) {
        // A hexadecimal form: only its leading "0" is a number.
        if (x != 1 || read.front() != '0') Fail("unexpected strtod form", text, oracle, 0);
        if (taken != body + 1) Fail("hex prefix length", text, static_cast<double>(taken), 0);
        const double zero = negative ? -0.0 : 0.0;
        if (!SameDouble(value, zero)) Fail("hex read as non-zero", text, value, zero);
        return 0;
    }
    if (taken != oracleTaken) {
        Fail("prefix length", text, static_cast<double>(taken), static_cast<double>(oracleTaken));
    }
    if (!SameDouble(value, oracle)) Fail("value", text, value, oracle);
    return 0;
}
