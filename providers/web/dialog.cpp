// Dialogs: creation from the template, the modal run, the default processing,
// the keyboard by the emulation's dialog-manager rules, and the system menu.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "providers/emulation/ansi.h"
#include "providers/emulation/win32_styles.h"
#include "providers/web/window_objects.h"

namespace web {

namespace win = emulation::win;
using emulation::ItemKind;

namespace {

// Menu entry states the page shows (MF_GRAYED, MF_DISABLED).
constexpr UINT kMfGrayed = 0x0001;
constexpr UINT kMfDisabled = 0x0002;

emulation::ModalNesting<Dialog>& Nesting() {
    static emulation::ModalNesting<Dialog> nesting;
    return nesting;
}

std::unordered_set<Dialog*>& LiveDialogs() {
    static std::unordered_set<Dialog*> live;
    return live;
}

// The page draws every dialog face with the embedded Liberation Sans
// ("Tobrel Sans"): only the size matters here, at a CSS inch of 96 pixels.
int FontPixels(const emulation::DialogTemplate& tpl) {
    constexpr int kDpi = 96;
    return tpl.hasFont ? emulation::DialogFaceFor(tpl.typeface, tpl.pointSize, kDpi).pixelSize
                       : emulation::DialogFaceFor(u"", 8, kDpi).pixelSize;
}

}  // namespace

Dialog::Dialog(const emulation::DialogTemplate& tpl, int templateId, Dialog* owner, DLGPROC proc,
               const ResourceFile& module)
    : Window(tpl.style), m_proc(proc), m_title(tpl.title) {
    LiveDialogs().insert(this);
    const int pixels = FontPixels(tpl);
    const page::Units measured = page::MeasureFont(pixels);
    m_units = {measured.cx, measured.cy};
    m_clientWidth = emulation::DluToPixelsX(tpl.cx, m_units);
    m_clientHeight = emulation::DluToPixelsY(tpl.cy, m_units);
    page::CreateDialog(PageHandle(), templateId, m_title, m_clientWidth, m_clientHeight,
                       (tpl.style & win::kWsSysMenu) != 0, owner ? owner->PageHandle() : 0, pixels,
                       m_units.cy);
    // The template's position counts from the owner's client area.
    const page::Point origin = owner ? page::ClientOrigin(owner->PageHandle()) : page::Point{};
    page::SetPosition(PageHandle(), origin.x + emulation::DluToPixelsX(tpl.x, m_units),
                      origin.y + emulation::DluToPixelsY(tpl.y, m_units));
    for (const emulation::DialogItemTemplate& item : tpl.items) {
        m_controls.push_back(std::make_unique<Control>(*this, item, module));
        m_items.push_back(m_controls.back().get());
    }
    NameControls();
    DescribeDialogKeys();
}

Dialog::~Dialog() {
    m_items.clear();
    m_controls.clear();
    page::Destroy(PageHandle());
    LiveDialogs().erase(this);
}

int Dialog::IndexOf(const emulation::DialogItem* item) const {
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// A field whose label comes after it in template order (the About box's
// notice under "WARNINGS:") takes the static text just above it, overlapping
// it sideways, no further up than the field is high.
int Dialog::LabelAbove(const Control& edit) const {
    const RECT& field = edit.Rect();
    int label = -1;
    int nearest = field.bottom - field.top + 1;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const Control& c = *m_controls[i];
        if (c.Kind() != ItemKind::StaticText) continue;
        const RECT& r = c.Rect();
        const int gap = field.top - r.bottom;
        const bool besideEachOther = r.left < field.right && field.left < r.right;
        if (gap >= 0 && gap < nearest && besideEachOther) {
            nearest = gap;
            label = static_cast<int>(i);
        }
    }
    return label;
}

// Each edit is named by its label; a label's mnemonic is the shortcut of the
// control it leads to (the next tab stop after it), a button's its own.
void Dialog::NameControls() {
    const int n = static_cast<int>(m_controls.size());
    std::vector<char16_t> shortcuts(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const Control& c = *m_controls[i];
        const char16_t mnemonic = emulation::ItemMnemonic(c);
        if (mnemonic == 0) continue;
        const int target = c.Kind() == ItemKind::PushButton
                               ? i
                               : IndexOf(emulation::NextTabStop(Items(), &c, true));
        if (target >= 0) shortcuts[static_cast<std::size_t>(target)] = mnemonic;
    }
    for (int i = 0; i < n; ++i) {
        const Control& c = *m_controls[i];
        int label = -1;
        if (c.Kind() == ItemKind::Edit) {
            label = IndexOf(emulation::LabelBefore(Items(), c));
            if (label < 0) label = LabelAbove(c);
        }
        const char16_t shortcut = shortcuts[static_cast<std::size_t>(i)];
        if (label >= 0 || shortcut != 0) page::LabelControl(PageHandle(), i, label, shortcut);
    }
}

// The page must tell a dialog key from a control's while the key event is
// handled, when the program cannot be asked (page/keyboard.js). So the rules
// are asked here, in advance, for every place of the focus (the dialog itself, then each control)
// and every combination of Shift, Ctrl, Alt and Meta: for Tab, Enter, Escape,
// Space, each mnemonic character of the dialog, and any other character.
void Dialog::DescribeDialogKeys() {
    std::u16string mnemonics;
    for (const auto& c : m_controls) {
        const char16_t m = emulation::ItemMnemonic(*c);
        if (m != 0 && mnemonics.find(m) == std::u16string::npos) mnemonics += m;
    }
    constexpr char16_t kOtherCharacter = u'\x01';  // no control's mnemonic
    std::string table;
    const bool sysMenu = (Style() & win::kWsSysMenu) != 0;
    for (int place = 0; place <= static_cast<int>(m_controls.size()); ++place) {
        const emulation::DialogItem* focused = place == 0 ? nullptr : m_items[place - 1];
        auto row = [&](emulation::Key key, char16_t character) {
            for (int mods = 0; mods < 16; ++mods) {
                emulation::KeyStroke stroke{key,
                                            character,
                                            (mods & 1) != 0,
                                            (mods & 2) != 0,
                                            (mods & 4) != 0,
                                            (mods & 8) != 0};
                table += emulation::IsDialogKey(Items(), focused, stroke, sysMenu) ? '1' : '0';
            }
        };
        row(emulation::Key::Tab, 0);
        row(emulation::Key::Return, 0);
        row(emulation::Key::Escape, 0);
        row(emulation::Key::Space, 0);
        for (const char16_t m : mnemonics) row(emulation::Key::Character, m);
        row(emulation::Key::Character, kOtherCharacter);
    }
    page::SetDialogKeys(PageHandle(), mnemonics, table);
}

void Dialog::SetText(std::u16string_view text) {
    m_title = text;
    page::SetTitle(PageHandle(), m_title);
}

Control* Dialog::ControlById(int id) const {
    return static_cast<Control*>(emulation::ItemById(Items(), id));
}

LRESULT Dialog::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = m_proc ? m_proc(Handle(), message, wParam, lParam) : FALSE;
    // The few messages whose result is what the procedure returns.
    if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return result;
    if (result) return 0;
    return DefaultProc(message, wParam, lParam);
}

