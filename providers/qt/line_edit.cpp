#include "providers/qt/line_edit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "providers/emulation/edit_limit.h"
#include "providers/qt/clipboard_text.h"

namespace qtwin {

namespace {
// Qt's own history is dropped after every change made with the caret at the
// end and nothing selected, where dropping it moves nothing; elsewhere after
// this many changes at most, the caret and selection put back.
constexpr int kMostChangesInQtHistory = 256;
}  // namespace

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(emulation::kEditTextLimit);
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    connect(this, &QLineEdit::cursorPositionChanged, this,
            [this] { OnCursorOrSelectionChanged(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { OnCursorOrSelectionChanged(); });
}

void LineEdit::SetTextEmptyingUndo(const QString& text) {
    // A longer text than the limit is kept whole, and then nothing can be
    // added to it.
    const int limit = std::max(emulation::kEditTextLimit, static_cast<int>(text.size()));
    m_quiet = true;
    if (limit > maxLength()) setMaxLength(limit);
    setText(text);
    if (limit < maxLength()) setMaxLength(limit);
    m_quiet = false;
    m_changesInQtHistory = 0;
    m_undo.reset();
    m_changeAt = -1;
    m_changeInserted = 0;
    m_before = Now();
}

void LineEdit::Paste() {
    if (isReadOnly()) return;
    const std::optional<QString> text = ClipboardTextToPaste();
    if (!text) return;  // nothing came: the edit stays as it was
    qsizetype end = 0;
    while (end < text->size() && text->at(end) != QLatin1Char('\r') &&
           text->at(end) != QLatin1Char('\n'))
        ++end;
    insert(text->left(end));
}

void LineEdit::Undo() {
    if (isReadOnly() || !m_undo) return;
    const State current = Now();
    const State target = *m_undo;
    m_quiet = true;
    Restore(target);
    m_quiet = false;
    m_undo = current;  // undoing again redoes
    m_changeAt = -1;   // and the next edit is a change of its own
    m_changeInserted = 0;
    m_before = Now();
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        Paste();
        event->accept();
        return;
    }
    if (event == QKeySequence::Undo) {
        Undo();
        event->accept();
        return;
    }
    if (event == QKeySequence::Redo) {  // no such key in a Win32 edit
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
    // A Win32 edit's own menu; its Paste does not ask the clipboard first.
    const bool editable = !isReadOnly();
    const bool shown = echoMode() == QLineEdit::Normal;
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Undo"), this, [this] { Undo(); })
        ->setEnabled(editable && CanUndo());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cu&t"), this, &QLineEdit::cut)
        ->setEnabled(editable && shown && hasSelectedText());
    menu.addAction(QStringLiteral("&Copy"), this, &QLineEdit::copy)
        ->setEnabled(shown && hasSelectedText());
    menu.addAction(QStringLiteral("&Paste"), this, [this] { Paste(); })->setEnabled(editable);
    menu.addAction(QStringLiteral("&Delete"), this, [this] { del(); })
        ->setEnabled(editable && hasSelectedText());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select &All"), this, &QLineEdit::selectAll)
        ->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
    event->accept();
}

LineEdit::State LineEdit::Now() const {
    State s;
    s.text = text();
    s.cursor = cursorPosition();
    s.selectionStart = hasSelectedText() ? selectionStart() : -1;
    s.selectionLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    return s;
}

void LineEdit::Restore(const State& state) {
    setText(state.text);
    PlaceCaret(state);
}

void LineEdit::PlaceCaret(const State& state) {
    if (state.selectionStart < 0) {
        setCursorPosition(state.cursor);
        return;
    }
    // The caret at whichever end of the selection it was.
    const bool caretAtStart = state.cursor == state.selectionStart;
    setSelection(caretAtStart ? state.selectionStart + state.selectionLength : state.selectionStart,
                 caretAtStart ? -state.selectionLength : state.selectionLength);
}

void LineEdit::OnTextChanged() {
    const State after = Now();
    if (!m_quiet) Record(after);
    m_before = after;
    if (!m_quiet) DropQtHistory(after);
}

void LineEdit::DropQtHistory(const State& now) {
    // QLineEdit keeps every change for its own undo, which is never used, and
    // forgets them only when its text is set. A text the program made longer
    // than the limit lowers the limit as it shrinks.
    ++m_changesInQtHistory;
    const int limit = std::max(emulation::kEditTextLimit, static_cast<int>(now.text.size()));
    const bool nothingMoves = now.selectionStart < 0 && now.cursor == now.text.size();
    if (!nothingMoves && limit == maxLength() && m_changesInQtHistory < kMostChangesInQtHistory)
        return;
    m_quiet = true;
    if (limit < maxLength()) setMaxLength(limit);
    setText(now.text);
    if (!nothingMoves) PlaceCaret(now);
    m_quiet = false;
    m_changesInQtHistory = 0;
}

void LineEdit::Record(const State& after) {
    // One change inserts at one place or deletes there; with a selection
    // before it, it replaced the selection.
    const int grown = static_cast<int>(after.text.size() - m_before.text.size());
    const bool replaced = m_before.selectionStart >= 0 || grown == 0;
    if (!replaced && grown > 0) {
        const int at = after.cursor - grown;
        // Inserted where the change's own insertion ends: the same change.
        if (m_undo && at == m_changeAt + m_changeInserted) {
            m_changeInserted += grown;
            return;
        }
        StartChange(at, grown);
        return;
    }
    if (!replaced) {
        const int at = after.cursor, removed = -grown;
        // Deleted next to what the change deleted, having inserted nothing:
        // Backspace after Backspace, Delete after Delete.
        if (m_undo && m_changeInserted == 0 && (at + removed == m_changeAt || at == m_changeAt)) {
            m_changeAt = at;
            return;
        }
        StartChange(at, 0);
        return;
    }
    const int at = m_before.selectionStart >= 0 ? m_before.selectionStart : after.cursor;
    StartChange(at, static_cast<int>(after.text.size()) -
                        (static_cast<int>(m_before.text.size()) - m_before.selectionLength));
}

void LineEdit::StartChange(int at, int inserted) {
    m_undo = m_before;
    m_changeAt = at;
    m_changeInserted = inserted > 0 ? inserted : 0;
}

void LineEdit::OnCursorOrSelectionChanged() { m_before = Now(); }

}  // namespace qtwin
