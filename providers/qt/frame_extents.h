// The frame a window manager puts around a top-level window, known before
// the window is first shown, so that the framed window can be placed
// exactly: a centred dialog is centred frame and all, as on Windows.
//
// On X11 the window manager is asked with _NET_REQUEST_FRAME_EXTENTS and
// answers by setting _NET_FRAME_EXTENTS on the window. Elsewhere, or with a
// window manager that does not answer, the frame counts as none.
#pragma once

#include <QMargins>

class QWindow;

namespace qtwin {

// The frame around `window`, which has its platform window and is not shown.
QMargins RequestFrameExtents(QWindow* window);

}  // namespace qtwin
