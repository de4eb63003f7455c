/*
 * Connects the emulation's window model to the web page: the model calls the driver to create,
 * move, paint and question windows, and the driver turns each call into page calls that name the
 * window by its handle. In the other direction the page queues actions, and a dialog's modal loop
 * takes those meant for it and passes them to the model as edits, clicks, keys and commands. Loops
 * can nest, so an action for another window is put by in a shared queue until that window's own
 * loop asks for it. Tasks given to AfterInput travel the same way, as actions that whichever loop
 * is running carries out. The driver must be installed before the model makes a window.
 */
#include "providers/web/dom_driver.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "providers/emulation/ansi.h"
#include "providers/emulation/byte_reader.h"
#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/edit_limit.h"
#include "providers/emulation/message_box.h"
#include "providers/emulation/pictures.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"
#include "providers/web/page_protocol.h"
#include "providers/web/resources.h"

namespace web {

namespace {

namespace win = emulation::win;
using emulation::Control;
using emulation::Dialog;
using emulation::ItemKind;

// Edit styles the page draws beyond those the emulation reads.
constexpr DWORD kEsCenter = 0x0001;
constexpr DWORD kEsRight = 0x0002;
// Menu entry states the page shows (MF_GRAYED, MF_DISABLED).
constexpr UINT kMfGrayed = 0x0001;
constexpr UINT kMfDisabled = 0x0002;

// The page knows a window by the number of its HWND, so no table of page identifiers is kept:
// ControlOf and DialogOf turn the number back into a window through Window::FromHandle.
std::uintptr_t PageHandle(emulation::Window& window) {
    return reinterpret_cast<std::uintptr_t>(window.Handle());
}

// The cast only serves to reach the handle, so that const queries such as FrameRect and Selection
// can name their window to the page.
std::uintptr_t PageHandle(const emulation::Window& window) {
    return PageHandle(const_cast<emulation::Window&>(window));
}

// Null when the handle belongs to no window, or to a window that is not a control. The control
// found may sit in any dialog, so callers that act for one dialog compare TopDialog as well.
Control* ControlOf(std::uintptr_t handle) {
    emulation::Window* w = emulation::Window::FromHandle(reinterpret_cast<HWND>(handle));
    return w ? w->AsControl() : nullptr;
}

// The counterpart for dialogs: a control's handle gives null here.
Dialog* DialogOf(std::uintptr_t handle) {
    emulation::Window* w = emulation::Window::FromHandle(reinterpret_cast<HWND>(handle));
    return w ? w->AsDialog() : nullptr;
}

// Owns the dialog's window on the page: destroying this object removes it there. The handle is
// copied in so that the destructor needs nothing from the Dialog.
struct PageDialog final : emulation::NativeWindow {
    explicit PageDialog(std::uintptr_t h) : handle(h) {}
    ~PageDialog() override { page::Destroy(handle); }
    std::uintptr_t handle;
    // The size last given to SetClientSize. ClientSize and Paint read it here without asking the
    // page.
    emulation::Size client;
};

// Carries no state, because a control is always addressed by its own handle and its dialog's. Its
// destruction makes no call to the page.
struct PageControl final : emulation::NativeWindow {};

// The page draws every dialog face with the embedded Liberation Sans
// ("Tobrel Sans"): only the size matters here, at a CSS inch of 96 pixels.
int FontPixels(const emulation::DialogTemplate& tpl) {
    constexpr int kDpi = 96;
    return tpl.hasFont ? emulation::DialogFaceFor(tpl.typeface, tpl.pointSize, kDpi).pixelSize
                       : emulation::DialogFaceFor(u"", 8, kDpi).pixelSize;
}

// A bitmap's size from its DIB header (BITMAPCOREHEADER or BITMAPINFOHEADER).
bool BitmapSize(std::span<const std::uint8_t> dib, int& width, int& height) {
    // A DIB header begins with its own length. The core header is 12 bytes long and has 16-bit
    // dimensions; the later ones have 32-bit dimensions in the same order.
    emulation::ByteReader r(dib);
    const std::uint32_t header = r.U32();
    if (header == 12) {
        width = r.U16();
        height = r.I16();
    } else {
        width = static_cast<std::int32_t>(r.U32());
        height = static_cast<std::int32_t>(r.U32());
    }
    // A negative height marks a bitmap stored from the top row down: -32 means 32 rows.
    if (height < 0) height = -height;
    // The reader is asked once, after all the reads, so data that ends too early fails here. The
    // outputs may have been written by then and count only when the result is true.
    return r.Ok() && width > 0 && height > 0;
}

// A control's text as the page draws it: a label's in the lines the model
// breaks it into, one a row, so that every engine breaks it the same way.
std::u16string DrawnText(const Control& control) {
    if (control.Kind() != ItemKind::StaticText) return control.ShownText();
    const std::vector<emulation::TextLine> lines = control.TextLines();
    const std::u16string_view text = control.ShownText();
    std::u16string rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line feed goes between rows, never after the last. Whatever lies between two lines
        // in the text is dropped: "Hello world" with lines at 0 and 6, each 5 long, gives "Hello"
        // and "world" without the space.
        if (i) rows += u'\n';
        rows += text.substr(lines[i].start, lines[i].length);
    }
    return rows;
}

// A read-only multi-line edit's text as the page shows it: a line feed
// inserted where the model breaks a line without a line end of the text's
// own, so that every engine breaks it the same way. Empty for any other
// control, which the page shows as it stands.
std::u16string ShownEditText(const Control& control);

// A label's rows as far as they are drawn, when the model cuts one at the
// label's edge; empty when every row is drawn whole.
std::u16string DrawnRows(const Control& control) {
    const std::vector<emulation::TextLine> lines = control.TextLines();
    const std::vector<emulation::TextLine> drawn = control.DrawnLines();
    // Compares the lines as broken with the lines as drawn. Equal lists mean nothing is cut, and
    // the empty result leaves the page with the control's ordinary text.
    if (drawn == lines) return {};
    const std::u16string_view text = control.ShownText();
    std::u16string rows;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (i) rows += u'\n';
        rows += text.substr(drawn[i].start, drawn[i].length);
    }
    return rows;
}

