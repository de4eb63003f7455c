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

// Names each edit of `dialog` after its label. The label is the nearest
// static text before the edit; a control that both starts a group and is a
// tab stop ends the search, and the edit stays unnamed.
void NameEditsAfterLabels(const Dialog& dialog);

}  // namespace qtwin
