// The EDIT class, single- or multi-line, as one control.
//
// Its text reads and writes with CR LF line ends, as Win32 reports a
// multi-line edit's text, and EM_SETSEL counts in that text; the widget
// underneath holds LF alone. Typing sends EN_UPDATE then EN_CHANGE; setting
// the text of a multi-line edit sends EN_UPDATE alone, and setting it to
// what it already is tells nobody. The selection shows only while the edit
// has the focus (no ES_NOHIDESEL), and a read-only edit is drawn on the
// dialog's colour. Tab always moves on: no edit here takes tabs.
#pragma once

#include "providers/qt/control.h"

class QPlainTextEdit;

namespace qtwin {

class LineEdit;

class EditControl final : public Control {
  public:
    EditControl(Dialog& dialog, const emulation::DialogItemTemplate& item);

    QString Text() const override;
    void SetText(const QString& text) override;
    // The dialog manager's focus selects the whole text.
    void TakeFocus(Qt::FocusReason reason) override;

  private:
    LRESULT ClassMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateSingleLine(bool border, bool readOnly);
    QWidget* CreateMultiLine(bool border, bool readOnly);
    void Typed();
    void SetSelection(int start, int end);

    LineEdit* m_line = nullptr;
    QPlainTextEdit* m_multiLine = nullptr;
    bool m_settingText = false;
};

}  // namespace qtwin
