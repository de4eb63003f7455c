// The widget of a single-line edit: QLineEdit with a Win32 edit's paste and
// undo.
//
// A paste takes the clipboard's text up to its first line break (the edit
// has one line), replacing the selection; when the clipboard brings no text,
// because it is empty or its owner is gone or does not answer, the edit stays
// as it was. Undo has one level, as in a Win32 edit: it holds the last
// change, which goes on while text is inserted where its own insertion ends
// (typing on, a paste after typing) or, when it inserted nothing, deleted
// next to what it deleted (Backspace after Backspace); anything else, such
// as replacing a selection, starts a new one. Undo puts the text back as it
// was before the change, and undoing again redoes it. Setting the text
// empties it. Ctrl+Z and the menu's Undo go there; Qt's own unbounded
// history is never used, and no key redoes.
#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

namespace qtwin {

class LineEdit final : public QLineEdit {
  public:
    explicit LineEdit(QWidget* parent);

    // The text set from outside (WM_SETTEXT): no undo to it or past it.
    void SetTextEmptyingUndo(const QString& text);
    void Paste();
    void Undo();
    bool CanUndo() const { return m_undo.has_value(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct State {
        QString text;
        int cursor = 0;
        int selectionStart = -1;  // -1: no selection
        int selectionLength = 0;
    };
    State Now() const;
    void Restore(const State& state);
    // The caret and selection of `state` in the text as it is.
    void PlaceCaret(const State& state);
    void OnTextChanged();
    // Whether a change of the text to `after` goes on with the last change.
    void Record(const State& after);
    void StartChange(int at, int inserted);
    void OnCursorOrSelectionChanged();
    // Empties QLineEdit's own undo history, which would grow with every key.
    void DropQtHistory(const State& now);

    std::optional<State> m_undo;   // the text before the last change
    State m_before;                // the text as it is between changes
    int m_changeAt = -1;           // where the last change is in the text
    int m_changeInserted = 0;      // and how much it inserted there
    bool m_quiet = false;          // a change of ours: no undo step
    int m_changesInQtHistory = 0;  // changes QLineEdit keeps since it last forgot
};

}  // namespace qtwin
