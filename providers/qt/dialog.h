// A dialog box: its Qt window, its controls in template order, its system
// menu, icons and modal run.
//
// Its messages go to the program's dialog procedure first and, when that
// returns FALSE, to the default processing a Win32 dialog gets. The keyboard
// is in dialog_keyboard.cpp, the system menu in system_menu.cpp.
#pragma once

#include <QMargins>
#include <QString>
#include <memory>
#include <vector>

#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/dialog_units.h"
#include "providers/emulation/modal_state.h"
#include "providers/qt/control.h"
#include "providers/qt/modal_loop.h"
#include "providers/qt/window.h"

class QKeyEvent;
class QPaintEvent;
class QPoint;
class QRect;

namespace emulation {
class ResourceFile;
}

namespace qtwin {

class DialogWidget;
struct Menu;

class Dialog final : public Window {
  public:
    Dialog(const emulation::DialogTemplate& tpl, Dialog* owner, DLGPROC proc,
           const emulation::ResourceFile& resources);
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
    emulation::DialogItems Items() const { return m_items; }
    Control* ControlById(int id) const;
    emulation::BaseUnits Units() const { return m_units; }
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

    // False while disabled, as under a modal box.
    bool IsEnabled() const;

    // The close box: the system command SC_CLOSE, as the title bar sends it.
    void CloseRequested();

    // The innermost modal dialog now running, or null.
    static Dialog* Active();

  private:
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    void SystemCommand(WPARAM command);
    void Do(const emulation::DialogAction& action);
    Control* FocusedControl() const;

    DLGPROC m_proc;
    Dialog* m_owner;
    emulation::BaseUnits m_units;
    std::unique_ptr<DialogWidget> m_widget;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<emulation::DialogItem*> m_items;  // the controls, for the rules
    std::unique_ptr<Menu> m_menu;
    QMargins m_frame;  // what the window manager adds around the client
    HICON m_icons[2] = {nullptr, nullptr};
    QPaintEvent* m_paintEvent = nullptr;
    bool m_iconicForTesting = false;
    emulation::ModalState m_modal;
    ModalLoop m_loop;
};

// The frame around a top-level window: Qt's once it knows it, else what the
// window manager announced (frame_extents.h).
QMargins FrameMarginsOf(const QWidget* window, const QMargins& announced);

// Routes the keys that reach `widget` (a control's widget, or a part of it)
// through the dialog manager of `control`'s dialog before the widget sees them.
void RouteKeysToDialog(Control& control, QWidget* widget);

}  // namespace qtwin
