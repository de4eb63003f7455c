// The attenuation at which 10^(A * 0.1) meets rho exactly.
//
// Whether and where that happens depends on the C library's pow to the last
// bit, so the tests never fix a value: they step through the doubles next to
// 10 * log10(rho) and ask the runtime's pow, the one the program calls. The
// search uses pow alone, not the rest of the program's arithmetic, so a fault
// there cannot move the answer along with it.
#pragma once

#include <optional>
#include <string>

namespace equality {

// The attenuation A nearest to 10 * log10(rho) for which 10^(A * 0.1) is
// exactly rho with the runtime's pow, or nothing if none of the few thousand
// doubles either side hits.
std::optional<double> FindAttenuation(double rho);

// A decimal text that reads back as exactly `value`: the shortest one, with
// "." as the separator under any locale.
std::string ExactText(double value);

// The attenuation text that, with input SWR 3 (rho = 0.5), must raise the
// alert; empty if this platform's pow never gives exactly 0.5 there.
std::string AttenuationTextForSwr3();

}  // namespace equality
