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

Wide Add(Wide x, Wide y) {
    Wide s = Sum(x.hi, y.hi);
    s.lo += x.lo + y.lo;
    return QuickSum(s.hi, s.lo);
}

// 1/n! for n = 0 to 24 (mpmath's, to beyond 106 bits).
constexpr Wide kInverseFactorials[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
};
constexpr int kLastTerm = 24;
// The terms from u^13 / 13! on are below 2^-52 of the sum, so their own sum
// is wanted to 53 bits alone: plain doubles, u's low part left out.
constexpr int kFirstSmallTerm = 13;

// e^u for |u| <= ln(2) / 2 by its series, in Horner's form: the first
// term left out, u^25 / 25!, is below 2^-120.
Wide Exp(Wide u) {
    double tail = kInverseFactorials[kLastTerm].hi;
    for (int n = kLastTerm - 1; n >= kFirstSmallTerm; --n)
        tail = tail * u.hi + kInverseFactorials[n].hi;
    Wide s{tail, 0.0};
    for (int n = kFirstSmallTerm - 1; n >= 0; --n) s = Add(Multiply(s, u), kInverseFactorials[n]);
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
