/*
 * Models top-level dialogs, their controls and system menus as USER32 would run them, while a
 * Driver does the native drawing, input and focus. A Dialog builds its window and controls from a
 * template. RunModal then sends WM_INITDIALOG and hands over to the driver's loop. User input
 * comes back through the On... methods and is turned into messages: Send offers them to the
 * program's procedure first, then to DefaultProc. Controls keep their own text and report through
 * their dialog as WM_COMMAND. The driver pointer, the handle registries, the list of live dialogs
 * and the nesting of modal runs are shared, and SetDriver must come before the first dialog is
 * made.
 */
#include "providers/emulation/window_model.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "providers/emulation/accessibility.h"
#include "providers/emulation/ansi.h"
#include "providers/emulation/handle_registry.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/text_font.h"
#include "providers/emulation/win32_styles.h"

namespace emulation {

namespace {

// Not owned. TheDriver dereferences it unchecked, so it must stay set while windows exist.
Driver* g_driver = nullptr;

// A function's static is built on first use, so the registry is there before the first window adds
// itself, whatever the order of static initialisation.
HandleRegistry<Window, HWND>& Windows() {
    static HandleRegistry<Window, HWND> registry;
    return registry;
}

HandleRegistry<Menu, HMENU>& Menus() {
    static HandleRegistry<Menu, HMENU> registry;
    return registry;
}

// Holds the dialogs inside RunModal's loop; one that is built but not yet running is in
// LiveDialogs alone.
ModalNesting<Dialog>& RunningDialogs() {
    static ModalNesting<Dialog> nesting;
    return nesting;
}

// In the order they were made.
std::vector<Dialog*>& LiveDialogs() {
    static std::vector<Dialog*> live;
    return live;
}

// The low style bits mean different things per class, so the class atom is settled first. A button
// of type 0 or 1 is a push button and 7 a group box; type 3, a check box, falls through to Other.
ItemKind KindOf(const DialogItemTemplate& item) {
    const DWORD style = item.style;
    switch (ClassAtom(item)) {
        case atom::kButton:
            if ((style & win::kBsTypeMask) == win::kBsGroupBox) return ItemKind::GroupBox;
            if ((style & win::kBsTypeMask) <= win::kBsDefPushButton) return ItemKind::PushButton;
            break;
        case atom::kEdit:
            return ItemKind::Edit;
        case atom::kStatic: {
            const DWORD type = style & win::kSsTypeMask;
            if (type == win::kSsIcon || type == win::kSsBitmap) return ItemKind::Picture;
            if (type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight ||
                type == win::kSsSimple || type == win::kSsLeftNoWordWrap)
                return ItemKind::StaticText;
            break;
        }
        default:
            break;
    }
    return ItemKind::Other;
}

// A multi-line edit's text for the program has CR LF line ends; the widget's LF alone.
std::u16string WithCrLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // Expects LF alone: a CR LF in the input would come out as CR CR LF.
    for (const char16_t c : text) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

// Drops a CR only where an LF follows at once: "a\r\nb" becomes "a\nb", while a lone CR stays.
std::u16string WithoutCr(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) out += text[i];
    return out;
}

FocusReason FocusReasonOf(DialogAction::Reason reason) {
    switch (reason) {
        case DialogAction::Reason::Tab:
            return FocusReason::Tab;
        case DialogAction::Reason::Backtab:
            return FocusReason::Backtab;
        case DialogAction::Reason::Mnemonic:
            break;
    }
    return FocusReason::Mnemonic;
}

}  // namespace

Driver& TheDriver() { return *g_driver; }
void SetDriver(Driver* driver) { g_driver = driver; }

// "&File" gives "File" and "A && B" gives "A & B". The character after an "&" is copied without
// being looked at, so the second of a pair is not taken for a marker; an "&" that ends the text
// stays.
std::u16string WithoutMnemonic(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;  // "&&" keeps one
        out += text[i];
    }
    return out;
}

// ---- Windows -------------------------------------------------------------