// What the page draws of a control beyond its text (see `shown` in the
// protocol): a read-only text area's lines, a label's rows as drawn.
std::u16string ShownText(const Control& control) {
    // Sent beside the text both when a control is created and when its text changes, since a new
    // text moves the line breaks.
    return control.Kind() == ItemKind::StaticText ? DrawnRows(control) : ShownEditText(control);
}

std::u16string ShownEditText(const Control& control) {
    if (!control.IsMultiLine() || !control.IsReadOnly()) return {};
    const std::vector<emulation::TextLine> lines = control.TextLines();
    const std::u16string_view text = control.ShownText();
    std::u16string shown;
    std::size_t from = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t start = lines[i].start;
        // A line that starts exactly where the one before ended was broken by the model; a gap
        // means the text has its own line end there. With "abcdef", CR LF, "gh" and lines (0,3),
        // (3,3), (8,2), a feed is added at 3, but not at 8, since the second line ended at 6. The
        // test against `from` stops an empty line from adding a feed at the start or twice at one
        // place.
        if (start != lines[i - 1].start + lines[i - 1].length || start <= from) continue;
        shown += text.substr(from, start - from);
        shown += u'\n';
        from = start;
    }
    // The rest after the last inserted break; with no break inserted this is the whole text, its
    // own line ends included.
    shown += text.substr(from);
    return shown;
}

