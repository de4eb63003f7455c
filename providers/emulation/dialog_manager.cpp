/*
 * Turns a key press in a dialog into a DialogAction, reading the controls only through DialogItem
 * and changing none of them. A caller first asks IsDialogKey whether the key belongs to the
 * dialog; if so, DialogKeyAction picks the rule for it and returns the action for the caller to
 * carry out. The second step does not check modifiers again, so it relies on the first. Nothing is
 * remembered between calls: the order of the items and their current style, visibility and enabled
 * state decide each answer.
 */
#include "providers/emulation/dialog_manager.h"

#include "providers/emulation/ansi.h"
#include "providers/emulation/win32_styles.h"

namespace emulation {

namespace {

bool IsDefaultButton(const DialogItem& item);

bool WantsReturn(const DialogItem& item) {
    constexpr DWORD kBoth = win::kEsMultiLine | win::kEsWantReturn;
    return item.Kind() == ItemKind::Edit && (item.ItemStyle() & kBoth) == kBoth;
}

bool IsDefaultButton(const DialogItem& item) {
    return item.Kind() == ItemKind::PushButton &&
           (item.ItemStyle() & win::kBsTypeMask) == win::kBsDefPushButton;
}

// The caller picks the answer for an item that is not in the list: the list's size where absence
// must be told apart, or 0 in LabelBefore, where it leaves nothing to search.
std::size_t IndexOf(DialogItems items, const DialogItem* item, std::size_t otherwise) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return i;
    return otherwise;
}

DialogAction Command(DialogItem* item, int id) {
    return {DialogAction::Type::Command, item, id, DialogAction::Reason::Tab};
}

DialogAction Focus(DialogItem* item, DialogAction::Reason reason) {
    if (item == nullptr) return {};
    return {DialogAction::Type::Focus, item, 0, reason};
}

DialogAction PressDefault(DialogItems items, DialogItem* focused) {
    // A focused push button is the default while it has the focus.
    if (focused && focused->Kind() == ItemKind::PushButton)
        return Command(focused, focused->ItemId());
    // A multi-line edit hands Enter on to the default button, which takes the focus.
    const bool fromMultiLine = focused && focused->Kind() == ItemKind::Edit &&
                               (DialogCode(*focused) & win::kDlgcWantAllKeys);
    DialogItem* target = nullptr;
    for (DialogItem* item : items)
        if (!target && IsDefaultButton(*item)) target = item;
    // With no default button the command is IDOK, even when no item has that id; the action then
    // carries a null item. An IDOK item that does exist can still veto the command by being
    // disabled.
    const int id = target ? target->ItemId() : IDOK;
    if (!target) target = ItemById(items, IDOK);
    if (target && !target->ItemEnabled()) return {};
    DialogAction command = Command(target, id);
    command.focusFirst = fromMultiLine && target != nullptr;
    return command;
}

// The key must not be 0, since ItemMnemonic gives 0 for items without a mnemonic and they would
// match. IsDialogKey turns such a key away.
DialogAction Mnemonic(DialogItems items, const DialogItem* focused, char16_t key) {
    const std::size_t n = items.size();
    // The search starts after the focused control and wraps around.
    const std::size_t at = IndexOf(items, focused, n);
    const std::size_t start = at == n ? 0 : at + 1;
    for (std::size_t step = 0; step < n; ++step) {
        // With 5 items and the focus on index 3, the order is 4, 0, 1, 2, 3, so repeated presses
        // cycle through items sharing a mnemonic and the focused one comes last.
        DialogItem* item = items[(start + step) % n];
        if (ItemMnemonic(*item) != key || !item->ItemVisible()) continue;
        // The first visible match settles the search: a disabled button yields Nothing rather than
        // passing the key to a later item with the same mnemonic.
        if (item->Kind() == ItemKind::PushButton)
            return item->ItemEnabled() ? Command(item, item->ItemId()) : DialogAction{};
        return Focus(NextTabStop(items, item, true), DialogAction::Reason::Mnemonic);
    }
    return {};
}

}  // namespace

