// The antenna-end SWR of a lossy feed cable, from the texts the user typed.
//
// ComputeAntennaSwr reads the cable attenuation A (dB, 0 to -13) and the SWR S
// measured at the cable input (1 to 10), and returns the text the result field
// shows: the antenna SWR (k + rho) / (k - rho) with k = 10^(A * 0.1) and
// rho = (S - 1) / (S + 1), printed with two decimals; "Wrong data!" for input
// out of range; "Error!" plus an alert text when k equals rho exactly. It
// keeps no state, touches no window and reads numbers the same way under any
// locale. A negative result (rho > k) is returned as it is.
#pragma once

#include "base/cstring.h"

struct SwrOutcome {
    CString m_strResult;  // always set
    CString m_strAlert;   // empty unless the user must be told something first
};

SwrOutcome ComputeAntennaSwr(const CString& attenuationText, const CString& inputSwrText);
