// Shows that a program linked with app/fpu_precision.cpp computes at double precision.
//
// Reads the x87 precision control from an ordinary static initialiser (as the
// application object's constructor is one) and again in main, and checks that
// a sum which only extended precision could keep is rounded to double.
// Prints the findings and exits 1 if either reading is not 53-bit.
#include <float.h>

#include <cstdio>

namespace {

unsigned PrecisionNow() { return _controlfp(0, 0) & _MCW_PC; }

const unsigned precisionAtStaticInit = PrecisionNow();

const char* Name(unsigned precision) {
    switch (precision) {
        case _PC_24:
            return "24-bit";
        case _PC_53:
            return "53-bit";
        case _PC_64:
            return "64-bit";
        default:
            return "unknown";
    }
}

}  // namespace

int main() {
    const unsigned precisionInMain = PrecisionNow();
    // 1 + 2^-60 - 1 is 2^-60 at 64-bit precision and 0 once each step rounds to double.
    volatile double one = 1.0, tiny = 0x1p-60;
    const double kept = one + tiny - one;  // one expression: the sum stays in a register
    std::printf("precision at static initialisation: %s\n", Name(precisionAtStaticInit));
    std::printf("precision in main: %s\n", Name(precisionInMain));
    std::printf("1 + 2^-60 - 1 = %g\n", kept);
    const bool ok = precisionAtStaticInit == _PC_53 && precisionInMain == _PC_53 && kept == 0.0;
    std::printf("%s\n", ok ? "double precision in force" : "NOT at double precision");
    return ok ? 0 : 1;
}
