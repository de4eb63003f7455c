/*
 * Keeps the whole state of dialogs and controls in memory, so that the window model can run with
 * no toolkit behind it. The model reaches it through the Driver overrides, which find the state
 * hung on each window by way of Of. Tasks posted to one process-wide queue run only inside
 * RunModal, and a nested dialog pumps that same queue. Keys pressed by a test go to the model
 * first, and only those it leaves reach the simulated edit or button. Install has to come first,
 * since it loads the resources and hands the driver to the model; queue and driver are used
 * without locks, so calls belong on one thread.
 */
#include "providers/null/null_driver.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "providers/emulation/ansi.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/win32_styles.h"

namespace nulldriver {

namespace {

using emulation::Control;
using emulation::Dialog;

// Only the starting value: ChangeScreen replaces the driver's copy, and the work area follows it.
constexpr RECT kScreen{0, 0, 1024, 768};
// A dialog frame with a caption, as Windows draws it at 96 dpi.
constexpr LONG kBorder = 3, kCaption = 19;
constexpr emulation::BaseUnits kUnits{6, 13};

constexpr unsigned kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B,
                   kVkSpace = 0x20, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;

struct NullDialog final : emulation::NativeWindow {
    RECT frame{};  // outer rectangle on the screen
    bool shown = false;
    // Not owned; null until SetFocus is first called for a control of this dialog.
    Control* focus = nullptr;
    emulation::AccessibleRecord accessible;
};

struct NullControl final : emulation::NativeWindow {
    std::u16string text;
    // Offsets into `text` in UTF-16 units. The anchor stays put while Shift moves the caret, so
    // either may be the larger; equal values mean nothing is selected.
    int anchor = 0, caret = 0;
    emulation::AccessibleRecord accessible;
};

// A function-local static is built on first use, so Post works before a driver is installed.
std::deque<std::function<void()>>& Tasks() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

// The cast holds only for windows whose native part this driver created, in CreateDialogWindow or
// CreateControl.
NullDialog& Of(const Dialog& dialog) { return dialog.Native<NullDialog>(); }
NullControl& Of(const Control& control) { return control.Native<NullControl>(); }

// Runs posted tasks until `ended`; false when none is left before that.
bool Pump(const std::function<bool()>& ended) {
    // Asked before each task, so a loop that has ended runs nothing more and leaves later tasks
    // queued for the loop around it.
    while (!ended()) {
        if (Tasks().empty()) return false;
        // Taken off the queue before it runs: the task may post others or open a nested dialog,
        // whose pump would otherwise find this same task at the front and run it again.
        const std::function<void()> task = std::move(Tasks().front());
        Tasks().pop_front();
        task();
    }
    return true;
}

// The keys the dialog manager knows by name, by their virtual keys.
struct NamedKey {
    unsigned vk;
    emulation::Key key;
};
constexpr NamedKey kNamedKeys[] = {
    {kVkTab, emulation::Key::Tab},        {kVkReturn, emulation::Key::Return},
    {kVkEscape, emulation::Key::Escape},  {kVkSpace, emulation::Key::Space},
    {kVkLeft, emulation::Key::Left},      {kVkRight, emulation::Key::Right},
    {kVkUp, emulation::Key::Up},          {kVkDown, emulation::Key::Down},
    {kVkBack, emulation::Key::Backspace}, {0x73 /* VK_F4 */, emulation::Key::F4},
};

// Named keys win over characters; a key that is neither keeps KeyStroke's default key and carries
// only its modifiers.
emulation::KeyStroke StrokeOf(unsigned vk, bool shift, bool control, bool alt) {
    emulation::KeyStroke k;
    k.shift = shift;
    k.control = control;
    k.alt = alt;
    for (const NamedKey& named : kNamedKeys)
        if (named.vk == vk) {
            k.key = named.key;
            return k;
        }
    // Letters and digits: the character for mnemonics, lower case.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        k.key = emulation::Key::Character;
        // Virtual keys of letters are their upper case codes, so 0x51 ('Q') becomes 'q'; digits
        // lie below 'A' and pass unchanged. Shift does not alter the character, only its flag.
        k.character = static_cast<char16_t>(vk >= 'A' ? vk - 'A' + 'a' : vk);
    }
    return k;
}

// What a focused edit does with a key the dialog manager left to it.
void EditKey(Control& edit, unsigned vk, bool shift) {
    NullControl& n = Of(edit);
    const int from = std::min(n.anchor, n.caret), to = std::max(n.anchor, n.caret);
    const auto length = static_cast<int>(n.text.size());
    if (vk == kVkLeft || vk == kVkRight) {
        // Steps from the caret even when text is selected: with anchor 2 and caret 5, Right puts
        // both at 6, or only the caret if Shift is down. The clamp stops it at either end of the
        // text.
        const int caret = std::clamp(n.caret + (vk == kVkLeft ? -1 : 1), 0, length);
        n.caret = caret;
        if (!shift) n.anchor = caret;
        return;
    }
    // Checked after the arrows, so a read-only edit still lets the caret move and text be
    // selected.
    if (edit.IsReadOnly()) return;
    // Stays empty for Backspace, which turns the replacement below into a deletion.
    std::u16string typed;
    if (vk >= 'A' && vk <= 'Z')
        typed = static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
    else if ((vk >= '0' && vk <= '9') || vk == kVkSpace)
        typed = static_cast<char16_t>(vk);
    else if (vk == 0xBD)  // VK_OEM_MINUS
        typed = u"-";
    else if (vk == 0xBE)  // VK_OEM_PERIOD
        typed = u".";
    else if (vk != kVkBack)
        return;
    // Typing and Backspace both replace the selection. With none, Backspace widens the range by
    // one unit to the left: in "abc" with the caret at 2 it replaces 1..2 by nothing, leaving "ac"
    // and the caret at 1.
    int start = from;
    if (vk == kVkBack && from == to) {
        // Nothing stands before the caret, so the model hears of no edit.
        if (from == 0) return;
        start = from - 1;
    }
    n.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(to - start), typed);
    n.anchor = n.caret = start + static_cast<int>(typed.size());
    // Comes last, so that a handler asking for the selection finds it already in step with the new
    // text.
    edit.OnEdited(n.text);
}

}  // namespace

