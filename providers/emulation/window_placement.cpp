#include "providers/emulation/window_placement.h"

namespace emulation {

Point CenteredPosition(LONG width, LONG height, const RECT* owner, const RECT& work) {
    const RECT& area = owner ? *owner : work;
    Point p{area.left + (area.right - area.left - width) / 2,
            area.top + (area.bottom - area.top - height) / 2};
    if (p.x > work.right - width) p.x = work.right - width;
    if (p.y > work.bottom - height) p.y = work.bottom - height;
    if (p.x < work.left) p.x = work.left;
    if (p.y < work.top) p.y = work.top;
    return p;
}

}  // namespace emulation
