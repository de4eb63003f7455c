// The modal run of a box, shared by dialog boxes and message boxes.
//
// The owner is disabled for the run (disabled_owner.h) and the window
// manager is told the box is modal over it; the box is shown, raised and
// activated, and a nested event loop runs until the run is ended. A run
// ended before it starts (EndDialog from WM_INITDIALOG) shows nothing.
#pragma once

#include "providers/emulation/modal_state.h"

class QEventLoop;
class QWidget;

namespace qtwin {

class ModalLoop {
  public:
    // Runs `box` modal over `owner` (null: none) until Quit.
    void Run(QWidget* box, QWidget* owner, const emulation::ModalState& state);
    void Quit();

  private:
    QEventLoop* m_loop = nullptr;
};

}  // namespace qtwin
