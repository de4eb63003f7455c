// A probe for the start-up benchmark: reports the moment the first top-level
// window has painted (CLOCK_MONOTONIC, nanoseconds) with the resident memory,
// then either ends the process or, with "keys", first times keystrokes.
#pragma once

#include <functional>

class QWidget;

// Installs the probe on the application. `keys` runs once the window has
// painted (null: none) and gets the painted window.
void InstallFirstPaintProbe(std::function<void(QWidget*)> keys);