// The two key enums are matched name by name, so their numbers may differ. The final return also
// catches a number outside the enum, which is possible because OnAction casts the action's plain
// integer to a page key.
emulation::Key KeyOf(page::Key key) {
    switch (key) {
        case page::Key::Tab:
            return emulation::Key::Tab;
        case page::Key::Enter:
            return emulation::Key::Return;
        case page::Key::Escape:
            return emulation::Key::Escape;
        case page::Key::Space:
            return emulation::Key::Space;
        case page::Key::Character:
            return emulation::Key::Character;
        case page::Key::Left:
            return emulation::Key::Left;
        case page::Key::Right:
            return emulation::Key::Right;
        case page::Key::Up:
            return emulation::Key::Up;
        case page::Key::Down:
            return emulation::Key::Down;
        case page::Key::Backspace:
            return emulation::Key::Backspace;
        case page::Key::F4:
            return emulation::Key::F4;
        case page::Key::Other:
            break;
    }
    return emulation::Key::Other;
}

// Used both when the page asks about a key in advance and when the key arrives as an action, so
// that the model sees the same stroke both times.
emulation::KeyStroke StrokeOf(page::Key key, int character, bool shift, bool ctrl, bool alt,
                              bool meta) {
    emulation::KeyStroke stroke;
    stroke.key = KeyOf(key);
    // The character counts only for a character key. For any other key it is cleared, so that a
    // leftover value cannot be taken for a mnemonic.
    stroke.character =
        stroke.key == emulation::Key::Character ? static_cast<char16_t>(character) : u'\0';
    stroke.shift = shift;
    stroke.control = ctrl;
    stroke.alt = alt;
    stroke.meta = meta;
    return stroke;
}

// Tasks waiting for AfterInput, by key.
std::map<int, std::function<void()>>& LaterTasks() {
    // Filled by AfterInput and emptied by RunLater. Being local to the function, the map is built
    // on first use, whatever the order of static initialization.
    static std::map<int, std::function<void()>> tasks;
    return tasks;
}

// Actions that arrived while a loop for another window was running.
std::deque<page::Action>& Deferred() {
    static std::deque<page::Action> deferred;
    return deferred;
}

// A loop takes the actions for its own window and every task; the rest
// wait for their own loop.
bool IsFor(const page::Action& action, std::uintptr_t window) {
    // Since a task suits every loop, it never ends up in the deferred queue and runs in the
    // innermost loop, even while a dialog opened later covers the one that asked for it.
    return action.kind == page::ActionKind::Later || action.window == window;
}

// Returns only once there is an action for this window. Deferred actions come before new ones and
// are searched from the oldest, so each window gets its actions in the order they arrived.
page::Action NextActionFor(std::uintptr_t window) {
    auto& deferred = Deferred();
    for (auto it = deferred.begin(); it != deferred.end(); ++it) {
        if (IsFor(*it, window)) {
            // Copied before the erase, which destroys the element and invalidates the iterator.
            const page::Action action = *it;
            deferred.erase(it);
            return action;
        }
    }
    for (;;) {
        const page::Action action = page::NextAction();
        if (IsFor(action, window)) return action;
        // Say a message box runs over dialog A and a click for A arrives: the box's loop puts it
        // here, and A's loop finds it in the search above once the box has ended.
        deferred.push_back(action);
    }
}

void RunLater(int key) {
    auto& tasks = LaterTasks();
    const auto it = tasks.find(key);
    // A key that is unknown or already used up is ignored.
    if (it == tasks.end()) return;
    // The task is taken out of the map before it runs. It may call AfterInput, or open a dialog
    // whose loop comes back to this function, and neither may find the entry still waiting. So a
    // task runs at most once.
    const std::function<void()> task = std::move(it->second);
    tasks.erase(it);
    task();
}

// Has no fields of its own: what it must remember is in each dialog's PageDialog, in the shared
// queue and task map, or on the page.
class DomDriver final : public emulation::Driver {
  public:
    const emulation::ResourceFile* Module(HINSTANCE instance) override {
        return ModuleFromHandle(instance);
    }
    RECT ScreenRect() override {
        const page::Size v = page::Viewport();
        return {0, 0, v.width, v.height};
    }
    // The page's viewport is the whole desktop; what of it the user sees
    // (less an on-screen keyboard) is the work area.
    RECT WorkArea() override {
        const page::Rect r = page::WorkArea();
        return {r.left, r.top, r.right, r.bottom};
    }
    int IconSize() override { return kIconSize; }