Window::Window(DWORD style) : m_style(style) { Windows().Add(this); }

Window::~Window() { Windows().Remove(this); }

HWND Window::Handle() { return Windows().ToHandle(this); }

Window* Window::FromHandle(HWND hWnd) { return Windows().Find(hWnd); }

// The text messages common to controls and dialogs. True means `result` holds the answer; false
// leaves `result` alone and the caller goes on with the message.
bool Window::AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SETTEXT:
            // A null lParam sets an empty text.
            SetText(FromAnsi(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            result = TRUE;
            return true;
        case WM_GETTEXT:
            result = static_cast<LRESULT>(
                CopyTextOut(ToAnsi(Text()), reinterpret_cast<char*>(lParam), wParam));
            return true;
        case WM_GETTEXTLENGTH:
            // Counts bytes after conversion, with the CRs that Text() puts into a multi-line
            // edit's text, so it agrees with what WM_GETTEXT converts.
            result = static_cast<LRESULT>(ToAnsi(Text()).size());
            return true;
        default:
            return false;
    }
}

// ---- Controls ------------------------------------------------------------

Control::Control(Dialog& dialog, const DialogItemTemplate& item, const ResourceFile& resources)
    : Window(item.style),
      m_dialog(dialog),
      m_id(static_cast<std::int16_t>(item.id)),
      m_kind(KindOf(item)),
      m_text(item.text.IsOrdinal() || m_kind == ItemKind::Picture ? std::u16string()
                                                                  : item.text.name),
      // A dialog draws a bordered edit with the sunken 3-D edge.
      m_edge(m_kind == ItemKind::Edit &&
             ((item.style & win::kWsBorder) || (item.exStyle & win::kWsExClientEdge))),
      // Text is laid out in the dialog font at 96 dpi, whatever face and
      // scale draw it, so that it breaks as in Windows.
      m_layoutWidth(DluToPixelsX(item.cx, BaseUnitsOf(DialogTextFont()))) {
    // From here on m_text of a multi-line edit has LF line ends. SetText keeps this up and Text()
    // puts the CRs back.
    if (IsMultiLine()) m_text = WithoutCr(m_text);
    // The rectangle uses the dialog's own units, unlike m_layoutWidth, so the widget's size and
    // the width its text breaks at may differ.
    const BaseUnits u = dialog.Units();
    const int x = DluToPixelsX(item.x, u), y = DluToPixelsY(item.y, u);
    m_rect = {x, y, x + DluToPixelsX(item.cx, u), y + DluToPixelsY(item.cy, u)};
    // Stays empty unless the driver reports an image size.
    std::optional<Size> pictureSize;
    m_native = TheDriver().CreateControl(*this, item, resources, pictureSize);
    // A picture takes its image's size, whatever the template says.
    if (pictureSize) SetRect({x, y, x + pictureSize->cx, y + pictureSize->cy});
}

// The widget goes while the rest of the control still exists.
Control::~Control() { m_native.reset(); }

// Until the constructor has stored m_native only the model changes; after that the widget moves
// with it.
void Control::SetRect(const RECT& rect) {
    m_rect = rect;
    if (m_native) TheDriver().MoveControl(*this, rect);
}

// The sunken edge takes 2 pixels on each side: a bordered edit of 100 x 23 has a client area of 96
// x 19. One too small for its edge gets 0, not a negative size.
Size Control::ClientSize() const {
    const LONG edge = m_edge ? 2 : 0;
    return {std::max<LONG>(0, m_rect.right - m_rect.left - 2 * edge),
            std::max<LONG>(0, m_rect.bottom - m_rect.top - 2 * edge)};
}