class NullDriver final : public emulation::Driver {
  public:
    void SetModule(std::span<const std::uint8_t> res) { m_loaded = m_resources.Load(res); }

    const emulation::ResourceFile* Module(HINSTANCE instance) override {
        // A null instance and ModuleHandle's value both mean the executable; any other instance
        // has no resources here.
        const bool executable = instance == nullptr || instance == ModuleHandle();
        return executable && m_loaded ? &m_resources : nullptr;
    }
    // The address serves as a unique handle that is not null; it is compared, not read through.
    HMODULE ModuleHandle() { return reinterpret_cast<HMODULE>(&m_resources); }
    RECT ScreenRect() override { return m_screen; }
    RECT WorkArea() override { return m_screen; }
    void SetScreen(const RECT& screen) { m_screen = screen; }
    int IconSize() override { return 32; }

    std::unique_ptr<emulation::NativeWindow> CreateDialogWindow(
        Dialog&, const emulation::DialogRequest&, emulation::BaseUnits& units) override {
        units = kUnits;
        return std::make_unique<NullDialog>();
    }
    // Grows the frame from its top left corner: a client area of 200 x 100 gives a frame of 206 x
    // 125.
    void SetClientSize(Dialog& dialog, int width, int height) override {
        RECT& f = Of(dialog).frame;
        f.right = f.left + width + 2 * kBorder;
        f.bottom = f.top + height + 2 * kBorder + kCaption;
    }
    // The inverse of SetClientSize, so both must count the same borders and caption.
    emulation::Size ClientSize(const Dialog& dialog) override {
        const RECT& f = Of(dialog).frame;
        return {f.right - f.left - 2 * kBorder, f.bottom - f.top - 2 * kBorder - kCaption};
    }
    RECT FrameRect(const Dialog& dialog) override { return Of(dialog).frame; }
    void MoveFrame(Dialog& dialog, emulation::Point at) override {
        RECT& f = Of(dialog).frame;
        // The new rectangle is built in full before it is assigned, so the size still comes from
        // the old corners.
        f = {at.x, at.y, at.x + (f.right - f.left), at.y + (f.bottom - f.top)};
    }
    emulation::Point ClientOrigin(const Dialog& dialog) override {
        const RECT& f = Of(dialog).frame;
        return {f.left + kBorder, f.top + kBorder + kCaption};
    }
    void SetTitle(Dialog&, std::u16string_view) override {}
    void SetIcons(Dialog&, HICON, HICON) override {}
    bool IsIconic(const Dialog&) override { return false; }
    void StartMove(Dialog&) override {}

