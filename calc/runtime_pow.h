// The power function of the system's C runtime, which the SWR computation
// uses for k = 10^(A * 0.1).
//
// Near the pole k == rho the result depends on the last bit of k, so the
// program computes with the runtime's own pow rather than whichever one the
// toolchain would link: on Windows that is msvcrt.dll's, on Linux the C
// library's.
#pragma once

double RuntimePow(double base, double exponent);