// The runs index m_text in UTF-16 units. Lines handed in through SetLines win over computed ones.
std::vector<TextLine> Control::TextLines() const {
    if (m_lines) return *m_lines;
    if (IsMultiLine()) return EditLines(m_text);
    const DWORD type = Style() & win::kSsTypeMask;
    const bool wraps = type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight;
    // The kind is tested as well as the style because 0x01 is a centred static but also a default
    // push button. What does not wrap is one run over the whole text.
    if (m_kind != ItemKind::StaticText || !wraps) return {{0, m_text.size()}};
    return WrapStaticText(std::u16string_view(m_text), m_layoutWidth, DialogTextFont(),
                          !(Style() & win::kSsNoPrefix));
}

// Without word wrap the width passed is the largest int, so in practice only line ends part the
// lines.
std::vector<TextLine> Control::EditLines(std::u16string_view text) const {
    if (!IsWordWrapped())
        return WrapEditText(text, std::numeric_limits<int>::max(), DialogTextFont());
    // Wine's edit lays its text out in its client area less the vertical
    // scroll bar (SM_CXVSCROLL, 16) and 3 pixels of margins: the notice's
    // formatting rectangle (EM_GETRECT) is 232 pixels of its 255.
    constexpr int kScrollBar = 16, kMargins = 3;
    const int edge = m_edge ? 2 : 0;
    // For a 255-pixel edit with an edge and a vertical scroll bar: 255 - 4 - 16 - 3 = 232.
    const int width =
        m_layoutWidth - 2 * edge - (Style() & win::kWsVScroll ? kScrollBar : 0) - kMargins;
    // A control narrower than its edge, bar and margins would give zero or less; the width is held
    // at 1 pixel.
    return WrapEditText(text, std::max(width, 1), DialogTextFont());
}

// Either horizontal scrolling style turns wrapping off, as long lines then run past the right
// edge.
bool Control::IsWordWrapped() const {
    return IsMultiLine() && !(Style() & (win::kWsHScroll | win::kEsAutoHScroll));
}

// The kind must be checked first: 0x0004 is also part of the group box type (0x07) and of a
// static's no-wrap type (0x0C).
bool Control::IsMultiLine() const {
    return m_kind == ItemKind::Edit && (Style() & win::kEsMultiLine);
}

bool Control::IsReadOnly() const {
    return m_kind == ItemKind::Edit && (Style() & win::kEsReadOnly);
}

bool Control::IsDefaultButton() const {
    return m_kind == ItemKind::PushButton && (Style() & win::kBsTypeMask) == win::kBsDefPushButton;
}

// The namespace is needed: inside the class the bare name would find this member, not the free
// function.
UINT Control::DialogCode() const { return emulation::DialogCode(*this); }

bool Control::ItemVisible() const { return Style() & win::kWsVisible; }

bool Control::ItemEnabled() const { return !(Style() & win::kWsDisabled); }

// The program's form of the text. Positions in EM_SETSEL and EM_GETSEL count in this form, not in
// m_text.
std::u16string Control::Text() const { return IsMultiLine() ? WithCrLf(m_text) : m_text; }

// The lines must be runs of the present m_text. They are stored before the driver redraws, so
// TextLines already returns them, and they hold until the next SetText.
void Control::SetLines(std::vector<TextLine> lines) {
    m_lines = std::move(lines);
    TheDriver().SetText(*this, m_text);  // drawn again, in the lines given
}

void Control::SetText(std::u16string_view text) {
    // Compared before m_text is overwritten; an equal text is not announced again.
    const bool changed = m_text != text;
    // The new string is complete before it is assigned, so `text` may even be a view of m_text.
    m_text = IsMultiLine() ? WithoutCr(text) : std::u16string(text);
    // Lines given by SetLines index the old text, and the undo history belongs to it too.
    m_lines.reset();
    m_undo.Clear();
    Driver& driver = TheDriver();
    driver.SetText(*this, m_kind == ItemKind::Edit ? WidgetText() : m_text);
    if (changed && AnnouncesNow(*this))
        driver.Announce(*this, Announcement(AccessibleRecordOf(*this), m_text));
    if (m_kind == ItemKind::Edit) {
        // The caret goes to the start. A single-line edit then tells its
        // dialog, even when the text is what it was; a multi-line edit
        // tells nobody, as the real edit control does.
        driver.SetSelection(*this, 0, 0);
        if (!IsMultiLine()) {
            // The program's procedure runs inside these calls and may read the text back, so
            // model, widget and caret are brought up to date first.
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        }
        return;
    }
    if (m_kind != ItemKind::Edit)
        m_dialog.NameControls();  // a label names the edit after it, a box's text describes it
}

