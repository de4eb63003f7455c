// What assistive technology is told about a dialog, as Windows' accessibility
// tells it: labels, group boxes and pictures get the roles of static text,
// groupings and graphics, the dialog that of a dialog; every label and group
// box is named by its text without the mnemonic's "&"; and an edit, which
// has no caption of its own, is named by the label just before it in
// template order. Buttons and edits keep Qt's own interfaces (a button's
// name is its text without "&", an edit's value its text).
#pragma once

#include <QString>

namespace qtwin {

class Dialog;

// Registers the roles of the provider's widgets with Qt; once is enough.
void InstallAccessibility();

// The text as a label shows it: "&A" is "A", "&&" is "&".
QString WithoutMnemonic(const QString& text);

// Names each edit of `dialog` after its label: the one before it in template
// order (emulation::LabelBefore), or else the static text just above it.
void NameEditsAfterLabels(const Dialog& dialog);

}  // namespace qtwin
