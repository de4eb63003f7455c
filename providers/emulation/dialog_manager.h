// The dialog manager's rules, as Win32 dialogs follow them, over any toolkit.
//
// A provider describes each control through DialogItem, in template order,
// and turns its toolkit's key events into KeyStrokes; the rules answer with
// what to do: move the focus, send a command, open the system menu. The
// provider then does it with its widgets.
//
//  - Tab and Shift+Tab move among the visible, enabled WS_TABSTOP push
//    buttons and edits in template order, wrapping around.
//  - A mnemonic ("&A" in a caption) on a label or group box moves to the next
//    tab stop after it; on a push button it clicks the button. The search
//    starts after the focused control and wraps. Alt+key always asks for a
//    mnemonic; the key alone does when the focused control takes no text.
//  - Enter clicks the focused push button, or else gives the default command:
//    the first BS_DEFPUSHBUTTON's id, or IDOK; nothing if that button is
//    disabled. An edit with ES_MULTILINE | ES_WANTRETURN keeps its Enter.
//  - Escape and WM_CLOSE give IDCANCEL, unless the IDCANCEL button is disabled.
//  - Alt+Space opens the system menu of a dialog with WS_SYSMENU, and
//    Alt+F4 chooses its Close.
//  - The arrow keys move the focus to the next (Down, Right) or previous
//    (Up, Left) visible, enabled control of the focused control's group,
//    wrapping inside the group, labels included, unless the control keeps
//    the arrows (DLGC_WANTARROWS): a group runs from a WS_GROUP control to
//    the next one.
//  - Which keys a control keeps is its WM_GETDLGCODE answer (DialogCode).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "win32/win32.h"

namespace emulation {

enum class ItemKind { PushButton, GroupBox, Edit, StaticText, Picture, Other };

// What the rules need to know of a control.
class DialogItem {
  public:
    virtual int ItemId() const = 0;
    virtual DWORD ItemStyle() const = 0;
    virtual ItemKind Kind() const = 0;
    virtual bool ItemVisible() const = 0;  // shown in the dialog
    virtual bool ItemEnabled() const = 0;
    // The caption whose "&" marks the mnemonic: a label's, group box's or button's.
    virtual std::u16string_view Caption() const = 0;

  protected:
    ~DialogItem() = default;
};

using DialogItems = std::span<DialogItem* const>;

enum class Key {
    Other,
    Tab,
    Return,
    Escape,
    Space,
    Character,
    Left,
    Right,
    Up,
    Down,
    Backspace,
    F4
};

struct KeyStroke {
    Key key = Key::Other;
    char16_t character = 0;  // the key's character for mnemonics, for Key::Character
    bool shift = false, control = false, alt = false, meta = false;
};

struct DialogAction {
    enum class Type { Nothing, Focus, Command, SystemMenu, Close };
    enum class Reason { Tab, Backtab, Mnemonic };
    Type type = Type::Nothing;
    DialogItem* item = nullptr;  // Focus: where to; Command: the control, or null
    int id = 0;                  // Command: the command's id (BN_CLICKED)
    Reason reason = Reason::Tab;
    // Command: the focus moves to the command's button first (Enter in a
    // multi-line edit that does not keep it).
    bool focusFirst = false;
};

// What a predefined control answers to WM_GETDLGCODE: an edit keeps
// characters and arrows and takes EM_SETSEL (a multi-line one all keys), a
// push button says whether it is the default, a label or group box is static.
UINT DialogCode(const DialogItem& item);

// The next (or previous) visible, enabled control in `from`'s group,
// wrapping inside it; `from` itself when it is alone there.
DialogItem* NextInGroup(DialogItems items, const DialogItem* from, bool forward);

// The mnemonic of a caption, lower-cased ("&A" gives 'a', "&&" is no
// mnemonic); 0 when it has none.
char16_t MnemonicOf(std::u16string_view caption);
// The item's mnemonic: a label's (without SS_NOPREFIX), group box's or push
// button's; 0 for other controls.
char16_t ItemMnemonic(const DialogItem& item);

// Whether the item can hold the focus: a visible, enabled push button or edit.
bool CanTakeFocus(const DialogItem& item);

// The next tab stop after `from` (null: before the first), forward or back.
DialogItem* NextTabStop(DialogItems items, const DialogItem* from, bool forward);

DialogItem* ItemById(DialogItems items, int id);

// Whether a key in a dialog whose focus is on `focused` (null: on the dialog
// itself) is the dialog manager's, rather than the control's.
bool IsDialogKey(DialogItems items, const DialogItem* focused, const KeyStroke& key,
                 bool hasSystemMenu);

// What a dialog key does with the focus on `focused`; a dialog key with
// nothing to do gives Type::Nothing.
DialogAction DialogKeyAction(DialogItems items, DialogItem* focused, const KeyStroke& key);

// The command Escape and WM_CLOSE give: IDCANCEL, or Nothing when that button
// is disabled.
DialogAction CancelCommand(DialogItems items);

// The label that names an edit for assistive technology: the nearest static
// text before it in template order; a control that both starts a group and is
// a tab stop ends the search. Null when there is none.
DialogItem* LabelBefore(DialogItems items, const DialogItem& edit);

}  // namespace emulation