// Text messages are answered first for every kind of control. Beyond those, WM_PAINT and
// WM_GETDLGCODE, only an edit has answers; the rest get 0.
LRESULT Control::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_PAINT:
            TheDriver().Repaint(*this);
            return 0;
        case win::kWmGetDlgCode:
            return static_cast<LRESULT>(DialogCode());
        default:
            break;
    }
    return m_kind == ItemKind::Edit ? EditMessage(message, wParam, lParam) : 0;
}

LRESULT Control::EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Positions count bytes of the text as WM_GETTEXT gives it (CR LF line
    // ends); the driver counts UTF-16 units of the widget's text.
    const auto toWidget = [&](std::size_t index) {
        return static_cast<int>(IsMultiLine() ? CrLfAnsiToUtf16Index(m_text, index)
                                              : AnsiToUtf16Index(m_text, index));
    };
    // For "a\nb" the driver's position 2, before the "b", is 3 for the program: 2 bytes plus one
    // for the CR of the line end passed. A negative index counts as 0; one past the end of m_text
    // must not be passed.
    const auto toProgram = [&](int index) {
        const auto i = static_cast<std::size_t>(std::max(index, 0));
        std::size_t out = Utf16ToAnsiIndex(m_text, i);
        if (IsMultiLine())
            out += static_cast<std::size_t>(
                std::count(m_text.begin(), m_text.begin() + static_cast<long>(i), u'\n'));
        return static_cast<DWORD>(out);
    };
    Driver& driver = TheDriver();
    switch (message) {
        case EM_SETSEL: {
            // Cut to 32 bits, so that -1 compares equal to 0xFFFFFFFF however wide WPARAM is.
            const auto start = static_cast<std::uint32_t>(wParam);
            const auto end = static_cast<std::uint32_t>(lParam);
            if (start == 0xFFFFFFFFu) {
                // A start of -1 drops the selection and leaves the caret where it is.
                const int caret = driver.Selection(*this).second;
                driver.SetSelection(*this, caret, caret);
                return 0;
            }
            // Past the end (an end of -1 included) is the end; the caret ends at `end`.
            const std::size_t length = ToAnsi(Text()).size();
            // FocusControl's 0 and -1 on "abc" become 0 and min(4294967295, 3) = 3, which selects
            // the whole text.
            driver.SetSelection(*this, toWidget(std::min<std::size_t>(start, length)),
                                toWidget(std::min<std::size_t>(end, length)));
            return 0;
        }
        case win::kEmGetSel: {
            // The caret may lie before the anchor after a backward selection; the program is given
            // the lower position first.
            const auto [anchor, caret] = driver.Selection(*this);
            const DWORD from = toProgram(std::min(anchor, caret)),
                        to = toProgram(std::max(anchor, caret));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            // Each half of the result holds 16 bits: a position of 70000 is returned as 65535,
            // while the DWORDs behind the pointers get it in full.
            return static_cast<LRESULT>(
                MAKEWPARAM(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF)));
        }
        case WM_COPY: {
            const auto [anchor, caret] = driver.Selection(*this);
            if (anchor == caret) return 0;  // nothing selected: the clipboard stays
            const auto from = static_cast<std::size_t>(std::min(anchor, caret));
            const auto to = static_cast<std::size_t>(std::max(anchor, caret));
            // Driver positions index m_text directly, so no conversion is needed, and a multi-line
            // text is passed on with LF line ends.
            driver.CopyText(*this, std::u16string_view(m_text).substr(from, to - from));
            return 0;
        }
        default:
            return 0;
    }
}

