/*
 * Carries out what a user does in an edit control: typing, pasting, undo, word moves and context
 * menu commands. Changes travel two ways. After typing, the widget already shows the new text and
 * OnEdited brings m_text up to it. For a paste, an undo, a cut or a delete, m_text changes first
 * and ShowEdit then pushes text and selection to the driver; both ways end in EN_UPDATE and
 * EN_CHANGE. An EditUndo record has to be made before m_text changes, because it reads the removed
 * text out of it.
 */
#include "providers/emulation/edit.h"

#include <algorithm>

#include "providers/emulation/edit_limit.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"

namespace emulation {

namespace {

bool IsWordSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// The result is a view into `text` and lives no longer than it. "ab\r\ncd" gives "ab", while
// "ab\r" followed by a NUL keeps its CR, since only an LF takes the CR with it.
std::u16string_view FirstLineOfPaste(std::u16string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\0') ++end;
    // A CR ends the line only together with the LF after it.
    if (end < text.size() && text[end] == u'\n' && end > 0 && text[end - 1] == u'\r') --end;
    return text.substr(0, end);
}

// The caret settles what the texts alone leave open. From "aaa" to "aaaa" with the caret at 2, the
// two units after the caret are kept and the insertion is found at 1; the longest common end would
// put it at 0, and EditUndo would not see it as typing on.
EditChange ChangeBetween(std::u16string_view before, std::u16string_view after, std::size_t caret) {
    // What follows the caret is what the change left as it was, when the
    // text before ends with it; else the longest common end.
    std::size_t kept = 0;
    if (caret <= after.size() && after.size() - caret <= before.size() &&
        before.ends_with(after.substr(caret))) {
        kept = after.size() - caret;
    } else {
        while (kept < before.size() && kept < after.size() &&
               before[before.size() - 1 - kept] == after[after.size() - 1 - kept])
            ++kept;
    }
    // Keeps the common start from overlapping the common end. From "aaa" to "aa" with the caret at
    // 0, kept is 2 and limit 0, so one unit is removed at 0; without the limit `at` would reach 2
    // and the unsigned removed count would wrap.
    const std::size_t limit = std::min(before.size(), after.size()) - kept;
    std::size_t at = 0;
    while (at < limit && before[at] == after[at]) ++at;
    return {at, before.size() - kept - at,
            std::u16string(after.substr(at, after.size() - kept - at))};
}

void EditUndo::Clear() {
    m_any = false;
    m_at = m_inserted = 0;
    m_removed.clear();
}

// `text` must still be the text before the change, and change.at must not lie past its end, or
// substr throws.
void EditUndo::Record(std::u16string_view text, const EditChange& change) {
    const std::u16string_view removed = text.substr(change.at, change.removed);
    if (!removed.empty()) {
        const bool deletingOn =
            m_any && m_inserted == 0 && !m_removed.empty() && change.inserted.empty();
        if (deletingOn && change.at == m_at) {
            m_removed += removed;  // Delete after Delete
        } else if (deletingOn && change.at + change.removed == m_at) {
            // The newly deleted text stood before the earlier one: Backspace over "c" and then "b"
            // in "abc" leaves "bc" recorded at 1.
            m_removed.insert(0, removed);  // Backspace after Backspace
            m_at = change.at;
        } else {
            m_removed = removed;
            m_at = change.at;
        }
        // Zero after a pure deletion, which lets the next deletion join. After a replacement it
        // marks where typing goes on: X typed over "bcd", then Y, is undone as one step.
        m_inserted = change.inserted.size();
        m_any = true;
        return;
    }
    if (change.inserted.empty()) return;
    // After a pure deletion m_inserted is 0, so typing at that very spot joins it too, and
    // m_removed is kept: one undo swaps the typed text for the deleted one.
    if (m_any && change.at == m_at + m_inserted) {
        m_inserted += change.inserted.size();  // typing on
        return;
    }
    m_any = true;
    m_at = change.at;
    m_inserted = change.inserted.size();
    m_removed.clear();
}

// Swaps the inserted text with the removed one, so the record then describes the reverse change.
// With "XY" typed at 2 in "abcd", the first undo takes it out and leaves an empty selection at 2;
// the second puts it back, selected from 2 to 4. The clamps keep the replacement inside a text
// shorter than the record expects.
std::pair<std::size_t, std::size_t> EditUndo::Undo(std::u16string& text) {
    const std::size_t at = std::min(m_at, text.size());
    const std::size_t inserted = std::min(m_inserted, text.size() - at);
    std::u16string back = text.substr(at, inserted);
    text.replace(at, inserted, m_removed);
    const std::pair<std::size_t, std::size_t> selection{at, at + m_removed.size()};
    m_at = at;
    m_inserted = m_removed.size();
    m_removed = std::move(back);
    return selection;
}

std::size_t NextWordStart(std::u16string_view text, std::size_t from) {
    std::size_t i = std::min(from, text.size());
    while (i < text.size() && !IsWordSpace(text[i])) ++i;
    while (i < text.size() && IsWordSpace(text[i])) ++i;
    return i;
}

// Spaces are skipped before the word, so that a caret already at a word's start goes on to the one
// before: in "ab  cd", 5 gives 4 and 4 gives 0.
std::size_t PreviousWordStart(std::u16string_view text, std::size_t from) {
    std::size_t i = std::min(from, text.size());
    while (i > 0 && IsWordSpace(text[i - 1])) --i;
    while (i > 0 && !IsWordSpace(text[i - 1])) --i;
    return i;
}

// Letters are compared in lower case, so a driver has to report them that way even with Shift
// held. `Nothing` differs from `None` in that OnEditKey still reports the key as taken.
EditKeyAction EditKeyActionOf(const KeyStroke& key) {
    if (!key.control || key.alt || key.meta) return EditKeyAction::None;
    switch (key.key) {
        case Key::Left:
            return EditKeyAction::WordLeft;
        case Key::Right:
            return EditKeyAction::WordRight;
        case Key::Backspace:
            return EditKeyAction::Nothing;
        case Key::Character:
            if (key.character == u'z') return EditKeyAction::Undo;  // Shift or not
            if (key.character == u'a' || key.character == u'y') return EditKeyAction::Nothing;
            return EditKeyAction::None;
        default:
            return EditKeyAction::None;
    }
}

// ---- The edit control's events -------------------------------------------

std::u16string Control::WidgetText() const {
    // A lone CR (pasted) stands in the widget as a space, one for one, since
    // a page's field cannot hold it.
    std::u16string shown = m_text;
    if (m_kind == ItemKind::Edit && !IsMultiLine())
        std::replace(shown.begin(), shown.end(), u'\r', u' ');
    return shown;
}

// m_text must already hold the new text. The text goes to the driver before the selection, whose
// positions count in it.
void Control::ShowEdit(std::size_t anchor, std::size_t caret) {
    Driver& driver = TheDriver();
    driver.SetText(*this, WidgetText());
    driver.SetSelection(*this, static_cast<int>(anchor), static_cast<int>(caret));
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void Control::OnEdited(std::u16string_view text) {
    if (IsMultiLine()) {
        m_text = text;
    } else {
        const int caret = std::max(TheDriver().Selection(*this).second, 0);
        const EditChange change =
            ChangeBetween(WidgetText(), text, static_cast<std::size_t>(caret));
        // The change was found in the widget's form of the text but is applied to m_text;
        // positions agree because a CR shows as exactly one space. Taking `text` whole would lose
        // such a CR: "a\rb" shown as "a b" and edited to "a bc" becomes "a\rbc".
        m_undo.Record(m_text, change);
        m_text.replace(change.at, change.removed, change.inserted);
    }
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void Control::OnPaste(std::u16string_view payload) {
    if (m_kind != ItemKind::Edit || IsReadOnly()) return;
    // A multi-line edit keeps every line, with LF line ends as it holds them.
    std::u16string line(IsMultiLine() ? payload : FirstLineOfPaste(payload));
    if (IsMultiLine())
        for (std::size_t i = line.find(u"\r\n"); i != line.npos; i = line.find(u"\r\n", i))
            line.erase(i, 1);
    const auto [anchor, caret] = TheDriver().Selection(*this);
    const auto from = static_cast<std::size_t>(
        std::clamp(std::min(anchor, caret), 0, static_cast<int>(m_text.size())));
    const auto to = static_cast<std::size_t>(
        std::clamp(std::max(anchor, caret), 0, static_cast<int>(m_text.size())));
    // What fits under the limit once the selection is gone.
    const std::size_t left = m_text.size() - (to - from);
    const auto limit = static_cast<std::size_t>(kEditTextLimit);
    // With 29,998 units of which 3 are selected, left is 29,995 and five more fit. A text already
    // over the limit gives 0 instead of an unsigned wrap, and the selection is still removed.
    const std::size_t room = left < limit ? limit - left : 0;
    const EditChange change{from, to - from, line.substr(0, room)};
    // With nothing to remove or insert, the undo record stays as it was and no notification goes
    // out.
    if (change.removed == 0 && change.inserted.empty()) return;
    m_undo.Record(m_text, change);
    m_text.replace(change.at, change.removed, change.inserted);
    const std::size_t end = from + change.inserted.size();
    ShowEdit(end, end);
}

void Control::OnUndo() {
    if (m_kind != ItemKind::Edit || IsReadOnly() || !m_undo.CanUndo()) return;
    const auto [from, to] = m_undo.Undo(m_text);
    ShowEdit(from, to);
}

bool Control::CanUndo() const { return !IsReadOnly() && m_undo.CanUndo(); }

// Paste is offered without asking what the clipboard holds. Delete stays available in a password
// edit, as it copies nothing.
std::vector<MenuItem> Control::EditMenu() const {
    const auto [anchor, caret] = TheDriver().Selection(*this);
    const bool editable = !IsReadOnly();
    const bool selected = anchor != caret;
    const bool shown = !(Style() & win::kEsPassword);  // a password is never copied
    const auto entry = [](UINT_PTR id, const char16_t* text, bool enabled) {
        return MenuItem{enabled ? 0u : kMenuGrayed, id, text};
    };
    return {entry(kEditMenuUndo, u"&Undo", CanUndo()),
            MenuItem{MF_SEPARATOR, 0, {}},
            entry(kEditMenuCut, u"Cu&t", editable && shown && selected),
            entry(kEditMenuCopy, u"&Copy", shown && selected),
            entry(kEditMenuPaste, u"&Paste", editable),
            entry(kEditMenuDelete, u"&Delete", editable && selected),
            MenuItem{MF_SEPARATOR, 0, {}},
            entry(kEditMenuSelectAll, u"Select &All", !m_text.empty())};
}

void Control::OnEditMenu(UINT_PTR command) {
    const auto [anchor, caret] = TheDriver().Selection(*this);
    const auto from = static_cast<std::size_t>(
        std::clamp(std::min(anchor, caret), 0, static_cast<int>(m_text.size())));
    const auto to = static_cast<std::size_t>(
        std::clamp(std::max(anchor, caret), 0, static_cast<int>(m_text.size())));
    switch (command) {
        case kEditMenuUndo:
            OnUndo();
            return;
        case kEditMenuCopy:
            Send(WM_COPY, 0, 0);
            return;
        case kEditMenuSelectAll:
            TheDriver().SetSelection(*this, 0, static_cast<int>(WidgetText().size()));
            return;
        case kEditMenuCut:
        case kEditMenuDelete:
            if (IsReadOnly() || from == to) return;
            // Copied while the selected text is still there; the erase below takes it away.
            if (command == kEditMenuCut) Send(WM_COPY, 0, 0);
            m_undo.Record(m_text, {from, to - from, {}});
            m_text.erase(from, to - from);
            ShowEdit(from, from);
            return;
        default:
            return;
    }
}

bool Control::OnEditKey(const KeyStroke& key, bool query) {
    if (m_kind != ItemKind::Edit) return false;
    const EditKeyAction action = EditKeyActionOf(key);
    // A query only learns whether the edit takes the key and changes nothing. Ctrl+Z counts as
    // taken even when there is nothing to undo.
    if (action == EditKeyAction::None || query) return action != EditKeyAction::None;
    Driver& driver = TheDriver();
    switch (action) {
        case EditKeyAction::Undo:
            OnUndo();
            break;
        case EditKeyAction::WordLeft:
        case EditKeyAction::WordRight: {
            const auto [anchor, caret] = driver.Selection(*this);
            const std::u16string text = WidgetText();
            const auto from = static_cast<std::size_t>(std::max(caret, 0));
            const std::size_t to = action == EditKeyAction::WordLeft ? PreviousWordStart(text, from)
                                                                     : NextWordStart(text, from);
            // With Shift the anchor stays and the selection grows or shrinks; otherwise both ends
            // meet at the new place. In "ab cd" with anchor 0 and caret 2, Ctrl+Right gives 3 and
            // 3, with Shift 0 and 3.
            driver.SetSelection(*this, key.shift ? anchor : static_cast<int>(to),
                                static_cast<int>(to));
            break;
        }
        case EditKeyAction::None:
        case EditKeyAction::Nothing:
            break;
    }
    return true;
}

}  // namespace emulation
