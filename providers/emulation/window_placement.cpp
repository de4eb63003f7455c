/*
 * Plain rectangle arithmetic that keeps no state: each public function reduces its case to a
 * corner, and one shared clamp brings that corner into the work area. KeptInWorkArea knows a
 * centred window only by working out its old centred corner again and comparing exactly, so a
 * window one pixel off is merely clamped.
 */
#include "providers/emulation/window_placement.h"

namespace emulation {

namespace {

// The least move that puts a window of `width` x `height` at `p` inside
// `work`, its top left corner winning when it is too large.
Point Inside(Point p, LONG width, LONG height, const RECT& work) {
    if (p.x > work.right - width) p.x = work.right - width;
    if (p.y > work.bottom - height) p.y = work.bottom - height;
    // Left and top come last so that they win: a window 1200 wide in a work area from 0 to 1024 is
    // first put at -176, then brought back to 0.
    if (p.x < work.left) p.x = work.left;
    if (p.y < work.top) p.y = work.top;
    return p;
}

bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

Point CenteredPosition(LONG width, LONG height, const RECT* owner, const RECT& work) {
    const RECT& area = owner ? *owner : work;
    return Inside({area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2},
                  width, height, work);
}

Point KeptInWorkArea(const RECT& frame, OwnerMove owner, const RECT& before, const RECT& after) {
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    const Point at{frame.left, frame.top};
    if (owner.before && owner.after && at == CenteredPosition(width, height, owner.before, before))
        return CenteredPosition(width, height, owner.after, after);
    if (at == CenteredPosition(width, height, nullptr, before))
        return CenteredPosition(width, height, nullptr, after);
    return Inside(at, width, height, after);
}

Point ShowingPart(const RECT& frame, const RECT& part, const RECT& work) {
    const Point shown =
        Inside({part.left, part.top}, part.right - part.left, part.bottom - part.top, work);
    // The frame shifts by as much as the part did: a part moved from y 700 to 400 lifts the whole
    // window by 300.
    return {frame.left + shown.x - part.left, frame.top + shown.y - part.top};
}

}  // namespace emulation
