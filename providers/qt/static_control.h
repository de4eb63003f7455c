// The STATIC class as the program's templates use it: text (left, centred
// or right aligned, wrapped or not, with or without mnemonics) and pictures
// (an icon or a bitmap from the resources, shown at its own size).
//
// A label is named by its text for assistive technology, and names the edit
// after it; a picture and a label let the mouse through to the dialog.
#pragma once

#include "providers/qt/control.h"

namespace qtwin {

class StaticTextWidget;

class StaticControl final : public Control {
  public:
    // Whether the style is one this class draws; other statics are blank.
    static bool Draws(DWORD style);

    StaticControl(Dialog& dialog, const emulation::DialogItemTemplate& item,
                  const emulation::ResourceFile& resources);

    void SetText(const QString& text) override;

  private:
    void NameAfterText();

    StaticTextWidget* m_label = nullptr;
};

}  // namespace qtwin
