// 10 to a power, in plain double arithmetic of our own, so that the Linux
// build and the page compute k = 10^(A * 0.1) to the same bit on any
// machine: the C libraries' pow differ in the last bit here and there (the
// WebAssembly one with the size-optimised link is an older algorithm, and
// glibc's picks an FMA path by processor), and near the pole k == rho the
// last bit decides between "Error!" and a 17-digit number.
//
// The result is the exact power rounded to the nearest double (ties to
// even) unless it lies within about 2^-100 of a half-way point between two
// doubles; results below the normal range are rounded twice.
#pragma once

double DecimalPower(double exponent);
