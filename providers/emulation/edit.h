// The edit control's rules, as USER32's edit keeps them, over any toolkit:
// what a paste keeps, the one-level undo, moving by words and which Ctrl
// keys an edit takes. A driver reports what the user did (a paste's payload,
// the text after a key, the keys); the model decides what it makes of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/system_menu.h"

namespace emulation {

// What a single-line edit keeps of a pasted text: up to its first line
// feed (with a CR just before it) or NUL. A lone CR stays.
std::u16string_view FirstLineOfPaste(std::u16string_view text);

// A change of an edit's text: `removed` units at `at` replaced by `inserted`.
struct EditChange {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::u16string inserted;
};

// The change that made `after` out of `before`, the caret at `caret` after
// it: a typed or pasted text ends at the caret, a deletion leaves the caret
// where it was.
EditChange ChangeBetween(std::u16string_view before, std::u16string_view after, std::size_t caret);

// The one level of undo a Win32 edit has. It holds the last change, which
// goes on while text is inserted where its own insertion ends (typing on)
// or, when it inserted nothing, deleted next to what it deleted (Backspace
// after Backspace, Delete after Delete); any other change starts a new one.
// Undo puts back what the change replaced, selected, and is itself the
// change that undoing again undoes: undoing twice redoes.
class EditUndo {
  public:
    bool CanUndo() const { return m_any; }
    void Clear();
    // `change` is about to be made to `text`.
    void Record(std::u16string_view text, const EditChange& change);
    // Undoes the last change in `text`; the selection of what came back.
    std::pair<std::size_t, std::size_t> Undo(std::u16string& text);

  private:
    bool m_any = false;
    std::size_t m_at = 0;        // where the change is
    std::size_t m_inserted = 0;  // how much it inserted there
    std::u16string m_removed;    // what it removed
};

// Ctrl+Right: the start of the next word; Ctrl+Left: the start of this or
// the previous one. Words are what lies between spaces, tabs and line ends.
std::size_t NextWordStart(std::u16string_view text, std::size_t from);
std::size_t PreviousWordStart(std::u16string_view text, std::size_t from);

// What a key does in an edit with the focus, for the keys the edit decides
// beyond typing: Ctrl+Z undoes (Ctrl+Shift+Z too, no redo), Ctrl+Left and
// Ctrl+Right move by words (Shift extends), and Ctrl+A, Ctrl+Y and
// Ctrl+Backspace do nothing at all. Other keys are the widget's own: `None`.
enum class EditKeyAction { None, Nothing, Undo, WordLeft, WordRight };
EditKeyAction EditKeyActionOf(const KeyStroke& key);

// The commands of an edit's context menu, by the messages they stand for.
enum : UINT_PTR {
    kEditMenuUndo = 0x0304,       // WM_UNDO
    kEditMenuCut = 0x0300,        // WM_CUT
    kEditMenuCopy = 0x0301,       // WM_COPY
    kEditMenuPaste = 0x0302,      // WM_PASTE: the driver reads the clipboard
    kEditMenuDelete = 0x0303,     // WM_CLEAR
    kEditMenuSelectAll = 0x00B1,  // EM_SETSEL over the whole text
};
// A greyed entry's flag (MF_GRAYED).
constexpr UINT kMenuGrayed = 0x0001;

}  // namespace emulation
