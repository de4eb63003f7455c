// What assistive technology is told about a dialog, as Windows' accessibility
// tells it: labels, group boxes and pictures get the roles of static text,
// groupings and graphics, the dialog that of a dialog. The names are the
// window model's (Dialog::NameControls): a label or group box by its text
// without the mnemonic's "&", an edit by its label, whose QLabel buddy it
// becomes. Buttons and edits keep Qt's own interfaces (a button's name is
// its text without "&", an edit's value its text).
#pragma once

namespace qtwin {

// Registers the roles of the provider's widgets with Qt; once is enough.
void InstallAccessibility();

}  // namespace qtwin