    std::unique_ptr<emulation::NativeWindow> CreateControl(
        Control& control, const emulation::DialogItemTemplate&, const emulation::ResourceFile&,
        std::optional<emulation::Size>&) override {
        auto native = std::make_unique<NullControl>();
        native->text = control.ShownText();
        return native;
    }
    void MoveControl(Control&, const RECT&) override {}
    // The selection is cut to the new length rather than reset: anchor 2 and caret 8 become 2 and
    // 5 when the text has five units.
    void SetText(Control& control, std::u16string_view text) override {
        NullControl& n = Of(control);
        n.text = text;
        n.anchor = std::min(n.anchor, static_cast<int>(text.size()));
        n.caret = std::min(n.caret, static_cast<int>(text.size()));
    }
    // Stored unclamped: EditKey uses both as offsets into the text, so callers must pass values
    // that lie within it.
    void SetSelection(Control& control, int anchor, int caret) override {
        Of(control).anchor = anchor;
        Of(control).caret = caret;
    }
    std::pair<int, int> Selection(const Control& control) override {
        return {Of(control).anchor, Of(control).caret};
    }
    void SetDefaultLook(Control&, bool) override {}  // the style tells
    void SetAccessible(Control& control, const emulation::AccessibleRecord& record) override {
        Of(control).accessible = record;
    }
    void SetAccessible(Dialog& dialog, const emulation::AccessibleRecord& record) override {
        Of(dialog).accessible = record;
    }
    void Announce(Control&, std::u16string_view text) override { m_announced.emplace_back(text); }

    void SetFocus(Control& control, emulation::FocusReason) override {
        // Kept on the top dialog, where PressKey looks it up, so each such dialog remembers its
        // own focus.
        Of(control.TopDialog()).focus = &control;
    }
    Control* Focus(const Dialog& dialog) override { return Of(dialog).focus; }
    void Repaint(emulation::Window&) override {}
    void FillBackground(Dialog&) override {}
    bool DrawIcon(Dialog&, HICON icon, int, int, int) override { return icon != nullptr; }
    void CopyText(Control&, std::u16string_view text) override { m_clipboard = text; }
    std::optional<UINT_PTR> PopupMenu(Dialog&, const std::vector<emulation::MenuItem>&,
                                      emulation::Point, bool) override {
        return std::nullopt;  // nobody chooses: the menu closes
    }

    // Blocks until the dialog has ended. An empty queue would leave the loop waiting for good, so
    // it reports this and ends the dialog with -2 instead.
    void RunModal(Dialog& dialog, const emulation::ModalState& state) override {
        Of(dialog).shown = true;
        if (!Pump([&] { return state.Ended(); })) {
            std::fputs("null driver: a dialog's modal loop ran out of tasks\n", stderr);
            dialog.End(-2);
        }
        Of(dialog).shown = false;
    }
    // Nothing to wake: the pump asks state.Ended() again after each task.
    void EndModal(Dialog&) override {}

    std::u16string m_clipboard;
    std::vector<std::u16string> m_announced;

  private:
    // Its address is the module handle, so it must not move while handles are in use.
    emulation::ResourceFile m_resources;
    bool m_loaded = false;
    RECT m_screen = kScreen;
};

NullDriver& TheNullDriver() {
    static NullDriver driver;
    return driver;
}

