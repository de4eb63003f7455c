/*
 * Keeps the program's windows, controls and menus as objects behind Win32 handles and hands the
 * page's actions to the loop that waits for them. Objects enter a registry when built and leave it
 * when destroyed, so a handle is good only for that time. A Control turns a template item into an
 * element on the page; from then on an edit's text lives in the page and is fetched at each
 * request, while other controls answer from m_text. Actions for a window whose loop is not running
 * wait in one shared queue until NextActionFor is called for it.
 */
#include "providers/web/window_objects.h"

#include <deque>
#include <unordered_set>

#include "providers/emulation/ansi.h"
#include "providers/emulation/byte_reader.h"
#include "providers/emulation/edit_limit.h"
#include "providers/emulation/handle_registry.h"
#include "providers/emulation/pictures.h"
#include "providers/emulation/text_font.h"
#include "providers/emulation/text_layout.h"
#include "providers/emulation/win32_styles.h"

namespace web {

namespace win = emulation::win;
using emulation::ItemKind;

namespace {

// Edit styles the page draws beyond those the emulation reads.
constexpr DWORD kEsCenter = 0x0001;
constexpr DWORD kEsRight = 0x0002;
constexpr DWORD kEsPassword = 0x0020;

// A static inside a function is made at first use, so the registry exists before the first window
// adds itself, whatever the order in which static objects are set up.
emulation::HandleRegistry<Window, HWND>& Windows() {
    static emulation::HandleRegistry<Window, HWND> windows;
    return windows;
}

emulation::HandleRegistry<Menu, HMENU>& Menus() {
    static emulation::HandleRegistry<Menu, HMENU> menus;
    return menus;
}

// Actions that arrived while a loop for another window was running.
std::deque<page::Action>& Deferred() {
    // One queue for all the nested loops, in order of arrival.
    static std::deque<page::Action> deferred;
    return deferred;
}

// A wait is either for a window or for a message box. BoxDone is matched by its key and only when
// no window is given; every other kind is matched by the window's page handle, so a box's wait
// takes none of them.
bool IsFor(const page::Action& action, const Window* window, int boxKey) {
    if (action.kind == page::ActionKind::BoxDone) return window == nullptr && action.id == boxKey;
    return window != nullptr && action.window == window->PageHandle();
}

// A bitmap's size from its DIB header (BITMAPCOREHEADER or BITMAPINFOHEADER).
bool BitmapSize(std::span<const std::uint8_t> dib, int& width, int& height) {
    emulation::ByteReader r(dib);
    // A DIB begins with the size of its own header, which tells the two layouts apart: the 12-byte
    // core header has 16-bit measures, the others 32-bit ones.
    const std::uint32_t header = r.U32();
    if (header == 12) {
        width = r.U16();
        height = r.I16();
    } else {
        width = static_cast<std::int32_t>(r.U32());
        height = static_cast<std::int32_t>(r.U32());
    }
    // A negative height marks a bitmap stored from the top row down; its size is the same, so -48
    // becomes 48.
    if (height < 0) height = -height;
    // One test at the end covers all the reads above, so width and height may be used only when
    // this returns true.
    return r.Ok() && width > 0 && height > 0;
}

}  // namespace

// Looks through the kept actions before asking the page, oldest first, so what the user did
// earlier is also handled earlier. Give either a window or, with a null window, the key of a
// message box.
page::Action NextActionFor(const Window* window, int boxKey) {
    auto& deferred = Deferred();
    for (auto it = deferred.begin(); it != deferred.end(); ++it) {
        if (IsFor(*it, window, boxKey)) {
            // Copied before the erase, which destroys the element the iterator points to.
            const page::Action action = *it;
            deferred.erase(it);
            return action;
        }
    }
    for (;;) {
        const page::Action action = page::NextAction();
        if (IsFor(action, window, boxKey)) return action;
        // Kept and not dropped: an action for a dialog that arrives while another loop waits is
        // handled once the dialog's own loop asks again.
        deferred.push_back(action);
    }
}

// ---- Windows -------------------------------------------------------------

Window::Window(DWORD style) : m_style(style) { Windows().Add(this); }

// Taken out of the registry here, so that a handle the program still holds finds no window instead
// of a dead object.
Window::~Window() { Windows().Remove(this); }

Window* Window::FromHandle(HWND hWnd) { return Windows().Find(hWnd); }

// Returns whether the message was one of the three text messages; result is written only in that
// case, and otherwise the caller goes on with its own handling.
bool Window::AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SETTEXT:
            // A null text counts as an empty one.
            SetText(emulation::FromAnsi(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            result = TRUE;
            return true;
        case WM_GETTEXT:
            // wParam is the buffer's whole size, and the result is the count copied into it.
            result = static_cast<LRESULT>(emulation::CopyTextOut(
                emulation::ToAnsi(Text()), reinterpret_cast<char*>(lParam), wParam));
            return true;
        case WM_GETTEXTLENGTH:
            // Converted first, because the program counts bytes of its code page and not UTF-16
            // units.
            result = static_cast<LRESULT>(emulation::ToAnsi(Text()).size());
            return true;
        default:
            return false;
    }
}

// ---- Controls ------------------------------------------------------------

namespace {

// A label's text as the page draws it: a word-wrapped label's lines, as
// USER32 breaks them in the dialog font at the template's width, one a row.
std::u16string DrawnText(std::u16string_view text, DWORD style, int layoutWidth) {
    const DWORD type = style & win::kSsTypeMask;
    // Only these three styles wrap at words; text of any other style goes to the page as it is.
    if (type != win::kSsLeft && type != win::kSsCenter && type != win::kSsRight)
        return std::u16string(text);
    std::u16string rows;
    const auto lines = emulation::WrapStaticText(text, layoutWidth, emulation::DialogTextFont(),
                                                 !(style & win::kSsNoPrefix));
    // Each line is a start and a length within the text. For "one two three", the lines (0, 7) and
    // (8, 5) give "one two" and "three" with one line feed between them and none at the end.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) rows += u'\n';
        rows += text.substr(lines[i].start, lines[i].length);
    }
    return rows;
}

}  // namespace