    std::unique_ptr<emulation::NativeWindow> CreateDialogWindow(
        Dialog& dialog, const emulation::DialogRequest& request,
        emulation::BaseUnits& units) override {
        // The font comes first because everything else is measured by it: the page measures the
        // face at this pixel size, and the result goes back through `units` for the model to turn
        // dialog units into pixels.
        const int pixels = FontPixels(request.tpl);
        const page::Units measured = page::MeasureFont(pixels);
        units = {measured.cx, measured.cy};
        const std::uintptr_t handle = PageHandle(dialog);
        // A template named by a string is passed as 0, and so is a missing owner. No size is given
        // yet; it follows through SetClientSize.
        page::CreateDialog(handle, request.tpl.name.IsOrdinal() ? request.tpl.name.ordinal : 0,
                           request.tpl.title, (request.tpl.style & win::kWsSysMenu) != 0,
                           request.owner ? PageHandle(*request.owner) : 0, pixels, units.cy,
                           emulation::IsMessageBox(dialog));
        // From here on the returned object owns the page's window, so dropping it closes the
        // dialog on the page.
        return std::make_unique<PageDialog>(handle);
    }
    void SetClientSize(Dialog& dialog, int width, int height) override {
        // Needs the PageDialog from CreateDialogWindow to be attached to the dialog already.
        dialog.Native<PageDialog>().client = {width, height};
        page::SetClientSize(PageHandle(dialog), width, height);
    }
    emulation::Size ClientSize(const Dialog& dialog) override {
        return dialog.Native<PageDialog>().client;
    }
    // Asked of the page each time instead of remembered, because the user can drag the dialog
    // there after StartMove.
    RECT FrameRect(const Dialog& dialog) override {
        const page::Rect r = page::WindowRect(PageHandle(dialog));
        return {r.left, r.top, r.right, r.bottom};
    }
    void MoveFrame(Dialog& dialog, emulation::Point at) override {
        page::SetPosition(PageHandle(dialog), at.x, at.y);
    }
    emulation::Point ClientOrigin(const Dialog& dialog) override {
        const page::Point p = page::ClientOrigin(PageHandle(dialog));
        return {p.x, p.y};
    }
    void SetTitle(Dialog& dialog, std::u16string_view title) override {
        page::SetTitle(PageHandle(dialog), title);
    }
    void SetIcons(Dialog& dialog, HICON big, HICON small) override {
        // The caption shows the small icon, or the large one's small image.
        const Icon* shown = IconFromHandle(small ? small : big);
        // If neither handle leads to an icon, empty data is sent in place of a picture.
        page::SetCaptionIcon(PageHandle(dialog),
                             shown ? (shown->small.empty() ? shown->large : shown->small)
                                   : std::vector<std::uint8_t>());
    }
    // The page has no taskbar to minimize a window to.
    bool IsIconic(const Dialog&) override { return false; }
    void StartMove(Dialog& dialog) override { page::StartMove(PageHandle(dialog)); }