// Runs the dialog's procedure before it returns. An id of 0xFFFF is kept as -1 and goes back to
// 0xFFFF when packed into wParam.
void Control::Notify(WORD code) { m_dialog.Command(m_id, code, Handle()); }

void Control::OnClicked() {
    if (ItemEnabled() && m_dialog.IsEnabled()) Notify(BN_CLICKED);
}

// ---- The system menu -----------------------------------------------------

Menu::Menu() {
    Menus().Add(this);
    Reset();
}

Menu::~Menu() { Menus().Remove(this); }

HMENU Menu::Handle() { return Menus().ToHandle(this); }

Menu* Menu::FromHandle(HMENU menu) { return Menus().Find(menu); }

// Entries the program appended are lost; the Menu object stays.
void Menu::Reset() { items = DialogSystemMenu(); }

// A separator ignores `id` and `text`. Any other entry needs a text: on null nothing is added and
// the result is false.
bool Menu::Append(UINT flags, UINT_PTR id, const char* text) {
    if (flags & MF_SEPARATOR) {
        items.push_back({flags, 0, {}});
        return true;
    }
    if (text == nullptr) return false;
    items.push_back({flags, id, FromAnsi(text)});
    return true;
}

// ---- Dialogs -------------------------------------------------------------

Dialog::Dialog(const DialogTemplate& tpl, Dialog* owner, DLGPROC proc,
               const ResourceFile& resources)
    : Window(tpl.style), m_proc(proc), m_owner(owner), m_title(tpl.title) {
    // The list holds plain pointers; the destructor takes this one out.
    LiveDialogs().push_back(this);
    Driver& driver = TheDriver();
    // m_units goes to the driver with this call and is read by the conversions below and by each
    // control's constructor, so the window must come first.
    m_native = driver.CreateDialogWindow(*this, DialogRequest{tpl, owner}, m_units);
    driver.SetClientSize(*this, DluToPixelsX(tpl.cx, m_units), DluToPixelsY(tpl.cy, m_units));
    // The template's position counts from the owner's client area.
    const Point origin = owner ? driver.ClientOrigin(*owner) : Point{};
    driver.MoveFrame(
        *this, {origin.x + DluToPixelsX(tpl.x, m_units), origin.y + DluToPixelsY(tpl.y, m_units)});
    for (const DialogItemTemplate& item : tpl.items) {
        // m_controls owns the controls; m_items points to the same ones, in template order, for
        // the functions that work on dialog items.
        m_controls.push_back(std::make_unique<Control>(*this, item, resources));
        m_items.push_back(m_controls.back().get());
    }
    // Waits until the last control exists, because a control's name can come from a neighbour.
    NameControls();
}

Dialog::~Dialog() {
    // The plain pointers go before the controls they point to, and the controls' widgets before
    // the window that holds them.
    m_items.clear();
    m_controls.clear();
    m_native.reset();
    std::erase(LiveDialogs(), this);
}

// Null while no dialog is in its modal loop.
Dialog* Dialog::Active() { return RunningDialogs().Innermost(); }

// The cast holds because the constructor puts nothing but Controls into the items; an id not found
// stays null.
Control* Dialog::ControlById(int id) const { return static_cast<Control*>(ItemById(Items(), id)); }

void Dialog::SetText(std::u16string_view text) {
    m_title = text;
    TheDriver().SetTitle(*this, m_title);
    TheDriver().SetAccessible(*this, AccessibleRecordOf(*this));
}

// The program's procedure comes first, and DefaultProc sees a message only when the procedure
// returned 0 or there is none.
LRESULT Dialog::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_PAINT from outside asks for a repaint; the procedure then gets it
    // inside the paint event, where painting is possible.
    if (message == WM_PAINT && m_paint == nullptr) {
        TheDriver().Repaint(*this);
        return 0;
    }
    const INT_PTR result = m_proc ? m_proc(Handle(), message, wParam, lParam) : FALSE;
    // The few messages whose result is what the procedure returns.
    if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return result;
    // Nonzero means the procedure dealt with the message; the sender gets 0, not the procedure's
    // value.
    if (result) return 0;
    return DefaultProc(message, wParam, lParam);
}

