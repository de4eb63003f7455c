// The widget of a single-line edit: QLineEdit showing the model's edit.
//
// What a paste keeps and what undo does are the model's (emulation/edit.h):
// a paste hands the model the clipboard's text, whole; when the clipboard
// brings no text, because it is empty or its owner is gone or does not
// answer, nothing is pasted. Ctrl+Z and the menu's Undo go to the model;
// Qt's own unbounded history is never used, and no key redoes.
#pragma once

#include <QLineEdit>
#include <QString>

namespace emulation {
class Control;
}

namespace qtwin {

class LineEdit final : public QLineEdit {
  public:
    LineEdit(emulation::Control& control, QWidget* parent);

    // The text set by the model, with Qt's own history emptied.
    void SetTextEmptyingUndo(const QString& text);
    void Paste();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnTextChanged();

    emulation::Control& m_control;
    bool m_quiet = false;          // a change of ours
    int m_changesInQtHistory = 0;  // changes QLineEdit keeps since it last forgot
};

}  // namespace qtwin