    std::unique_ptr<emulation::NativeWindow> CreateControl(
        Control& control, const emulation::DialogItemTemplate& item,
        const emulation::ResourceFile& resources,
        std::optional<emulation::Size>& pictureSize) override;
    void MoveControl(Control& control, const RECT& r) override {
        // The page takes a corner and a size, the model two corners: (10, 20, 110, 34) becomes 100
        // by 14 at (10, 20).
        page::MoveControl(PageHandle(control.TopDialog()), PageHandle(control), r.left, r.top,
                          r.right - r.left, r.bottom - r.top);
    }
    void SetText(Control& control, std::u16string_view text) override {
        // For a label the `text` argument is passed over and the rows are built from the control,
        // and ShownText reads the control too. The model must therefore have stored the new text
        // before it calls this.
        page::SetControlText(
            PageHandle(control.TopDialog()), PageHandle(control),
            control.Kind() == ItemKind::StaticText ? DrawnText(control) : std::u16string(text),
            ShownText(control));
    }
    void SetSelection(Control& control, int anchor, int caret) override {
        page::SetSelection(PageHandle(control.TopDialog()), PageHandle(control), anchor, caret);
    }
    std::pair<int, int> Selection(const Control& control) override {
        const page::Selection s = page::SelectionOf(
            PageHandle(const_cast<Control&>(control).TopDialog()), PageHandle(control));
        return {s.anchor, s.caret};
    }
    void SetAccessible(Control& control, const emulation::AccessibleRecord& record) override;
    void SetAccessible(Dialog& dialog, const emulation::AccessibleRecord& record) override;
    void Announce(Control& control, std::u16string_view text) override;
    void SetDefaultLook(Control& control, bool isDefault) override {
        page::SetDefault(PageHandle(control.TopDialog()), PageHandle(control), isDefault);
    }

    void SetFocus(Control& control, emulation::FocusReason) override {
        page::FocusControl(PageHandle(control.TopDialog()), PageHandle(control));
    }
    Control* Focus(const Dialog& dialog) override {
        // The page may report no focus, or a handle that is no control's; both give null, as does
        // a control of another dialog.
        Control* c =
            ControlOf(static_cast<std::uintptr_t>(page::FocusedControl(PageHandle(dialog))));
        return c && &c->TopDialog() == &dialog ? c : nullptr;
    }
    void Repaint(emulation::Window& window) override {
        // Paints at once, within the call. For a control there is nothing to do here, since
        // AsDialog gives null.
        if (Dialog* d = window.AsDialog()) Paint(*d);
    }
    // The paint layer lies over the dialog's own background.
    void FillBackground(Dialog&) override {}
    bool DrawIcon(Dialog& dialog, HICON icon, int x, int y, int size) override {
        // A handle that leads to no icon draws nothing and returns false. The large image is used
        // whatever size is asked for.
        const Icon* i = IconFromHandle(icon);
        if (i == nullptr) return false;
        page::DrawIcon(PageHandle(dialog), i->large, x, y, size);
        return true;
    }
    void CopyText(Control& control, std::u16string_view text) override {
        page::CopyText(PageHandle(control.TopDialog()), PageHandle(control), text);
    }
    std::optional<UINT_PTR> PopupMenu(Dialog& dialog, const std::vector<emulation::MenuItem>& items,
                                      emulation::Point at, bool byKeyboard) override;

    void RunModal(Dialog& dialog, const emulation::ModalState& state) override;
    void EndModal(Dialog&) override {}  // the loop sees the state ended

  private:
    void Paint(Dialog& dialog) {
        // The page is told first that painting begins, because OnPaint may draw at once through
        // DrawIcon. The whole client area is always handed over, as no smaller region is tracked
        // here.
        page::BeginPaint(PageHandle(dialog));
        const emulation::Size client = ClientSize(dialog);
        dialog.OnPaint({{0, 0, client.cx, client.cy}, true});
    }
    void OnAction(Dialog& dialog, const page::Action& action);
};