LRESULT Dialog::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETICON:
            return reinterpret_cast<LRESULT>(SetIcon(wParam, reinterpret_cast<HICON>(lParam)));
        case WM_CLOSE: {
            // A dialog closes as its Cancel command, unless that button is disabled.
            const emulation::DialogAction cancel = emulation::CancelCommand(Items());
            if (cancel.type == emulation::DialogAction::Type::Command)
                Command(cancel.id, BN_CLICKED,
                        cancel.item ? static_cast<Control*>(cancel.item)->Handle() : nullptr);
            return 0;
        }
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    Send(WM_CLOSE, 0, 0);
                    break;
                case win::kScMove:
                    page::StartMove(PageHandle());
                    break;
                default:
                    break;
            }
            return 0;
        default:
            return 0;
    }
}

void Dialog::Command(int id, WORD code, HWND control) {
    Send(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

HICON Dialog::SetIcon(WPARAM which, HICON icon) {
    const int slot = which == ICON_BIG ? 1 : 0;
    HICON previous = m_icons[slot];
    m_icons[slot] = icon;
    // The caption shows the small icon, or the large one's small image.
    const Icon* shown = IconFromHandle(m_icons[0] ? m_icons[0] : m_icons[1]);
    page::SetCaptionIcon(PageHandle(), shown ? (shown->small.empty() ? shown->large : shown->small)
                                             : std::vector<std::uint8_t>());
    return previous;
}

HDC Dialog::BeginPaint(PAINTSTRUCT* paint) {
    page::BeginPaint(PageHandle());
    if (paint) {
        *paint = PAINTSTRUCT{};
        paint->hdc = PaintDc();
        paint->fErase = TRUE;
        paint->rcPaint = {0, 0, m_clientWidth, m_clientHeight};
    }
    return PaintDc();
}

Dialog* Dialog::FromPaintDc(HDC dc) {
    for (Dialog* d : LiveDialogs())
        if (d->PaintDc() == dc) return d;
    return nullptr;
}

INT_PTR Dialog::RunModal(LPARAM initParam) {
    emulation::DialogItem* first = emulation::NextTabStop(Items(), nullptr, true);
    HWND firstHandle = first ? static_cast<Control*>(first)->Handle() : nullptr;
    const LRESULT focusDefault =
        Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstHandle), initParam);
    if (!m_modal.Ended()) {
        page::Show(PageHandle());
        if (focusDefault && first) static_cast<Control*>(first)->TakeFocus();
        Send(WM_PAINT, 0, 0);
        const emulation::ModalNesting<Dialog>::Scope innermost(Nesting(), this);
        while (!m_modal.Ended()) OnAction(NextActionFor(this, 0));
    }
    return m_modal.Result();
}

