#include "calc/decimal_power.h"

#include <cfloat>
#include <cmath>
#include <limits>

// Every operation below must be one IEEE double operation, rounded once:
// no wider intermediates and no fused multiply-adds (CMakeLists.txt turns
// contraction off for this file).
#if FLT_EVAL_METHOD != 0
#error "double arithmetic here must not be carried in wider registers"
#endif

namespace {

// A value carried as an unevaluated sum hi + lo with |lo| <= half an ulp of
// hi: about 106 bits.
struct Wide {
    double hi;
    double lo;
};

// log2(10) and ln(2), each to well beyond 106 bits.
constexpr double kLog2Of10[] = {0x1.a934f0979a371p+1, 0x1.7f2495fb7fa6dp-53,
                                0x1.fb699b2d8abfcp-107};
constexpr double kLn2[] = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// Beyond these the power is infinite or zero in double.
constexpr double kOverflowExponent = 310.0;
constexpr double kUnderflowExponent = -330.0;

// |a| >= |b| or a == 0.
Wide QuickSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

Wide Sum(double a, double b) {
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// Veltkamp's split into two halves of 26 bits, whose products are exact.
Wide Split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// Dekker's exact product.
Wide Product(double a, double b) {
    const double p = a * b;
    const Wide x = Split(a);
    const Wide y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Wide Multiply(Wide x, Wide y) {
    Wide p = Product(x.hi, y.hi);
    p.lo += x.hi * y.lo + x.lo * y.hi;
    return QuickSum(p.hi, p.lo);
}

// x / n for a small whole n.
Wide DivideByWhole(Wide x, double n) {
    const double q = x.hi / n;
    const Wide back = Product(q, n);
    const double remainder = ((x.hi - back.hi) - back.lo) + x.lo;
    return QuickSum(q, remainder / n);
}

Wide OnePlus(Wide x) {
    Wide s = Sum(1.0, x.hi);
    s.lo += x.lo;
    return QuickSum(s.hi, s.lo);
}

// e^u for |u| <= ln(2) / 2 by its series, in Horner's form: the first
// term left out, u^25 / 25!, is below 2^-120.
Wide Exp(Wide u) {
    Wide s{1.0, 0.0};
    for (int n = 24; n >= 1; --n) s = OnePlus(DivideByWhole(Multiply(u, s), n));
    return s;
}

}  // namespace

double DecimalPower(double exponent) {
    if (exponent != exponent) return exponent + exponent;  // NaN in, NaN out
    if (exponent > kOverflowExponent) return std::numeric_limits<double>::infinity();
    if (exponent < kUnderflowExponent) return 0.0;

    // 10^y = 2^n * 2^r with t = y * log2(10) = n + r, n whole, |r| <= 1/2.
    Wide t = Product(exponent, kLog2Of10[0]);
    t.lo += exponent * kLog2Of10[1] + exponent * kLog2Of10[2];
    t = QuickSum(t.hi, t.lo);
    const double n = std::nearbyint(t.hi);
    const Wide r = QuickSum(t.hi - n, t.lo);  // t.hi - n is exact

    // 2^r = e^(r * ln 2).
    Wide u = Product(r.hi, kLn2[0]);
    u.lo += r.hi * kLn2[1] + r.lo * kLn2[0];
    u = QuickSum(u.hi, u.lo);

    // hi is hi + lo rounded to the nearest; scaling by 2^n is exact in the
    // normal range.
    return std::ldexp(Exp(u).hi, static_cast<int>(n));
}
