// 10 to a power, for k = 10^(A * 0.1) in the SWR computation.
//
// Near the pole k == rho the result depends on the last bit of k, so each
// build takes its power function on purpose rather than whichever pow the
// toolchain would link: on Windows that is msvcrt.dll's pow, the runtime's;
// the Linux build and the page share one of our own (decimal_power.h), so
// that they agree to the bit.
#pragma once

double TenToThePower(double exponent);
