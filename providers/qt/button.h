// The BUTTON class as the program's templates use it: push buttons (one of
// them the default button) and group boxes.
//
// A push button sends BN_CLICKED when clicked; the default button is drawn
// as such, and Enter's default command is the dialog manager's to give, so
// no button presses itself on Enter. A group box is an etched frame with a
// caption, named by it for assistive technology.
#pragma once

#include "providers/qt/control.h"

class QPushButton;

namespace qtwin {

class GroupBoxWidget;

class Button final : public Control {
  public:
    Button(Dialog& dialog, const emulation::DialogItemTemplate& item);

    void SetText(const QString& text) override;

  private:
    QPushButton* m_push = nullptr;
    GroupBoxWidget* m_group = nullptr;
};

}  // namespace qtwin
