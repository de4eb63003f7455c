#include "calc/runtime_pow.h"

#ifdef _WIN32

// mingw-w64 resolves a plain call of pow to its own implementation from
// libmingwex, a few units in the last place away from msvcrt.dll's for about
// a third of the attenuations. Calling through msvcrt.dll's import slot
// makes the executable import pow from msvcrt.dll instead.
extern "C" double(__cdecl* const msvcrtPowImport)(double, double) __asm__("__imp__pow");

double TenToThePower(double exponent) { return msvcrtPowImport(10.0, exponent); }

#else

#include "calc/decimal_power.h"

double TenToThePower(double exponent) { return DecimalPower(exponent); }

#endif