// Works out the place, kind and flags from the template, then makes the element on the page and
// last gives it its text or picture. The dialog must already have its base units and its page
// handle, as both are used here.
Control::Control(Dialog& dialog, const emulation::DialogItemTemplate& item,
                 const ResourceFile& module)
    : Window(item.style),
      m_dialog(dialog),
      m_id(static_cast<std::int16_t>(item.id)),
      m_text(item.text.IsOrdinal() ? std::u16string() : item.text.name) {
    const emulation::BaseUnits u = dialog.Units();
    page::ControlDescription onPage{};
    onPage.id = m_id;
    onPage.x = emulation::DluToPixelsX(item.x, u);
    onPage.y = emulation::DluToPixelsY(item.y, u);
    onPage.cx = emulation::DluToPixelsX(item.cx, u);
    onPage.cy = emulation::DluToPixelsY(item.cy, u);
    const DWORD style = item.style;
    onPage.disabled = (style & win::kWsDisabled) != 0;
    // The style has a bit for visible and the page one for hidden, so the sense is turned round.
    onPage.hidden = !(style & win::kWsVisible);
    std::vector<std::uint8_t> pictureFile;
    bool pictureIsIcon = false;
    switch (emulation::ClassAtom(item)) {
        case emulation::atom::kButton:
            // Button types are numbers under a mask and not separate bits, so they are compared
            // whole. A plain push button is 0 and a default one 1, which is why the next test can
            // use <=.
            if ((style & win::kBsTypeMask) == win::kBsGroupBox) {
                m_kind = ItemKind::GroupBox;
            } else if ((style & win::kBsTypeMask) <= win::kBsDefPushButton) {
                m_kind = ItemKind::PushButton;
                onPage.isDefault = (style & win::kBsTypeMask) == win::kBsDefPushButton;
            }
            break;
        case emulation::atom::kEdit:
            m_kind = ItemKind::Edit;
            onPage.readOnly = (style & win::kEsReadOnly) != 0;
            onPage.multiLine = (style & win::kEsMultiLine) != 0;
            onPage.verticalScroll = (style & win::kWsVScroll) != 0;
            // Right is tested first and wins when both bits are set.
            onPage.align = (style & kEsRight)    ? page::Align::Right
                           : (style & kEsCenter) ? page::Align::Center
                                                 : page::Align::Left;
            onPage.wantReturn = (style & win::kEsWantReturn) != 0;
            onPage.password = (style & kEsPassword) != 0;
            // A read-only line is the program's answer: read out when it changes.
            onPage.live = onPage.readOnly && !onPage.multiLine;
            onPage.textLimit = emulation::kEditTextLimit;
            break;
        case emulation::atom::kStatic: {
            const DWORD type = style & win::kSsTypeMask;
            if (type == win::kSsIcon || type == win::kSsBitmap) {
                m_kind = ItemKind::Picture;
                if (type == win::kSsIcon) {
                    // When the icon is missing, pictureFile stays empty: the control keeps the
                    // template's size and SetPicture is not called.
                    if (const Icon* icon = IconFromHandle(LoadGroupIcon(module, item.text))) {
                        pictureFile = icon->large;
                        pictureIsIcon = true;
                        onPage.cx = onPage.cy = kIconSize;  // an icon control takes the icon's size
                    }
                } else if (const ResourceEntry* bitmap = module.Find(
                               ResourceId::Ordinal(emulation::rt::kBitmap), item.text)) {
                    pictureFile = emulation::BitmapFile(bitmap->data);
                    int width = 0, height = 0;
                    // The bitmap's size is taken only when a file could be made and the header was
                    // readable; otherwise the template's size stands.
                    if (!pictureFile.empty() && BitmapSize(bitmap->data, width, height))
                        onPage.cx = width, onPage.cy = height;  // and a bitmap control the bitmap's
                }
                // A picture's text in the template names its resource and is no caption, so it
                // must not be drawn or given to the program as window text.
                m_text.clear();
            } else if (type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight ||
                       type == win::kSsSimple || type == win::kSsLeftNoWordWrap) {
                m_kind = ItemKind::StaticText;
                onPage.align = type == win::kSsRight    ? page::Align::Right
                               : type == win::kSsCenter ? page::Align::Center
                                                        : page::Align::Left;
                onPage.noWrap = type == win::kSsSimple || type == win::kSsLeftNoWordWrap;
            }
            break;
        }
        default:
            break;
    }
    // Set after the switch because a picture may have changed cx and cy; GetWindowRect and
    // GetClientRect answer from this rectangle.
    m_rect = {onPage.x, onPage.y, onPage.x + onPage.cx, onPage.y + onPage.cy};
    // Cast by number, so ItemKind and page::ControlKind must give the same kinds the same values.
    onPage.kind = static_cast<page::ControlKind>(m_kind);
    // Text is laid out in the dialog font at 96 dpi, as in Windows.
    m_layoutWidth =
        emulation::DluToPixelsX(item.cx, emulation::BaseUnitsOf(emulation::DialogTextFont()));
    // Held in a variable of its own because onPage.text is only a view into it and must stay valid
    // until CreateControl has returned.
    const std::u16string shown =
        m_kind == ItemKind::StaticText ? DrawnText(m_text, style, m_layoutWidth) : m_text;
    onPage.text = m_kind == ItemKind::Edit ? std::u16string_view() : shown;
    // Reads this control through its own interface, so it has to come after the kind and the text
    // are settled.
    onPage.mnemonic = emulation::ItemMnemonic(*this);
    onPage.prefix = !(m_kind == ItemKind::StaticText && (style & win::kSsNoPrefix));
    page::CreateControl(dialog.PageHandle(), onPage);
    // An edit's text is set once the element exists. It goes straight to the page and not through
    // SetText, so the dialog gets no EN_CHANGE while its controls are still being made.
    if (m_kind == ItemKind::Edit && !m_text.empty())
        page::SetControlText(dialog.PageHandle(), m_id, m_text);
    if (!pictureFile.empty())
        page::SetPicture(dialog.PageHandle(), m_id, pictureFile, pictureIsIcon, onPage.cx,
                         onPage.cy);
}

