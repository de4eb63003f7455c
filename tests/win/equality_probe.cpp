// Finds an attenuation text for which the program's own arithmetic meets k == rho.
//
// With input SWR 3, rho = (3 - 1) / (3 + 1) is exactly 0.5, so the alert comes
// when 10^(A * 0.1) is exactly 0.5, near A = -3.0103. Whether and where that
// happens depends on the runtime's pow to the last bit, so instead of fixing a
// value we step through neighbouring doubles of that A with the same code and
// start-up unit as Tobrel.EXE and print the first text that gives "Error!".
// Exits 1 if none is found.
#include <cmath>
#include <cstdio>

#include "calc/swr.h"

int main() {
    const double centre = 10.0 * std::log10(0.5);
    double below = centre, above = centre;
    for (int step = 0; step < 4096; ++step) {
        for (double a : {below, above}) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", a);
            const SwrOutcome outcome = ComputeAntennaSwr(CString(text), CString("3"));
            if (outcome.m_strResult == "Error!") {
                std::printf("%s\n", text);
                return 0;
            }
        }
        below = std::nextafter(below, -20.0);
        above = std::nextafter(above, 20.0);
    }
    std::fprintf(stderr, "no attenuation near %.17g meets k == rho\n", centre);
    return 1;
}
