// Texts that the program shows and that several test suites check, written
// once here and never taken from the program's own sources.
#pragma once

namespace expected {

// The alert of the exact-equality case, typo included, as the user sees it.
inline constexpr char kEquationAlert[] =
    "Internal Equation error, possibly due to incorrect data. Check your data and change if "
    "necessry.";

}  // namespace expected
