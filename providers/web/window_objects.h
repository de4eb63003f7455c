// The objects behind the page provider's window handles: dialogs and their
// controls, drawn by the page.
//
// An HWND is a pointer to one of these; a handle whose window has been
// destroyed is recognised and refused. A dialog owns its controls in
// template order, its system menu and its modal state; its messages go to
// the program's dialog procedure first and, when that returns FALSE, to the
// default processing a Win32 dialog gets. The user's actions come from the
// page; the keyboard follows the emulation's dialog-manager rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/dialog_units.h"
#include "providers/emulation/modal_state.h"
#include "providers/emulation/system_menu.h"
#include "providers/web/page_protocol.h"
#include "providers/web/resources.h"
#include "win32/win32.h"

namespace web {

class Control;
class Dialog;

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() { return reinterpret_cast<HWND>(this); }
    std::uintptr_t PageHandle() const { return reinterpret_cast<std::uintptr_t>(this); }
    // The live window behind `hWnd`, or null.
    static Window* FromHandle(HWND hWnd);

    virtual Dialog& TopDialog() = 0;
    virtual Control* AsControl() { return nullptr; }
    virtual Dialog* AsDialog() { return nullptr; }

    virtual std::u16string Text() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
    // A message sent to the window: its window procedure and default processing.
    virtual LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    DWORD Style() const { return m_style; }

  protected:
    explicit Window(DWORD style);
    // WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, which every window
    // answers alike; false for any other message.
    bool AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  private:
    DWORD m_style;
};

class Control final : public Window, public emulation::DialogItem {
  public:
    Control(Dialog& dialog, const emulation::DialogItemTemplate& item, const ResourceFile& module);

    Dialog& TopDialog() override { return m_dialog; }
    Control* AsControl() override { return this; }
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    // What the dialog manager's rules know of it.
    int ItemId() const override { return m_id; }
    DWORD ItemStyle() const override { return Style(); }
    emulation::ItemKind Kind() const override { return m_kind; }
    bool ItemVisible() const override;
    bool ItemEnabled() const override;
    std::u16string_view Caption() const override { return m_text; }

    const RECT& Rect() const { return m_rect; }  // in the client area, pixels
    bool IsMultiLine() const;
    // Focus as the dialog manager gives it: an edit gets its whole text selected.
    void TakeFocus();
    // The user changed the edit's text.
    void OnUserInput();
    void Notify(WORD code);

  private:
    Dialog& m_dialog;
    int m_id;
    emulation::ItemKind m_kind = emulation::ItemKind::Other;
    std::u16string m_text;  // labels, group boxes and buttons
    RECT m_rect{};
    int m_layoutWidth = 0;  // the template's width in pixels of the dialog font
};

using emulation::MenuItem;

struct Menu {
    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    HMENU Handle() { return reinterpret_cast<HMENU>(this); }
    static Menu* FromHandle(HMENU menu);
    void Reset();

    std::vector<MenuItem> items;
};

class Dialog final : public Window {
  public:
    Dialog(const emulation::DialogTemplate& tpl, int templateId, Dialog* owner, DLGPROC proc,
           const ResourceFile& module);
    ~Dialog() override;

    Dialog& TopDialog() override { return *this; }
    Dialog* AsDialog() override { return this; }
    std::u16string Text() const override { return m_title; }
    void SetText(std::u16string_view text) override;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The modal run: WM_INITDIALOG, shown over the inert owner, the user's
    // actions handled until EndDialog.
    INT_PTR RunModal(LPARAM initParam);
    bool End(INT_PTR result);

    Control* ControlById(int id) const;
    emulation::DialogItems Items() const { return m_items; }
    emulation::BaseUnits Units() const { return m_units; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    // WM_COMMAND from a control or the dialog manager, through the dialog procedure.
    void Command(int id, WORD code, HWND control);
    HMENU SystemMenu(bool revert);
    HICON SetIcon(WPARAM which, HICON icon);

    // Painting: a device context that draws into the page's paint layer.
    HDC BeginPaint(PAINTSTRUCT* paint);
    HDC PaintDc() { return reinterpret_cast<HDC>(&m_paintDc); }
    static Dialog* FromPaintDc(HDC dc);

  private:
    void OnAction(const page::Action& action);
    void OnKey(Control* focused, page::Key key, int character);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PopupSystemMenu(int x, int y, bool byKeyboard);
    void NameControls();
    void DescribeDialogKeys();
    int LabelAbove(const Control& edit) const;
    int IndexOf(const emulation::DialogItem* item) const;

    DLGPROC m_proc;
    std::u16string m_title;
    emulation::BaseUnits m_units{};
    int m_clientWidth = 0, m_clientHeight = 0;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<emulation::DialogItem*> m_items;  // the controls, for the rules
    std::unique_ptr<Menu> m_menu;
    HICON m_icons[2] = {nullptr, nullptr};
    char m_paintDc = 0;  // its address is the dialog's HDC
    emulation::ModalState m_modal;
};

// The next user action for `window`, or, with a null window, the closing of
// message box `boxKey`; actions for other windows wait until their own loop
// asks for them.
page::Action NextActionFor(const Window* window, int boxKey);

}  // namespace web