bool Control::IsMultiLine() const {
    return m_kind == ItemKind::Edit && (Style() & win::kEsMultiLine);
}

std::u16string Control::Text() const {
    // Only an edit can be changed by the user, so only its text has to be fetched from the page.
    if (m_kind != ItemKind::Edit) return m_text;
    std::u16string text = page::ControlText(m_dialog.PageHandle(), m_id);
    if (!IsMultiLine()) return text;
    // A multi-line edit's lines end in CR LF for the program.
    std::u16string crlf;
    crlf.reserve(text.size());
    // The page ends lines with a line feed alone: "a", LF, "b" becomes "a", CR, LF, "b", 4
    // characters in place of 3.
    for (const char16_t c : text) {
        if (c == u'\n') crlf += u'\r';
        crlf += c;
    }
    return crlf;
}

void Control::SetText(std::u16string_view text) {
    if (m_kind == ItemKind::Edit) {
        // The edit tells its dialog when the text differs, as a Win32 edit does.
        const bool differs = emulation::ToAnsi(Text()) != emulation::ToAnsi(text);
        // The comparison above has to be made before this line, since Text() would afterwards
        // return the new text and no change would be seen.
        page::SetControlText(m_dialog.PageHandle(), m_id, text);
        // Sent after the page has the new text, so a handler that reads the edit gets it. A
        // handler that sets the same text again causes no further notification, which keeps the
        // two from calling each other without end.
        if (differs) {
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        }
        return;
    }
    // The text is kept as given and only the page gets the wrapped rows, so WM_GETTEXT does not
    // return line breaks that the program never set.
    m_text = text;
    page::SetControlText(
        m_dialog.PageHandle(), m_id,
        m_kind == ItemKind::StaticText ? DrawnText(m_text, Style(), m_layoutWidth) : m_text);
}