char16_t MnemonicOf(std::u16string_view caption) {
    // Stopping one short of the end ignores a lone trailing "&" and keeps caption[i + 1] in range.
    // In "Save && &Exit" the pair is skipped whole and the result is 'e'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;  // "&&" is a literal ampersand
            continue;
        }
        return AnsiLower(caption[i + 1]);
    }
    return 0;
}

char16_t ItemMnemonic(const DialogItem& item) {
    switch (item.Kind()) {
        case ItemKind::StaticText:
            if (item.ItemStyle() & win::kSsNoPrefix) return 0;
            return MnemonicOf(item.Caption());
        case ItemKind::GroupBox:
        case ItemKind::PushButton:
            return MnemonicOf(item.Caption());
        default:
            return 0;
    }
}

// The other rules depend on these bits: IsDialogKey reads the characters and arrows bits, and
// PressDefault takes the all-keys bit as the sign of a multi-line edit.
UINT DialogCode(const DialogItem& item) {
    switch (item.Kind()) {
        case ItemKind::Edit:
            return win::kDlgcWantChars | win::kDlgcHasSetSel | win::kDlgcWantArrows |
                   ((item.ItemStyle() & win::kEsMultiLine) ? win::kDlgcWantAllKeys : 0);
        case ItemKind::PushButton:
            return win::kDlgcButton |
                   (IsDefaultButton(item) ? win::kDlgcDefPushButton : win::kDlgcUndefPushButton);
        case ItemKind::GroupBox:
        case ItemKind::StaticText:
        case ItemKind::Picture:
            return win::kDlgcStatic;
        case ItemKind::Other:
            break;
    }
    return 0;
}

DialogItem* NextInGroup(DialogItems items, const DialogItem* from, bool forward) {
    const std::size_t n = items.size();
    const std::size_t at = IndexOf(items, from, n);
    if (at == n) return nullptr;
    const auto startsGroup = [&](std::size_t i) {
        return (items[i]->ItemStyle() & win::kWsGroup) != 0;
    };
    // The group of `from`: from the WS_GROUP control at or before it to the next one.
    std::size_t first = at;
    while (first > 0 && !startsGroup(first)) --first;
    std::size_t last = at;
    while (last + 1 < n && !startsGroup(last + 1)) ++last;
    // The next control in template order, wrapping round the dialog's; one
    // that starts a group turns back to the start of this one. Going back,
    // the start of a group turns to its end.
    std::size_t i = at;
    // With 6 items and groups starting at 0 and 3, going forward from 5 wraps to 0, which starts a
    // group, so it turns to 3. Going back from 3 turns to 5.
    for (std::size_t step = 0; step < n; ++step) {
        if (forward) {
            i = i + 1 == n ? 0 : i + 1;
            if (startsGroup(i)) i = first;
        } else if (startsGroup(i)) {
            i = last;
        } else {
            i = i == 0 ? n - 1 : i - 1;
        }
        if (i == at) break;
        if (items[i]->ItemVisible() && items[i]->ItemEnabled()) return items[i];
    }
    return items[at];
}

bool CanTakeFocus(const DialogItem& item) {
    return (item.Kind() == ItemKind::PushButton || item.Kind() == ItemKind::Edit) &&
           item.ItemVisible() && item.ItemEnabled();
}

DialogItem* NextTabStop(DialogItems items, const DialogItem* from, bool forward) {
    const auto n = static_cast<long>(items.size());
    // An unknown or null `from` sits just outside the list, so the first step lands on item 0
    // going forward or on the last item going back.
    long index = forward ? -1 : n;
    for (long i = 0; i < n; ++i)
        if (items[static_cast<std::size_t>(i)] == from) index = i;
    for (long step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: going back
        // from 0 among 5 items, -1 becomes 4. The last step returns to `from`, so a sole tab stop
        // finds itself.
        const long i = ((index + (forward ? step : -step)) % n + n) % n;
        DialogItem* item = items[static_cast<std::size_t>(i)];
        if ((item->ItemStyle() & win::kWsTabStop) && CanTakeFocus(*item)) return item;
    }
    return nullptr;
}

