/*
 * Answers assistive technology from the live QLineEdit, keeping no text or state of its own, so
 * there is nothing here to fall out of step with the edit. Text is read through Shown, which
 * respects the echo mode, while changes work on the edit's real text and are dropped when it is
 * read-only. The three queries around an offset share UnitAt, which finds the bounds of a unit,
 * and Cut, which reports those bounds along with the text. Qt reaches the text and editing parts
 * through interface_cast.
 */
#include "providers/qt/line_edit_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>
#include <utility>

#include "providers/qt/accessibility.h"

namespace qtwin {

namespace {
using Span = std::pair<int, int>;  // [start, end)

// `i` must be a valid index, as text[i] is read before anything is tested.
bool StartsWord(const QString& text, int i) {
    return !text[i].isSpace() && (i == 0 || text[i - 1].isSpace());
}

// The unit of `type` that holds `offset`: a character; a word with the
// blanks after it; or, in a single line, all of the text. An offset at the
// end belongs to the last unit, except for characters.
Span UnitAt(const QString& text, int offset, QAccessible::TextBoundaryType type) {
    const int n = static_cast<int>(text.size());
    // Brings a negative or outdated offset into range, so that the indexing below stays inside the
    // text.
    offset = std::clamp(offset, 0, n);
    if (type == QAccessible::CharBoundary)
        return offset < n ? Span{offset, offset + 1} : Span{n, n};
    // Empty text must leave here too: n - 1 below would be negative.
    if (type != QAccessible::WordBoundary || n == 0) return {0, n};
    // With "ab  cd", offset 3 gives {0, 4}, and offset 6, the end, is taken as 5 and gives {4, 6}.
    // Blanks at the very start form a unit of their own. Both loops stop at the ends of the text,
    // so the search finishes wherever the caret is.
    const int at = std::min(offset, n - 1);
    int start = at;
    while (start > 0 && !StartsWord(text, start)) --start;
    int end = at + 1;
    while (end < n && !StartsWord(text, end)) ++end;
    return {start, end};
}

// An empty span gives an empty string but still reports where it lies.
QString Cut(const QString& text, Span span, int* start, int* end) {
    *start = span.first;
    *end = span.second;
    return text.mid(span.first, span.second - span.first);
}
}  // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The cast holds because the constructor takes nothing but a QLineEdit.
QLineEdit* LineEditAccessible::Edit() const { return static_cast<QLineEdit*>(widget()); }

QString LineEditAccessible::Shown() const {
    if (Edit()->echoMode() == QLineEdit::Normal) return Edit()->text();
    return Edit()->displayText();
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The casts matter: each interface is a separate base with its own address, which a plain
    // `this` turned into void* would miss.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineEditAccessible::text(QAccessible::Text which) const {
    if (which == QAccessible::Value) return Shown();
    if (which == QAccessible::Accelerator) return AccessibleShortcut(widget());
    return QAccessibleWidget::text(which);
}

void LineEditAccessible::setText(QAccessible::Text which, const QString& text) {
    if (which != QAccessible::Value) {
        QAccessibleWidget::setText(which, text);
        return;
    }
    // A write to a read-only edit is ignored without an error.
    if (!Edit()->isReadOnly()) Edit()->setText(text);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Edit()->isReadOnly();
    state.editable = !Edit()->isReadOnly();
    state.selectableText = true;
    state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
    return state;
}

void LineEditAccessible::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    // Both results are already 0, so a wrong index or no selection reads as an empty range.
    if (index != 0 || !Edit()->hasSelectedText()) return;
    *start = Edit()->selectionStart();
    *end = *start + static_cast<int>(Edit()->selectedText().size());
}

int LineEditAccessible::selectionCount() const { return Edit()->hasSelectedText() ? 1 : 0; }

// The edit has one selection at most, so adding one replaces what was selected.
void LineEditAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void LineEditAccessible::removeSelection(int index) {
    if (index == 0) Edit()->deselect();
}

void LineEditAccessible::setSelection(int index, int start, int end) {
    // QLineEdit wants a length: 2 to 5 becomes start 2, length 3. An end before the start gives a
    // negative length, which selects backwards.
    if (index == 0) Edit()->setSelection(start, end - start);
}

int LineEditAccessible::cursorPosition() const { return Edit()->cursorPosition(); }

void LineEditAccessible::setCursorPosition(int position) { Edit()->setCursorPosition(position); }

QString LineEditAccessible::text(int start, int end) const {
    // A negative end means through the end of the text, which is what mid does with -1.
    return Shown().mid(start, end < 0 ? -1 : end - start);
}

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* start, int* end) const {
    const QString shown = Shown();
    const Span at = UnitAt(shown, offset, type);
    // Nothing comes before the first unit. Otherwise the character just before this unit picks the
    // previous one: in "ab  cd", the word at offset 4 is {4, 6}, and offset 3 leads to {0, 4}.
    if (at.first == 0) return Cut(shown, {0, 0}, start, end);
    return Cut(shown, UnitAt(shown, at.first - 1, type), start, end);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                            int* start, int* end) const {
    const QString shown = Shown();
    const int n = static_cast<int>(shown.size());
    const Span at = UnitAt(shown, offset, type);
    // The last unit has nothing after it, and the empty answer lies at the end of the text.
    if (at.second >= n) return Cut(shown, {n, n}, start, end);
    return Cut(shown, UnitAt(shown, at.second, type), start, end);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    const QString shown = Shown();
    return Cut(shown, UnitAt(shown, offset, type), start, end);
}

int LineEditAccessible::characterCount() const { return static_cast<int>(Shown().size()); }

QRect LineEditAccessible::characterRect(int offset) const {
    // Where the character is drawn, in screen coordinates, as the text
    // starts at the left of the edit's contents.
    const QString shown = Shown();
    const QFontMetrics metrics(Edit()->font());
    const QRect contents = Edit()->contentsRect();
    const int x = contents.left() + 2 + metrics.horizontalAdvance(shown.left(offset));
    const QRect rect(x, contents.top() + (contents.height() - metrics.height()) / 2,
                     metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return QRect(Edit()->mapToGlobal(rect.topLeft()), rect.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    // The point comes in screen coordinates, and the answer is a caret position, so it can equal
    // the length of the text.
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

// QLineEdit scrolls to keep its caret in view, so the caret is moved there, which also clears the
// selection.
void LineEditAccessible::scrollToSubstring(int start, int) { Edit()->setCursorPosition(start); }

QString LineEditAccessible::attributes(int, int* start, int* end) const {
    *start = 0;
    *end = characterCount();
    // One run without attributes covers the whole text.
    return QString();
}

void LineEditAccessible::deleteText(int start, int end) { replaceText(start, end, QString()); }

void LineEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int start, int end, const QString& text) {
    if (Edit()->isReadOnly()) return;
    // Works on the real text, not on Shown, or a password's dots would be written back as its
    // text. Replacing 1 to 3 of "abcd" with "X" gives "aXd" and the caret at 2; setText leaves the
    // caret at the end, so it has to be placed afterwards.
    Edit()->setText(Edit()->text().replace(start, end - start, text));
    Edit()->setCursorPosition(start + static_cast<int>(text.size()));
}

}  // namespace qtwin