void Install(std::span<const std::uint8_t> resFile) {
    TheNullDriver().SetModule(resFile);
    // The resources are loaded by now, so the model's first request can already find its
    // templates.
    emulation::SetDriver(&TheNullDriver());
}

// With no modal loop running, the task simply waits for the next one.
void Post(std::function<void()> task) { Tasks().push_back(std::move(task)); }

void PressKey(unsigned vk, bool shift, bool control, bool alt) {
    Dialog* dialog = Dialog::Active();
    if (dialog == nullptr) return;
    Control* focused = TheNullDriver().Focus(*dialog);
    // Once the model has taken the key, `focused` is not touched again, as handling it may have
    // ended the dialog.
    if (dialog->OnKey(focused, StrokeOf(vk, shift, control, alt))) return;
    // Ctrl+V pastes what the clipboard holds, whole: the model keeps what it keeps.
    if (focused && focused->Kind() == emulation::ItemKind::Edit && control && !alt && vk == 'V') {
        focused->OnPaste(TheNullDriver().m_clipboard);
        return;
    }
    // Ctrl and Alt combinations the model left type nothing, so Ctrl+A does not insert an "a".
    if (focused == nullptr || control || alt) return;
    if (focused->Kind() == emulation::ItemKind::Edit) {
        EditKey(*focused, vk, shift);
    } else if (focused->Kind() == emulation::ItemKind::PushButton && vk == kVkSpace) {
        focused->OnClicked();
    }
}

void ChangeScreen(const RECT& screen) {
    // OnWorkAreaChanged is given only the old area, so that is read first and the new one set
    // before the call.
    const RECT before = TheNullDriver().WorkArea();
    TheNullDriver().SetScreen(screen);
    Dialog::OnWorkAreaChanged(before);
}

HWND Focus() {
    Dialog* dialog = Dialog::Active();
    Control* focused = dialog ? TheNullDriver().Focus(*dialog) : nullptr;
    return focused ? focused->Handle() : nullptr;
}

std::u16string ClipboardText() { return TheNullDriver().m_clipboard; }

emulation::AccessibleRecord Accessible(HWND window) {
    emulation::Window* w = emulation::Window::FromHandle(window);
    // An unknown handle gives an empty record. A window that is no control is taken to be a
    // dialog.
    if (w == nullptr) return {};
    if (Control* c = w->AsControl()) return Of(*c).accessible;
    return Of(*w->AsDialog()).accessible;
}
void SetClipboardText(std::u16string_view text) { TheNullDriver().m_clipboard = text; }

std::u16string AccessibleName(HWND control, HWND* label) {
    const emulation::AccessibleRecord record = Accessible(control);
    // When asked for, the label is written either way, null if no label gave the name.
    if (label) *label = record.label ? const_cast<Control*>(record.label)->Handle() : nullptr;
    return record.name;
}

std::vector<std::u16string> TakeAnnouncements() {
    // Leaves an empty list behind, so nothing is reported twice.
    return std::exchange(TheNullDriver().m_announced, {});
}

}  // namespace nulldriver

// LoadIconA for the executable's icon groups: a handle per group, one for
// the process's life; the null driver draws none of them.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    static std::map<std::pair<std::uint16_t, std::u16string>, std::unique_ptr<char>> icons;
    const emulation::ResourceFile* resources =
        instance ? nulldriver::TheNullDriver().Module(instance) : nullptr;
    const auto name = emulation::ResourceId::FromArgument(iconName);
    if (resources == nullptr || !name ||
        !resources->Find(emulation::ResourceId::Ordinal(emulation::rt::kGroupIcon), *name))
        return nullptr;
    // The first request makes an empty entry, then one char whose address is the handle. Later
    // requests for the same group find it, and the address holds as the map grows.
    auto& icon = icons[{name->ordinal, name->name}];
    if (!icon) icon = std::make_unique<char>();
    return reinterpret_cast<HICON>(icon.get());
}

// KERNEL32's module call for the executable, whose templates the dialogs use.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == nullptr ? nulldriver::TheNullDriver().ModuleHandle() : nullptr;
}
