// What assistive technology is told about a dialog, mapped from the window
// model's records (emulation/accessibility.h) to Qt's accessibility, which
// AT-SPI carries: the record's role, name, description, shortcut and
// default state; a label becomes the QLabel buddy of the edit it names, so
// that the two are related. Edits keep the text interfaces (a value, a
// caret, a selection); push buttons are pressed through their action.
#pragma once

#include <QString>

#include "providers/emulation/accessibility.h"

class QWidget;

namespace qtwin {

// Registers the interfaces of the provider's widgets with Qt; once is enough.
void InstallAccessibility();

// Gives `widget` what `record` tells of it; `label` (or null) names it.
void SetAccessibleRecord(QWidget* widget, const emulation::AccessibleRecord& record,
                         QWidget* label);

// The shortcut a widget's record gives ("Alt+A"), or empty.
QString AccessibleShortcut(const QWidget* widget);

}  // namespace qtwin
