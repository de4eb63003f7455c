// The windows behind the emulation's handles: dialogs and their controls,
// with everything USER32 decides for them, whatever toolkit draws them.
//
// An HWND is a pointer to a Window; a handle whose window is gone is
// refused. A dialog owns its controls in template order, its system menu,
// icons and modal state. Its messages go to the program's dialog procedure
// first and, when that returns FALSE, to the default processing a Win32
// dialog gets; a control answers the messages of its predefined class
// (BUTTON, EDIT, STATIC) itself and tells its dialog what happens to it in
// the notifications the real control sends. The dialog manager's keyboard
// (dialog_manager.h) runs on the keys the driver reports. What is drawn,
// and how, is the driver's (driver.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/dialog_units.h"
#include "providers/emulation/driver.h"
#include "providers/emulation/edit.h"
#include "providers/emulation/modal_state.h"
#include "providers/emulation/system_menu.h"
#include "providers/emulation/text_layout.h"
#include "win32/win32.h"

namespace emulation {

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle();
    // The live window behind `hWnd`, or null.
    static Window* FromHandle(HWND hWnd);

    virtual Dialog& TopDialog() = 0;
    virtual Control* AsControl() { return nullptr; }
    virtual Dialog* AsDialog() { return nullptr; }

    // A message sent to the window: its window procedure and default processing.
    virtual LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    DWORD Style() const { return m_style; }
    // The driver's object for this window.
    template <class T>
    T& Native() const {
        return static_cast<T&>(*m_native);
    }
    bool HasNative() const { return m_native != nullptr; }

  protected:
    explicit Window(DWORD style);
    // The window's text as WM_GETTEXT gives it, and WM_SETTEXT's effect.
    virtual std::u16string Text() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
    // WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, which every window
    // answers alike; false for any other message.
    bool AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    std::unique_ptr<NativeWindow> m_native;
    DWORD m_style;
};

class Control final : public Window, public DialogItem {
  public:
    Control(Dialog& dialog, const DialogItemTemplate& item, const ResourceFile& resources);
    ~Control() override;

    Dialog& TopDialog() override { return m_dialog; }
    Control* AsControl() override { return this; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    int Id() const { return m_id; }
    const RECT& Rect() const { return m_rect; }  // in the dialog's client area
    void SetRect(const RECT& rect);
    // The client area's size: inside an edit's sunken edge.
    Size ClientSize() const;
    bool IsMultiLine() const;
    bool IsReadOnly() const;
    bool IsDefaultButton() const;
    // The text as the widget shows it: a caption, or an edit's text with LF
    // line ends. A label's keeps its "&".
    const std::u16string& ShownText() const { return m_text; }
    // A label's or a multi-line edit's text in the lines it is drawn in,
    // runs of ShownText() broken as USER32 breaks them in the dialog font at
    // the template's width (text_layout.h); one line when the label does not
    // wrap. The breaks are only drawn: the text stays whole.
    std::vector<TextLine> TextLines() const;
    // TextLines as far as they are drawn: a left-aligned label's lines end
    // where they pass its edge, as USER32 clips them (static.cpp).
    std::vector<TextLine> DrawnLines() const;
    // The lines a multi-line edit shows `text` in, for a driver that lays
    // out the user's edit before the model hears of it.
    std::vector<TextLine> EditLines(std::u16string_view text) const;
    // A multi-line edit without horizontal scrolling: it wraps its lines.
    bool IsWordWrapped() const;
    // Lines laid out elsewhere (the message box's), which TextLines then
    // gives until the text is set again; the text stays whole for WM_GETTEXT
    // and the accessible name.
    void SetLines(std::vector<TextLine> lines);
    // WM_GETDLGCODE's answer: which keys the control keeps from the dialog manager.
    UINT DialogCode() const;

    // What the dialog manager's rules know of it.
    int ItemId() const override { return m_id; }
    DWORD ItemStyle() const override { return Style(); }
    ItemKind Kind() const override { return m_kind; }
    bool ItemVisible() const override;
    bool ItemEnabled() const override;
    std::u16string_view Caption() const override { return m_text; }

    // ---- events from the driver ----
    // The user changed an edit's text in the widget (typing, deleting, an
    // input method's committed text): `text` is what the widget now holds.
    void OnEdited(std::u16string_view text);
    // The user pasted into an edit: `payload` is the clipboard's text, whole.
    void OnPaste(std::u16string_view payload);
    // The user asked an edit to undo (its menu, the toolkit's own command).
    void OnUndo();
    bool CanUndo() const;
    // A key for the edit with the focus: true when the edit decides it
    // (EditKeyActionOf), which it then does unless `query`.
    bool OnEditKey(const KeyStroke& key, bool query);
    // An edit's context menu as USER32's: its entries, greyed where they
    // cannot be done now; and the command the user chose from it (Paste is
    // the driver's, which reads the clipboard and reports OnPaste).
    std::vector<MenuItem> EditMenu() const;
    void OnEditMenu(UINT_PTR command);
    // The user clicked a push button.
    void OnClicked();

    // An edit's text as its widget holds it (edit.cpp).
    std::u16string WidgetText() const;
    // A push button drawn as the default one, or not (button.cpp).
    void SetDefaultLook(bool isDefault);

  protected:
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

  private:
    LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Notify(WORD code);
    // The edit's text and a selection shown after a change of the model's.
    void ShowEdit(std::size_t anchor, std::size_t caret);

    Dialog& m_dialog;
    int m_id;
    ItemKind m_kind;
    std::u16string m_text;
    std::optional<std::vector<TextLine>> m_lines;  // given by SetLines
    RECT m_rect{};
    bool m_edge;        // an edit's sunken edge, 2 pixels all round
    int m_layoutWidth;  // the template's width in pixels of the dialog font
    EditUndo m_undo;
};

class Menu {
  public:
    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    HMENU Handle();
    static Menu* FromHandle(HMENU menu);  // null when not a live menu
    void Reset();                         // a dialog's default entries
    // AppendMenuA: false for an entry without text.
    bool Append(UINT flags, UINT_PTR id, const char* text);

