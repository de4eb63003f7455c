// Text copied to the clipboard stays there after the program ends, as it
// does on Windows.
//
// On X11 the clipboard is only a promise: the program that owns it hands
// the text over when somebody pastes. When a clipboard manager runs, Qt
// gives it the text as the application ends. When none runs, a small child
// process takes the clipboard over with its own X connection and serves the
// text until another program takes the clipboard (or the X server goes
// away), and then ends. Other platforms keep the clipboard themselves.
#pragma once

namespace qtwin {

// Called once the program's windows are gone, before the application ends.
void KeepClipboardAfterExit();

}  // namespace qtwin