// Text messages work for every kind of control; the rest are for edits, and a message not handled
// here gives 0.
LRESULT Control::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    if (m_kind != ItemKind::Edit) return 0;
    switch (message) {
        case EM_SETSEL: {
            // Positions in the code page's text (CR LF line ends); a start of -1
            // takes the selection away, an end of -1 is the end of the text.
            const auto start = static_cast<std::intptr_t>(wParam);
            const auto end = static_cast<std::intptr_t>(lParam);
            // Taken from the page directly and not through Text(), because the positions wanted
            // are those in the page's text, without the carriage returns.
            const std::u16string text = page::ControlText(m_dialog.PageHandle(), m_id);
            // Turns a position of the program into one of the page. In a multi-line edit with the
            // lines "a" and "b", the program's 3, just before "b", is the page's 2. Any negative
            // position becomes -1.
            auto toPage = [&](std::intptr_t index) {
                if (index < 0) return -1;
                const auto i = static_cast<std::size_t>(index);
                return static_cast<int>(IsMultiLine() ? emulation::CrLfAnsiToUtf16Index(text, i)
                                                      : emulation::AnsiToUtf16Index(text, i));
            };
            page::SetSelection(m_dialog.PageHandle(), m_id, toPage(start), toPage(end));
            return 0;
        }
        case WM_COPY:
            page::CopySelection(m_dialog.PageHandle(), m_id);
            return 0;
        default:
            return 0;
    }
}

bool Control::ItemEnabled() const { return !(Style() & win::kWsDisabled); }
bool Control::ItemVisible() const { return Style() & win::kWsVisible; }

// An edit has its whole text selected when it takes the focus; the other kinds are only focused.
void Control::TakeFocus() {
    page::FocusControl(m_dialog.PageHandle(), m_id, m_kind == ItemKind::Edit);
}

// The page already holds what the user typed, so only the notifications are sent, in the order
// SetText uses, and without its test for a difference.
void Control::OnUserInput() {
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void Control::Notify(WORD code) { m_dialog.Command(m_id, code, Handle()); }

// ---- The system menu -----------------------------------------------------

Menu::Menu() {
    // Registered and then filled through Reset, so a new menu has the same items as one that was
    // reverted.
    Menus().Add(this);
    Reset();
}

Menu::~Menu() { Menus().Remove(this); }

Menu* Menu::FromHandle(HMENU menu) { return Menus().Find(menu); }

// Replaces the whole list, so items added with AppendMenuA are lost.
void Menu::Reset() { items = emulation::DialogSystemMenu(); }

}  // namespace web
