// Puts the x87 floating-point unit at double precision before anything else runs.
//
// On 32-bit x86 the compiler does double arithmetic on the x87 unit, and the
// start-up code leaves it at 64-bit (extended) significand precision. Then a
// value such as 10^(A * 0.1) can carry extra bits in a register, and the exact
// comparison k == rho in the SWR computation would see a number that no double
// holds. At 53-bit precision every operation rounds to double, as the
// arithmetic assumes. This runs as the very first static initialiser (highest
// user priority), so even the application object's construction sees it.
#include <float.h>

namespace {

[[gnu::constructor(101)]] void SetDoublePrecision() { _controlfp(_PC_53, _MCW_PC); }

}  // namespace