// Gathers everything the page needs into one description, creates the control from it, and only
// then sends the picture, if there is one. `pictureSize` is set only when an image's size is
// known; otherwise it stays as the caller left it.
std::unique_ptr<emulation::NativeWindow> DomDriver::CreateControl(
    Control& control, const emulation::DialogItemTemplate& item,
    const emulation::ResourceFile& resources, std::optional<emulation::Size>& pictureSize) {
    const RECT& r = control.Rect();
    page::ControlDescription onPage{};
    onPage.handle = PageHandle(control);
    onPage.id = control.Id();
    // The number is passed through unchanged, so the page's control kinds must be numbered as the
    // model's item kinds are.
    onPage.kind = static_cast<page::ControlKind>(control.Kind());
    onPage.x = r.left;
    onPage.y = r.top;
    onPage.cx = r.right - r.left;
    onPage.cy = r.bottom - r.top;
    const DWORD style = item.style;
    onPage.disabled = (style & win::kWsDisabled) != 0;
    onPage.hidden = !(style & win::kWsVisible);
    std::vector<std::uint8_t> pictureFile;
    bool pictureIsIcon = false;
    switch (control.Kind()) {
        case ItemKind::PushButton:
            onPage.isDefault = control.IsDefaultButton();
            break;
        case ItemKind::Edit:
            onPage.readOnly = control.IsReadOnly();
            onPage.multiLine = control.IsMultiLine();
            onPage.verticalScroll = (style & win::kWsVScroll) != 0;
            // Right is tested first and wins if both bits are set: the style bits 0x0003 give
            // right alignment.
            onPage.align = (style & kEsRight)    ? page::Align::Right
                           : (style & kEsCenter) ? page::Align::Center
                                                 : page::Align::Left;
            onPage.wantReturn = (style & win::kEsWantReturn) != 0;
            onPage.password = (style & win::kEsPassword) != 0;
            onPage.textLimit = emulation::kEditTextLimit;
            break;
        case ItemKind::StaticText: {
            // A static control's type is a number held in the masked bits, not a set of flags, so
            // it is compared for equality below.
            const DWORD type = style & win::kSsTypeMask;
            onPage.align = type == win::kSsRight    ? page::Align::Right
                           : type == win::kSsCenter ? page::Align::Center
                                                    : page::Align::Left;
            onPage.noWrap = type == win::kSsSimple || type == win::kSsLeftNoWordWrap;
            break;
        }
        case ItemKind::Picture:
            if ((style & win::kSsTypeMask) == win::kSsIcon &&
                item.text == emulation::ResourceId::Ordinal(emulation::kIdiWarning)) {
                // The system's warning sign, which the page draws.
                onPage.warningSign = true;
                // No picture data is set for this sign, so the SetPicture step further down is
                // skipped.
                pictureSize = emulation::Size{kIconSize, kIconSize};
            } else if ((style & win::kSsTypeMask) == win::kSsIcon) {
                // If the icon is not found, the control is still created, with no picture and no
                // size of its own.
                if (const Icon* icon = IconFromHandle(LoadGroupIcon(resources, item.text))) {
                    pictureFile = icon->large;
                    pictureIsIcon = true;
                    pictureSize = emulation::Size{kIconSize, kIconSize};  // the icon's size
                }
            } else if (const emulation::ResourceEntry* bitmap = resources.Find(
                           emulation::ResourceId::Ordinal(emulation::rt::kBitmap), item.text)) {
                // A bitmap resource holds only the DIB, without the file header that an image file
                // needs in front of it.
                pictureFile = emulation::BitmapFile(bitmap->data);
                int width = 0, height = 0;
                // Data whose dimensions cannot be read is still sent, but then takes the size of
                // the control's rectangle below.
                if (!pictureFile.empty() && BitmapSize(bitmap->data, width, height))
                    pictureSize = emulation::Size{width, height};  // and a bitmap's
            }
            break;
        case ItemKind::GroupBox:
        case ItemKind::Other:
            break;
    }
    // A picture's item text names its resource and must not appear as a caption.
    const std::u16string text =
        control.Kind() == ItemKind::Picture ? std::u16string() : DrawnText(control);
    onPage.text = text;
    onPage.shown = ShownText(control);
    // Tells whether an ampersand marks a mnemonic. The kind is tested before the bit, because the
    // same style bit means something else for other control classes; for an edit it is the
    // automatic horizontal scroll.
    onPage.prefix = !(control.Kind() == ItemKind::StaticText && (style & win::kSsNoPrefix));
    const std::uintptr_t dialog = PageHandle(control.TopDialog());
    page::CreateControl(dialog, onPage);
    // Comes after CreateControl, since the picture is addressed to the control by its handle.
    if (!pictureFile.empty()) {
        const emulation::Size size = pictureSize.value_or(emulation::Size{onPage.cx, onPage.cy});
        page::SetPicture(dialog, onPage.handle, pictureFile, pictureIsIcon, size.cx, size.cy);
    }
    return std::make_unique<PageControl>();
}

