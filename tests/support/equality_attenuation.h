// The attenuation at which 10^(A * 0.1) meets rho exactly.
//
// Whether and where that happens depends on the power function to the last
// bit, so the tests never fix a value: they step through the doubles next to
// 10 * log10(rho) and ask the power function the program calls. The
// search uses it alone, not the rest of the program's arithmetic, so a fault
// there cannot move the answer along with it.
#pragma once

#include <optional>
#include <string>

namespace equality {

// The attenuation A nearest to 10 * log10(rho) for which 10^(A * 0.1) is
// exactly rho with the program's power function, or nothing if none of the few thousand
// doubles either side hits.
std::optional<double> FindAttenuation(double rho);

// A decimal text that reads back as exactly `value`: the shortest one, with
// "." as the separator under any locale.
std::string ExactText(double value);

// The attenuation text that, with input SWR 3 (rho = 0.5), must raise the
// alert; empty if this build's power function never gives exactly 0.5 there.
std::string AttenuationTextForSwr3();

}  // namespace equality
