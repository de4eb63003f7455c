// Where a box opens: centred over its owner, or over the work area when it
// has none (or the owner is minimized), then moved as little as needed to lie
// wholly inside the work area, its top left corner kept in view first.
#pragma once

#include "win32/win32.h"

namespace emulation {

struct Point {
    LONG x = 0;
    LONG y = 0;
};

// The top left corner for a window of `width` x `height`; `owner` is the
// owner's outer rectangle, or null.
Point CenteredPosition(LONG width, LONG height, const RECT* owner, const RECT& workArea);

}  // namespace emulation
