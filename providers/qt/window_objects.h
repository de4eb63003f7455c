// The objects behind the provider's window handles: dialogs and controls.
//
// An HWND is a pointer to one of these; a handle whose window has been
// destroyed is recognised and refused. A dialog owns its Qt widget, its
// controls in template order, its system menu and its modal state; its
// messages go to the program's dialog procedure first and, when that returns
// FALSE, to the default processing a Win32 dialog gets. Controls behave as
// the predefined Win32 classes do: push buttons, group boxes, edits, static
// text and pictures.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "providers/qt/dialog_template.h"
#include "providers/qt/dialog_units.h"
#include "win32/win32.h"

class QEventLoop;
class QKeyEvent;
class QLineEdit;
class QPainter;
class QPaintEvent;
class QPlainTextEdit;
class QPoint;
class QRect;
class QWidget;

namespace qtwin {

class Dialog;
class Control;
class DialogWidget;
class ResourceModule;

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() { return reinterpret_cast<HWND>(this); }
    // The live window behind `hWnd`, or null.
    static Window* FromHandle(HWND hWnd);

    virtual QWidget* Widget() const = 0;
    virtual Dialog& TopDialog() = 0;
    virtual Control* AsControl() { return nullptr; }
    virtual Dialog* AsDialog() { return nullptr; }

    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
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

enum class ControlKind { PushButton, GroupBox, Edit, StaticText, Picture, Other };

class Control final : public Window {
  public:
    Control(Dialog& dialog, const DialogItemTemplate& item, const ResourceModule& module);
    ~Control() override;

    QWidget* Widget() const override { return m_widget; }
    Dialog& TopDialog() override { return m_dialog; }
    Control* AsControl() override { return this; }
    QString Text() const override;
    void SetText(const QString& text) override;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    int Id() const { return m_id; }
    ControlKind Kind() const { return m_kind; }
    bool IsTabStop() const;
    bool IsMultiLineEdit() const { return m_multiLine != nullptr; }
    bool WantsReturn() const;
    bool IsDefaultButton() const;
    bool CanTakeFocus() const;  // visible and enabled, not a label or picture
    // The mnemonic character of a label or button ("&A" gives 'a'), or null.
    QChar Mnemonic() const;
    // Focus as the dialog manager gives it: an edit gets its whole text selected.
    void TakeFocus(Qt::FocusReason reason);

  private:
    void CreateEdit(const DialogItemTemplate& item);
    void NameAfterText();  // a label's or group box's accessible name
    void Notify(WORD code);
    void SetSelection(int start, int end);
    void Copy();

    Dialog& m_dialog;
    int m_id;
    ControlKind m_kind = ControlKind::Other;
    QString m_text;  // labels, group boxes and buttons
    QWidget* m_widget = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multiLine = nullptr;
    bool m_settingText = false;
};

struct Menu;

class Dialog final : public Window {
  public:
    Dialog(const DialogTemplate& tpl, Dialog* owner, DLGPROC proc, const ResourceModule& module);
    ~Dialog() override;

    QWidget* Widget() const override;
    Dialog& TopDialog() override { return *this; }
    Dialog* AsDialog() override { return this; }
    QString Text() const override;
    void SetText(const QString& text) override;
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The modal run: WM_INITDIALOG, owner disabled, shown, loop until EndDialog.
    INT_PTR RunModal(LPARAM initParam);
    bool End(INT_PTR result);

    const std::vector<std::unique_ptr<Control>>& Controls() const { return m_controls; }
    Control* ControlById(int id) const;
    BaseUnits Units() const { return m_units; }
    Dialog* Owner() const { return m_owner; }

    // WM_COMMAND from a control or the dialog manager, through the dialog procedure.
    void Command(int id, WORD code, HWND control);

    // The dialog manager's keyboard handling; true when it took the key.
    bool HandleKey(Control* focused, QKeyEvent* event);
    bool IsDialogKey(Control* focused, QKeyEvent* event) const;

    // The system menu: the handle, and showing it at a screen position.
    HMENU SystemMenu(bool revert);
    void PopupSystemMenu(const QPoint& globalPos, bool byMouse);

    // Painting: the program's WM_PAINT runs inside Qt's paint event.
    void Paint(QPaintEvent* event);
    bool InPaint() const { return m_paintEvent != nullptr; }
    QPaintEvent* CurrentPaintEvent() const { return m_paintEvent; }

    // The framed window's place on the screen, as GetWindowRect gives it;
    // before the window is first shown, with the frame the window manager
    // said it will add.
    QRect FrameGeometry() const;
    QMargins FrameMargins() const;
    // Places the frame's top left corner; the client goes inside it.
    void MoveFrameTo(const QPoint& topLeft);

    bool IsIconic() const;
    void SetIconicForTesting(bool iconic);
    HICON SetIcon(WPARAM which, HICON icon);

    // The close box: the system command SC_CLOSE, as the title bar sends it.
    void CloseRequested();

    // The innermost modal dialog now running, or null.
    static Dialog* Active();

  private:
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    Control* FocusedControl() const;
    Control* NextTabStop(Control* from, bool forward) const;
    bool Mnemonic(Control* focused, QChar key);
    void PressDefault(Control* focused);

    DLGPROC m_proc;
    Dialog* m_owner;
    BaseUnits m_units;
    std::unique_ptr<DialogWidget> m_widget;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::unique_ptr<Menu> m_menu;
    QMargins m_frame;  // what the window manager adds around the client
    HICON m_icons[2] = {nullptr, nullptr};
    QPaintEvent* m_paintEvent = nullptr;
    bool m_iconicForTesting = false;
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    INT_PTR m_result = 0;
    Dialog* m_outer = nullptr;  // the modal dialog this one runs inside
};

}  // namespace qtwin
