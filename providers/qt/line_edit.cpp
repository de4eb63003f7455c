#include "providers/qt/line_edit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <optional>

#include "providers/emulation/edit_limit.h"
#include "providers/emulation/window_model.h"
#include "providers/qt/ansi.h"
#include "providers/qt/clipboard_text.h"

namespace qtwin {

namespace {
// Qt's own history is dropped after every change made with the caret at the
// end and nothing selected, where dropping it moves nothing; elsewhere after
// this many changes at most, the caret and selection put back.
constexpr int kMostChangesInQtHistory = 256;
}  // namespace

LineEdit::LineEdit(emulation::Control& control, QWidget* parent)
    : QLineEdit(parent), m_control(control) {
    setMaxLength(emulation::kEditTextLimit);
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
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
}

void LineEdit::Paste() {
    if (isReadOnly()) return;
    if (const std::optional<QString> text = ClipboardTextToPaste())
        m_control.OnPaste(Utf16Of(*text));
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        Paste();
        event->accept();
        return;
    }
    if (event == QKeySequence::Undo) {
        m_control.OnUndo();
        event->accept();
        return;
    }
    if (event == QKeySequence::Redo) {  // no such key in a Win32 edit
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::focusInEvent(QFocusEvent* event) {
    // The model selects the text, or not, as the focus comes in; QLineEdit
    // would select it all itself on Tab, Shift+Tab and shortcuts.
    QFocusEvent other(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&other);
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    // QLineEdit drops its selection as it loses the focus; the edit keeps it.
    const int caret = cursorPosition();
    const int start = hasSelectedText() ? selectionStart() : -1;
    const int end = hasSelectedText() ? selectionEnd() : -1;
    QLineEdit::focusOutEvent(event);
    if (start < 0 || hasSelectedText()) return;
    m_quiet = true;
    setSelection(caret == start ? end : start, caret == start ? start - end : end - start);
    m_quiet = false;
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The edit's own menu, the model's entries; Paste reads the clipboard here.
    QMenu menu(this);
    for (const emulation::MenuItem& item : m_control.EditMenu()) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(FromUtf16(item.text));
        action->setEnabled(!(item.flags & emulation::kMenuGrayed));
        action->setData(QVariant::fromValue<qulonglong>(item.id));
    }
    const QAction* chosen = menu.exec(event->globalPos());
    event->accept();
    if (chosen == nullptr) return;
    const auto command = static_cast<UINT_PTR>(chosen->data().toULongLong());
    if (command == emulation::kEditMenuPaste)
        Paste();
    else
        m_control.OnEditMenu(command);
}

void LineEdit::OnTextChanged() {
    if (m_quiet) return;
    // QLineEdit keeps every change for its own undo, which is never used, and
    // forgets them only when its text is set. A text the program made longer
    // than the limit lowers the limit as it shrinks.
    ++m_changesInQtHistory;
    const QString now = text();
    const int limit = std::max(emulation::kEditTextLimit, static_cast<int>(now.size()));
    const bool nothingMoves = !hasSelectedText() && cursorPosition() == now.size();
    if (!nothingMoves && limit == maxLength() && m_changesInQtHistory < kMostChangesInQtHistory)
        return;
    const int caret = cursorPosition();
    const int start = hasSelectedText() ? selectionStart() : -1;
    const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    m_quiet = true;
    if (limit < maxLength()) setMaxLength(limit);
    setText(now);
    if (start < 0)
        setCursorPosition(caret);
    else if (caret == start)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
    m_quiet = false;
    m_changesInQtHistory = 0;
}

}  // namespace qtwin