    std::vector<MenuItem> items;
};

class Dialog final : public Window {
  public:
    Dialog(const DialogTemplate& tpl, Dialog* owner, DLGPROC proc, const ResourceFile& resources);
    ~Dialog() override;

    Dialog& TopDialog() override { return *this; }
    Dialog* AsDialog() override { return this; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The modal run: WM_INITDIALOG, focus, shown over the disabled owner,
    // the driver's pump until EndDialog.
    INT_PTR RunModal(LPARAM initParam);
    bool End(INT_PTR result);
    // The innermost modal dialog now running, or null.
    static Dialog* Active();

    const std::vector<std::unique_ptr<Control>>& Controls() const { return m_controls; }
    DialogItems Items() const { return m_items; }
    Control* ControlById(int id) const;
    BaseUnits Units() const { return m_units; }
    Dialog* Owner() const { return m_owner; }
    const std::u16string& Title() const { return m_title; }
    DLGPROC Procedure() const { return m_proc; }
    // False while a modal box owned by it runs.
    bool IsEnabled() const { return m_boxesOver == 0; }

    // WM_COMMAND from a control or the dialog manager, through the dialog procedure.
    void Command(int id, WORD code, HWND control);
    // Gives `control` the focus as the dialog manager does (an edit's whole
    // text selected); null leaves it where it is.
    void FocusControl(Control* control, FocusReason reason);
    // The default push button drawn where the focus now is: the focused push
    // button, or else the button of the default id (dialog_focus.cpp).
    void ShowDefaultFor(const Control* focus);
    HMENU SystemMenu(bool revert);
    HICON SetIcon(WPARAM which, HICON icon);
    // Tells the driver what assistive technology learns of the dialog and
    // each control (accessibility.h).
    void NameControls();

    // Painting: the device context, open inside a paint event.
    HDC BeginPaint(PAINTSTRUCT* paint);
    void EndPaint();
    static Dialog* FromPaintDc(HDC dc);

    // ---- events from the driver ----
    // A key for the dialog whose focus is on `focused` (null: the dialog
    // itself): true when the dialog manager takes it. With `query` it only
    // says so, for toolkits that must know before they deliver the key.
    bool OnKey(Control* focused, const KeyStroke& key, bool query = false);
    // The close box in the caption, or Alt+F4.
    void OnCloseBox();
    // The system menu asked for at a screen position (a right click), or
    // from the keyboard at the client area's corner.
    void OnSystemMenu(Point at, bool byMouse);
    // A command chosen from a menu the driver shows without waiting.
    void OnMenuCommand(UINT_PTR id, Point at, bool byMouse);
    // The window needs painting: the program's WM_PAINT runs here.
    void OnPaint(const PaintArea& area);
    // The screen's work area was `before` and is now the driver's WorkArea()
    // (a new resolution, a turned screen, a resized or zoomed page): every
    // dialog is kept inside it, owners first (KeptInWorkArea). `before` is
    // a copy: a driver may keep it where WorkArea() writes.
    static void OnWorkAreaChanged(RECT before);

  protected:
    std::u16string Text() const override { return m_title; }
    void SetText(std::u16string_view text) override;

  private:
    friend class ModalBoxScope;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DM_GETDEFID and DM_SETDEFID (dialog_focus.cpp).
    LRESULT DefaultIdMessage(UINT message, WPARAM wParam);
    void SystemCommand(WPARAM command);
    void Do(const DialogAction& action);
    Control* FocusedControl() const;

    DLGPROC m_proc;
    Dialog* m_owner;
    std::u16string m_title;
    BaseUnits m_units{};
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<DialogItem*> m_items;  // the controls, for the rules
    std::unique_ptr<Menu> m_menu;
    HICON m_icons[2] = {nullptr, nullptr};
    const PaintArea* m_paint = nullptr;  // inside a paint event
    bool m_paintOpen = false;
    char m_paintDc = 0;  // its address is the dialog's HDC
    int m_boxesOver = 0;
    ModalState m_modal;
    int m_defaultId = IDOK;  // DM_SETDEFID's
};

// A modal box runs over `owner` (null: none) for the scope's lifetime.
class ModalBoxScope {
  public:
    explicit ModalBoxScope(Dialog* owner) : m_owner(owner) {
        if (m_owner) ++m_owner->m_boxesOver;
    }
    ~ModalBoxScope() {
        if (m_owner) --m_owner->m_boxesOver;
    }
    ModalBoxScope(const ModalBoxScope&) = delete;
    ModalBoxScope& operator=(const ModalBoxScope&) = delete;

  private:
    Dialog* m_owner;
};

// The text as a label shows it: "&A" is "A", "&&" is "&".
std::u16string WithoutMnemonic(std::u16string_view text);

}  // namespace emulation