bool Dialog::End(INT_PTR result) {
    m_modal.End(result);
    return true;
}

void Dialog::OnAction(const page::Action& action) {
    Control* control = action.id != 0 ? ControlById(action.id) : nullptr;
    switch (action.kind) {
        case page::ActionKind::Input:
            if (control) control->OnUserInput();
            break;
        case page::ActionKind::Click:
            if (control && control->ItemEnabled()) control->Notify(BN_CLICKED);
            break;
        case page::ActionKind::Key:
            OnKey(control, static_cast<page::Key>(action.a), action.b);
            break;
        case page::ActionKind::SysMenu:
            PopupSystemMenu(action.a, action.b, false);
            break;
        case page::ActionKind::Menu:
            Send(WM_SYSCOMMAND, static_cast<WPARAM>(action.id), 0);
            break;
        case page::ActionKind::CloseBox:
            Send(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case page::ActionKind::BoxDone:
            break;
    }
}

void Dialog::OnKey(Control* focused, page::Key key, int character) {
    emulation::KeyStroke stroke;
    switch (key) {
        case page::Key::Tab:
            stroke.key = emulation::Key::Tab;
            stroke.shift = character != 0;
            break;
        case page::Key::Enter:
            stroke.key = emulation::Key::Return;
            break;
        case page::Key::Escape:
            stroke.key = emulation::Key::Escape;
            break;
        case page::Key::AltSpace:
            stroke.key = emulation::Key::Space;
            stroke.alt = true;
            break;
        case page::Key::Mnemonic:
            stroke.key = emulation::Key::Character;
            stroke.character = static_cast<char16_t>(character);
            stroke.alt = true;
            break;
    }
    const emulation::DialogAction action = emulation::DialogKeyAction(Items(), focused, stroke);
    auto* target = static_cast<Control*>(action.item);
    switch (action.type) {
        case emulation::DialogAction::Type::Nothing:
            break;
        case emulation::DialogAction::Type::Focus:
            if (target) target->TakeFocus();
            break;
        case emulation::DialogAction::Type::Command:
            Command(action.id, BN_CLICKED, target ? target->Handle() : nullptr);
            break;
        case emulation::DialogAction::Type::SystemMenu: {
            const page::Point origin = page::ClientOrigin(PageHandle());
            PopupSystemMenu(origin.x, origin.y, true);
            break;
        }
    }
}

HMENU Dialog::SystemMenu(bool revert) {
    if (!(Style() & win::kWsSysMenu)) return nullptr;
    if (revert) {
        if (m_menu) m_menu->Reset();
        return nullptr;
    }
    if (!m_menu) m_menu = std::make_unique<Menu>();
    return m_menu->Handle();
}

void Dialog::PopupSystemMenu(int x, int y, bool byKeyboard) {
    if (!(Style() & win::kWsSysMenu)) return;
    if (!m_menu) m_menu = std::make_unique<Menu>();
    // An entry's text is its label, then after a tab the key shown at the right.
    std::vector<page::MenuEntry> entries;
    for (const MenuItem& item : m_menu->items) {
        const std::u16string_view text = item.text;
        const std::size_t tab = text.find(u'\t');
        entries.push_back(
            {.id = static_cast<int>(item.id),
             .separator = (item.flags & MF_SEPARATOR) != 0,
             .enabled = !(item.flags & (kMfGrayed | kMfDisabled)),
             .text = text.substr(0, tab),
             .shortcut = tab == text.npos ? std::u16string_view() : text.substr(tab + 1)});
    }
    page::ShowMenu(PageHandle(), entries, x, y, byKeyboard);
}

}  // namespace web