LRESULT Dialog::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result = 0; AnswerTextMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SETICON:
            return reinterpret_cast<LRESULT>(SetIcon(wParam, reinterpret_cast<HICON>(lParam)));
        case WM_CLOSE:
            // A dialog closes as its Cancel command, unless that button is disabled.
            Do(CancelCommand(Items()));
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are the system's own: 0xF063 is masked to
            // 0xF060, SC_CLOSE.
            SystemCommand(wParam & 0xFFF0);
            return 0;
        case WM_ICONERASEBKGND:
            // Under a minimized window's icon: the window's own colour.
            if (m_paint && FromPaintDc(reinterpret_cast<HDC>(wParam)) == this) {
                TheDriver().FillBackground(*this);
                return TRUE;
            }
            return 0;
        case win::kDmGetDefId:
        case win::kDmSetDefId:
            return DefaultIdMessage(message, wParam);
        case win::kWmNextDlgCtl: {
            // lParam TRUE: wParam is the control; else the next or previous tab stop.
            Control* to = nullptr;
            if (LOWORD(lParam)) {
                // A handle that is unknown or belongs to another dialog gives null, and
                // FocusControl then does nothing.
                Window* w = FromHandle(reinterpret_cast<HWND>(wParam));
                to = w && &w->TopDialog() == this ? w->AsControl() : nullptr;
            } else {
                to = static_cast<Control*>(NextTabStop(Items(), FocusedControl(), wParam == 0));
            }
            FocusControl(to,
                         wParam == 0 || LOWORD(lParam) ? FocusReason::Tab : FocusReason::Backtab);
            return 0;
        }
        default:
            return 0;
    }
}

// Close goes on as WM_CLOSE, so the procedure can still handle it before it turns into Cancel.
// Other ids, such as entries the program appended, need nothing here: the procedure has already
// had them from Send.
void Dialog::SystemCommand(WPARAM command) {
    if (command == SC_CLOSE) {
        Send(WM_CLOSE, 0, 0);
    } else if (command == win::kScMove) {
        TheDriver().StartMove(*this);
    }
}

