// Where a box opens: centred over its owner, or over the work area when it
// has none (or the owner is minimized), then moved as little as needed to lie
// wholly inside the work area, its top left corner kept in view first. And
// where a window goes when the work area changes under it.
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

// A window's owner as it was before the work area changed and as it is now
// that it has been kept in (owners go first); both null for a window with none.
struct OwnerMove {
    const RECT* before = nullptr;
    const RECT* after = nullptr;
};

// The top left corner of the window whose outer rectangle is `frame` once the
// work area has changed from `before` to `after` (a new resolution, a turned
// screen, a zoomed page): a window that stood where CenteredPosition puts it,
// over its owner or on the work area, is centred again the same way; any
// other stays where it is when it still lies inside, and is otherwise moved
// as little as needed to lie inside, its top left corner kept in view first.
Point KeptInWorkArea(const RECT& frame, OwnerMove owner, const RECT& before, const RECT& after);

// The top left corner of the window whose outer rectangle is `frame` once it
// is moved as little as needed to show `part` of it (its focused control,
// both on the screen) inside `work`, the part's top left corner kept in view
// first: a window taller than what an on-screen keyboard leaves of the work
// area keeps the field being typed in visible.
Point ShowingPart(const RECT& frame, const RECT& part, const RECT& work);

}  // namespace emulation