DialogItem* ItemById(DialogItems items, int id) {
    // Ids are 16 bits: 0xFFFF is the -1 of IDC_STATIC.
    for (DialogItem* item : items)
        if (static_cast<WORD>(item->ItemId()) == static_cast<WORD>(id)) return item;
    return nullptr;
}

bool IsDialogKey(DialogItems items, const DialogItem* focused, const KeyStroke& key,
                 bool hasSystemMenu) {
    // Shift is allowed here because Shift+Tab goes backward; `none` excludes it too.
    const bool plain = !key.control && !key.alt && !key.meta;
    const bool none = plain && !key.shift;
    const bool altOnly = key.alt && !key.control && !key.meta && !key.shift;
    switch (key.key) {
        case Key::Tab:
            return plain;
        case Key::Escape:
            return none;
        case Key::Return:
            if (plain) return !(focused && WantsReturn(*focused));
            return false;
        case Key::Space:
        case Key::F4:
            return altOnly && hasSystemMenu;
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
            return plain && focused != nullptr && !(DialogCode(*focused) & win::kDlgcWantArrows);
        case Key::Character:
            break;
        case Key::Other:
        case Key::Backspace:
            return false;
    }
    // Mnemonics: with Alt always; alone when the focused control takes no text.
    const bool takesText = focused && (DialogCode(*focused) & win::kDlgcWantChars);
    if (!altOnly && !(none && !takesText)) return false;
    if (key.character == 0) return false;
    const char16_t wanted = AnsiLower(key.character);
    // A disabled item counts as a match here, so its key is still taken from the control even
    // though Mnemonic may then do nothing.
    for (const DialogItem* item : items)
        if (ItemMnemonic(*item) == wanted && item->ItemVisible()) return true;
    return altOnly;  // an unknown Alt+key still goes nowhere else
}

DialogAction DialogKeyAction(DialogItems items, DialogItem* focused, const KeyStroke& key) {
    switch (key.key) {
        case Key::Tab: {
            const bool forward = !key.shift;
            return Focus(NextTabStop(items, focused, forward),
                         forward ? DialogAction::Reason::Tab : DialogAction::Reason::Backtab);
        }
        case Key::Return:
            return PressDefault(items, focused);
        case Key::Escape:
            return CancelCommand(items);
        case Key::Space:
            return {DialogAction::Type::SystemMenu, nullptr, 0, DialogAction::Reason::Tab};
        case Key::F4:
            return {DialogAction::Type::Close, nullptr, 0, DialogAction::Reason::Tab};
        case Key::Character:
            return Mnemonic(items, focused, AnsiLower(key.character));
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down: {
            const bool forward = key.key == Key::Right || key.key == Key::Down;
            DialogItem* next = NextInGroup(items, focused, forward);
            // NextInGroup hands back the focused item when no other in the group qualifies, and
            // null when nothing is focused; both compare equal and give Nothing.
            return next == focused ? DialogAction{} : Focus(next, DialogAction::Reason::Mnemonic);
        }
        case Key::Other:
        case Key::Backspace:
            break;
    }
    return {};
}

DialogAction CancelCommand(DialogItems items) {
    DialogItem* cancel = ItemById(items, IDCANCEL);
    if (cancel && !cancel->ItemEnabled()) return {};
    // A dialog without an IDCANCEL item still gets the command, with a null item.
    return Command(cancel, IDCANCEL);
}

DialogItem* LabelBefore(DialogItems items, const DialogItem& edit) {
    constexpr DWORD kGroupTabStop = win::kWsGroup | win::kWsTabStop;
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping and
    // the edit itself is not examined.
    for (std::size_t j = IndexOf(items, &edit, 0); j-- > 0;) {
        DialogItem* before = items[j];
        if (before->Kind() == ItemKind::StaticText) return before;
        // Both bits are needed to stop: a preceding edit with only WS_TABSTOP is passed over, so
        // two edits in a row can share one label.
        if ((before->ItemStyle() & kGroupTabStop) == kGroupTabStop) return nullptr;
    }
    return nullptr;
}

}  // namespace emulation
