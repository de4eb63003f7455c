#include "tests/support/equality_attenuation.h"

#include <cmath>
#include <cstdio>

#include "calc/runtime_pow.h"

namespace equality {

std::optional<double> FindAttenuation(double rho) {
    // The power function the program calls (on Windows msvcrt.dll's pow, not
    // the toolchain's). The volatile keeps the compiler from folding
    // anything with its own correctly rounded arithmetic.
    volatile double target = rho;
    const double centre = 10.0 * std::log10(target);
    double below = centre, above = centre;
    for (int step = 0; step < 4096; ++step) {
        for (double a : {above, below}) {
            if (TenToThePower(a * 0.1) == target) return a;
        }
        below = std::nextafter(below, -20.0);
        above = std::nextafter(above, 20.0);
    }
    return std::nullopt;
}

std::string ExactText(double value) {
    // Seventeen significant digits read back as the same double. Not
    // to_chars: the WebAssembly build's C++ library has no floating-point
    // form of it. The point is "." under any locale.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.17g", value);
    std::string exact(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    for (char& c : exact)
        if (c == ',') c = '.';
    return exact;
}

std::string AttenuationTextForSwr3() {
    const std::optional<double> attenuation = FindAttenuation(0.5);
    return attenuation ? ExactText(*attenuation) : std::string();
}

}  // namespace equality
