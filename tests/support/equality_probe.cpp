// Prints an attenuation text for which this runtime's pow makes k == rho.
//
// With input SWR 3, rho = (3 - 1) / (3 + 1) is exactly 0.5, so the alert comes
// when 10^(A * 0.1) is exactly 0.5, near A = -3.0103. Whether and where that
// happens depends on the runtime's pow to the last bit, so the value is found
// here, by the search the unit tests use, with the program's pow (on Windows
// also with its start-up unit). It asks pow alone, not the program's
// arithmetic, so a check of the alert with this text still sees a fault
// there. Exits 1 if no attenuation meets it.
#include <cstdio>
#include <string>

#include "tests/support/equality_attenuation.h"

int main() {
    const std::string text = equality::AttenuationTextForSwr3();
    if (text.empty()) {
        std::fprintf(stderr, "no attenuation near -3.0103 dB meets k == 0.5\n");
        return 1;
    }
    std::printf("%s\n", text.c_str());
    return 0;
}
