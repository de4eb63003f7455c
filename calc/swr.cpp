#include "calc/swr.h"

#include "calc/number_format.h"
#include "calc/number_reader.h"
#include "calc/runtime_pow.h"

namespace {

constexpr const char* kWrongData = "Wrong data!";
constexpr const char* kEquationError = "Error!";
constexpr const char* kEquationAlert =
    "Internal Equation error, possibly due to incorrect data. Check your data and change if "
    "necessry.";

// Written as "inside the range" so that a NaN, which compares false, is
// rejected by the first test it meets, like a value below the bound.
bool InRange(double inputSwr, double attenuation) {
    return inputSwr >= 1.0 && inputSwr <= 10.0 && attenuation >= -13.0 && attenuation <= 0.0;
}

}  // namespace

SwrOutcome ComputeAntennaSwr(const CString& attenuationText, const CString& inputSwrText) {
    SwrOutcome outcome;
    const double inputSwr = ReadNumber(inputSwrText.View());
    const double attenuation = ReadNumber(attenuationText.View());
    if (!InRange(inputSwr, attenuation)) {
        outcome.m_strResult = kWrongData;
        return outcome;
    }

    // The product with the constant 0.1 comes first; dividing by 10 would
    // round differently and move the cases where k meets rho exactly.
    const double k = TenToThePower(attenuation * 0.1);
    const double rho = (inputSwr - 1.0) / (inputSwr + 1.0);
    if (k == rho) {
        outcome.m_strResult = kEquationError;
        outcome.m_strAlert = kEquationAlert;
        return outcome;
    }

    // Format on the stack: a result of up to 15 characters then fits the
    // string's own buffer and the call allocates nothing.
    TwoDecimalsBuffer buffer;
    outcome.m_strResult = FormatTwoDecimals((k + rho) / (k - rho), buffer);
    return outcome;
}