// The page's roles are the model's, number for number.
constexpr bool SameRole(page::Role page, emulation::AccessibleRole model) {
    return static_cast<int>(page) == static_cast<int>(model);
}
// OnPage casts roles by number, so a mismatch must stop the build here instead of giving screen
// readers the wrong role. A role added to the enums needs its own line.
static_assert(SameRole(page::Role::Dialog, emulation::AccessibleRole::Dialog) &&
              SameRole(page::Role::Alert, emulation::AccessibleRole::Alert) &&
              SameRole(page::Role::Label, emulation::AccessibleRole::Label) &&
              SameRole(page::Role::Group, emulation::AccessibleRole::Group) &&
              SameRole(page::Role::Edit, emulation::AccessibleRole::Edit) &&
              SameRole(page::Role::PushButton, emulation::AccessibleRole::PushButton) &&
              SameRole(page::Role::Picture, emulation::AccessibleRole::Picture) &&
              SameRole(page::Role::Other, emulation::AccessibleRole::Other));

page::Accessible OnPage(const emulation::AccessibleRecord& r) {
    // A missing label or description control becomes handle 0.
    const auto handle = [](const Control* c) { return c ? PageHandle(*c) : std::uintptr_t{0}; };
    return {.role = static_cast<page::Role>(r.role),
            .name = r.name,
            .label = handle(r.label),
            .description = r.description,
            .describedBy = handle(r.describedBy),
            .shortcut = r.shortcut,
            .focusable = r.focusable,
            .readOnly = r.readOnly,
            .multiLine = r.multiLine,
            .disabled = r.disabled,
            .defaultButton = r.defaultButton,
            .announced = r.announced};
}

void DomDriver::SetAccessible(Control& control, const emulation::AccessibleRecord& record) {
    page::SetAccessible(PageHandle(control.TopDialog()), PageHandle(control), OnPage(record));
}

void DomDriver::SetAccessible(Dialog& dialog, const emulation::AccessibleRecord& record) {
    // Control handle 0 stands for the dialog itself.
    page::SetAccessible(PageHandle(dialog), 0, OnPage(record));
}

void DomDriver::Announce(Control& control, std::u16string_view text) {
    // Only the dialog's handle is sent; the control serves to find it.
    page::Announce(PageHandle(control.TopDialog()), text);
}

std::optional<UINT_PTR> DomDriver::PopupMenu(Dialog& dialog,
                                             const std::vector<emulation::MenuItem>& items,
                                             emulation::Point at, bool byKeyboard) {
    // An entry's text is its label, then after a tab the key shown at the right.
    std::vector<page::MenuEntry> entries;
    for (const emulation::MenuItem& item : items) {
        const std::u16string_view text = item.text;
        // An entry "Close", tab, "Alt+F4" is split into the label "Close" and the shortcut
        // "Alt+F4". Without a tab, find gives npos, so the label takes the whole text and the
        // shortcut stays empty.
        const std::size_t tab = text.find(u'\t');
        entries.push_back(
            {.id = static_cast<int>(item.id),
             .separator = (item.flags & MF_SEPARATOR) != 0,
             .enabled = !(item.flags & (kMfGrayed | kMfDisabled)),
             .text = text.substr(0, tab),
             .shortcut = tab == text.npos ? std::u16string_view() : text.substr(tab + 1)});
    }
    page::ShowMenu(PageHandle(dialog), entries, at.x, at.y, byKeyboard);
    return std::nullopt;  // the choice comes later, as an action
}

