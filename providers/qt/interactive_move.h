// Move from the system menu: the user moves the window with the mouse.
//
// Under X11 the window manager starts its move at once. A Wayland compositor
// starts one only while a mouse button is held, which is no longer so once
// the menu has closed; there the next press of the left button on the window
// starts the move, as a press on the title bar would, and a key gives it up.
#pragma once

class QWidget;

namespace qtwin {

void StartInteractiveMove(QWidget* window);

}  // namespace qtwin