// The id is the low word and the code the high one: EN_CHANGE (0x0300) from control 5 gives
// 0x03000005.
void Dialog::Command(int id, WORD code, HWND control) {
    Send(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// Null is allowed, so callers can pass on the result of a search that found nothing.
void Dialog::FocusControl(Control* control, FocusReason reason) {
    if (control == nullptr) return;
    TheDriver().SetFocus(*control, reason);
    ShowDefaultFor(control);
    // A control that takes EM_SETSEL gets its whole text selected.
    if (control->DialogCode() & win::kDlgcHasSetSel)
        control->Send(EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

Control* Dialog::FocusedControl() const { return TheDriver().Focus(*this); }

INT_PTR Dialog::RunModal(LPARAM initParam) {
    auto* first = static_cast<Control*>(NextTabStop(Items(), nullptr, true));
    // Sent before the box is marked innermost, so during WM_INITDIALOG Active() is still the outer
    // dialog, or null.
    const LRESULT focusDefault =
        Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->Handle() : nullptr), initParam);
    // As on Windows, a procedure that returns FALSE has set the focus itself.
    if (focusDefault && first && !m_modal.Ended()) FocusControl(first, FocusReason::Tab);
    if (!m_modal.Ended()) {
        // The owner's focus comes back to where it was once the box ends.
        Control* ownerFocus = m_owner ? m_owner->FocusedControl() : nullptr;
        // Both scopes last to the end of this block and unwind in reverse order, after the owner's
        // focus has been restored.
        const ModalNesting<Dialog>::Scope innermost(RunningDialogs(), this);
        const ModalBoxScope over(m_owner);
        TheDriver().RunModal(*this, m_modal);
        if (ownerFocus) TheDriver().SetFocus(*ownerFocus, FocusReason::Other);
    }
    // Nothing in ModalState clears the ended mark, so a Dialog is good for one run.
    return m_modal.Result();
}

bool Dialog::End(INT_PTR result) {
    // Stored before the driver is told, so the result is there when the loop returns. A second End
    // before that replaces the first result.
    m_modal.End(result);
    TheDriver().EndModal(*this);
    return true;
}

// Carries out what the dialog key rules or CancelCommand decided. A command may have no control
// behind it; it then goes out with its id and a null handle.
void Dialog::Do(const DialogAction& action) {
    auto* control = static_cast<Control*>(action.item);
    switch (action.type) {
        case DialogAction::Type::Focus:
            FocusControl(control, FocusReasonOf(action.reason));
            break;
        case DialogAction::Type::Command:
            // The focus moves first, so the command's handler finds it on the button.
            if (action.focusFirst) FocusControl(control, FocusReason::Other);
            Command(action.id, BN_CLICKED, control ? control->Handle() : nullptr);
            break;
        case DialogAction::Type::SystemMenu:
            OnSystemMenu(TheDriver().ClientOrigin(*this), false);
            break;
        case DialogAction::Type::Close:
            // Sent as a system command so that the procedure sees it, just as for the close box.
            Send(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case DialogAction::Type::Nothing:
            break;
    }
}

void Dialog::OnWorkAreaChanged(RECT before) {
    Driver& driver = TheDriver();
    const RECT after = driver.WorkArea();
    struct Placed {
        Dialog* dialog;
        int depth;  // owners above it
        RECT frame;
    };
    // All frames are recorded before any window moves: a box is placed by where its owner was as
    // well as by where it is now.
    std::vector<Placed> placed;
    for (Dialog* d : LiveDialogs()) {
        int depth = 0;
        // 0 for a dialog without an owner, 2 for a box over a box over the main dialog.
        for (const Dialog* o = d->m_owner; o; o = o->m_owner) ++depth;
        placed.push_back({d, depth, driver.FrameRect(*d)});
    }
    // Owners first, so that a box centred over its owner follows it.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
    for (const Placed& p : placed) {
        const RECT* ownerBefore = nullptr;
        RECT ownerAfter{};
        // A minimized owner gives no position to follow, so its box is placed as if it had none.
        if (Dialog* owner = p.dialog->m_owner; owner && !driver.IsIconic(*owner)) {
            for (const Placed& o : placed)
                if (o.dialog == owner) ownerBefore = &o.frame;
            ownerAfter = driver.FrameRect(*owner);
        }
        const Point at = KeptInWorkArea(p.frame, {ownerBefore, ownerBefore ? &ownerAfter : nullptr},
                                        before, after);
        if (at.x != p.frame.left || at.y != p.frame.top) driver.MoveFrame(*p.dialog, at);
    }
    // What is left may be smaller than the window (an on-screen keyboard is
    // up): the field being typed in is brought into view.
    Dialog* active = Active();
    const Control* focused = active ? active->FocusedControl() : nullptr;
    if (focused == nullptr) return;
    // Read again, since the loop above may have moved this dialog.
    const RECT frame = driver.FrameRect(*active);
    const Point origin = driver.ClientOrigin(*active);
    const RECT& r = focused->Rect();
    // Control rectangles count from the client area: with the origin at (100, 80), {10, 20, 60,
    // 40} becomes {110, 100, 160, 120} on the screen.
    const RECT field{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    const Point at = ShowingPart(frame, field, after);
    if (at.x != frame.left || at.y != frame.top) driver.MoveFrame(*active, at);
}

// With `query` this tells whether the key would be taken and must change nothing; without it the
// key acts. The focused edit has first claim, then the dialog's own keys. False leaves the key to
// the caller.
bool Dialog::OnKey(Control* focused, const KeyStroke& key, bool query) {
    if (!query && !IsEnabled()) return false;
    if (focused && focused->OnEditKey(key, query)) return true;
    if (!IsDialogKey(Items(), focused, key, Style() & win::kWsSysMenu)) return false;
    if (query) return true;
    if (focused == nullptr) focused = FocusedControl();
    Do(DialogKeyAction(Items(), focused, key));
    return true;
}

void Dialog::OnCloseBox() {
    if (IsEnabled()) Send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Dialog::OnSystemMenu(Point at, bool byMouse) {
    if (!(Style() & win::kWsSysMenu) || !IsEnabled()) return;
    // Made on first need and then kept, so entries added through SystemMenu appear here too.
    if (!m_menu) m_menu = std::make_unique<Menu>();
    if (const auto chosen = TheDriver().PopupMenu(*this, m_menu->items, at, !byMouse))
        OnMenuCommand(*chosen, at, byMouse);
}

// The mouse position is packed with x low and y high: (300, 200) gives 0x00C8012C. From the
// keyboard it is 0.
void Dialog::OnMenuCommand(UINT_PTR id, Point at, bool byMouse) {
    const LPARAM where = byMouse ? static_cast<LPARAM>(MAKEWPARAM(at.x, at.y)) : 0;
    Send(WM_SYSCOMMAND, static_cast<WPARAM>(id), where);
}

HMENU Dialog::SystemMenu(bool revert) {
    if (!(Style() & win::kWsSysMenu)) return nullptr;
    if (revert) {
        // Reset in place rather than destroyed, so a handle the program already holds still names
        // this menu.
        if (m_menu) m_menu->Reset();
        return nullptr;
    }
    if (!m_menu) m_menu = std::make_unique<Menu>();
    return m_menu->Handle();
}

HICON Dialog::SetIcon(WPARAM which, HICON icon) {
    // Slot 1 is the big icon; any other `which` counts as the small one.
    const int slot = which == ICON_BIG ? 1 : 0;
    HICON previous = m_icons[slot];
    m_icons[slot] = icon;
    TheDriver().SetIcons(*this, m_icons[1], m_icons[0]);
    return previous;
}

// Redone for every control on each call, because one label's text can change the record of another
// control.
void Dialog::NameControls() {
    Driver& driver = TheDriver();
    for (const auto& control : m_controls)
        driver.SetAccessible(*control, AccessibleRecordOf(*control));
    driver.SetAccessible(*this, AccessibleRecordOf(*this));
}

void Dialog::OnPaint(const PaintArea& area) {
    // Points to the caller's area for this call alone. While it is set, Send passes WM_PAINT to
    // the procedure instead of asking for a repaint.
    m_paint = &area;
    Send(WM_PAINT, 0, 0);
    EndPaint();  // a procedure that began painting and did not end it
    m_paint = nullptr;
}

HDC Dialog::BeginPaint(PAINTSTRUCT* paint) {
    // Painting happens inside the paint event, nowhere else.
    if (m_paint == nullptr) return nullptr;
    m_paintOpen = true;
    // The address of a member serves as the handle: a token for FromPaintDc to recognise, not a
    // GDI device context.
    const HDC dc = reinterpret_cast<HDC>(&m_paintDc);
    if (paint != nullptr) {
        *paint = PAINTSTRUCT{};
        paint->hdc = dc;
        // TRUE tells the program that the background has yet to be erased.
        paint->fErase = m_paint->erased ? FALSE : TRUE;
        paint->rcPaint = m_paint->rect;
    }
    return dc;
}

void Dialog::EndPaint() { m_paintOpen = false; }

// Compares addresses and does not dereference `dc`, so a foreign handle gives null. A dialog is
// found only between its BeginPaint and EndPaint.
Dialog* Dialog::FromPaintDc(HDC dc) {
    for (Dialog* d : LiveDialogs())
        if (d->m_paintOpen && reinterpret_cast<HDC>(&d->m_paintDc) == dc) return d;
    return nullptr;
}

}  // namespace emulation