// Shows, paints, then handles one action at a time until the model marks the state ended. An
// action may open another dialog, whose own RunModal then runs inside this one. If the state has
// already ended, the loop is skipped.
void DomDriver::RunModal(Dialog& dialog, const emulation::ModalState& state) {
    const std::uintptr_t handle = PageHandle(dialog);
    page::Show(handle);
    Paint(dialog);
    while (!state.Ended()) OnAction(dialog, NextActionFor(handle));
    // Only hides the dialog; its page window lasts until the PageDialog is destroyed.
    page::Hide(handle);
}

void DomDriver::OnAction(Dialog& dialog, const page::Action& action) {
    // An action can wait in the queue while windows come and go, so its handle may no longer lead
    // to a control. It then counts as none, and the cases below that need a control do nothing.
    Control* control = action.control ? ControlOf(action.control) : nullptr;
    if (control && &control->TopDialog() != &dialog) control = nullptr;
    switch (action.kind) {
        case page::ActionKind::Input:
            // The action says only that the text changed. The text itself is read from the page
            // now, so several quick edits each see the latest one.
            if (control)
                control->OnEdited(page::ControlText(PageHandle(dialog), PageHandle(*control)));
            break;
        case page::ActionKind::Paste:
            // The pasted text is fetched only when there is a control to receive it.
            if (control) control->OnPaste(page::TakePaste());
            break;
        case page::ActionKind::Undo:
            if (control) control->OnUndo();
            break;
        case page::ActionKind::Click:
            if (control) control->OnClicked();
            break;
        case page::ActionKind::Key:
            // A null control is passed on as well: a key can be pressed while no control has the
            // focus.
            dialog.OnKey(control, StrokeOf(static_cast<page::Key>(action.a), action.b, action.shift,
                                           action.ctrl, action.alt, action.meta));
            break;
        case page::ActionKind::SysMenu:
            dialog.OnSystemMenu({action.a, action.b}, true);
            break;
        case page::ActionKind::Menu:
            // The last argument is false only when both coordinates are 0.
            dialog.OnMenuCommand(static_cast<UINT_PTR>(action.id), {action.a, action.b},
                                 action.b != 0 || action.a != 0);
            break;
        case page::ActionKind::CloseBox:
            dialog.OnCloseBox();
            break;
        case page::ActionKind::Later:
            // The task does not depend on this dialog, whose loop merely happened to take the
            // action.
            RunLater(action.id);
            break;
    }
}

// One object for the whole run, so the pointer given to SetDriver stays valid.
DomDriver& TheDomDriver() {
    static DomDriver driver;
    return driver;
}

}  // namespace

void InstallDriver() { emulation::SetDriver(&TheDomDriver()); }

void AfterInput(std::function<void()> task) {
    // Keys count up from 1 and are not given out again, so a late action cannot start a newer
    // task.
    static int lastKey = 0;
    const int key = ++lastKey;
    // Stored before the page hears of the key, so the task is in place when its action comes. It
    // runs only from a modal loop, as OnAction is what calls RunLater.
    LaterTasks()[key] = std::move(task);
    page::AfterInput(key);
}

// The page asks while a key event is handled: the dialog manager's answer
// for the dialog with the focus on `control`.
bool page::IsDialogKey(std::uintptr_t window, std::uintptr_t control, page::Key key, int character,
                       bool shift, bool ctrl, bool alt, bool meta) {
    Dialog* dialog = DialogOf(window);
    // A window that is not, or no longer, a dialog claims no key.
    if (dialog == nullptr) return false;
    Control* focused = control ? ControlOf(control) : nullptr;
    // The same rule as in OnAction: a control of another dialog counts as no focus, so this answer
    // and the later handling start from the same place.
    if (focused && &focused->TopDialog() != dialog) focused = nullptr;
    return dialog->OnKey(focused, StrokeOf(key, character, shift, ctrl, alt, meta), true);
}

bool page::WorkAreaChanged(int left, int top, int right, int bottom) {
    // Names no window, since the work area is common to all dialogs; the page is always answered
    // with true.
    Dialog::OnWorkAreaChanged({left, top, right, bottom});
    return true;
}

}  // namespace web
