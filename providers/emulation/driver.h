// What a toolkit does for the window model (window_model.h): the one
// interface every driver implements, Qt's, the page's and the headless one.
//
// The model keeps the windows, their handles, texts, styles and rectangles,
// sends the messages and makes every decision a Win32 dialog makes; a driver
// only shows what the model tells it and reports what the user does (the
// events at the end of window_model.h). Texts are UTF-16 as the widget holds
// them: a multi-line edit's lines end in LF alone. Rectangles are pixels, a
// control's in its dialog's client area, a dialog's frame on the screen.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "providers/emulation/accessibility.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/dialog_units.h"
#include "providers/emulation/modal_state.h"
#include "providers/emulation/system_menu.h"
#include "providers/emulation/window_placement.h"
#include "win32/win32.h"

namespace emulation {

class ResourceFile;
class Window;
class Dialog;
class Control;

// What a driver keeps for one window; the model owns it and drops it when
// the window goes.
struct Size {
    LONG cx = 0;
    LONG cy = 0;
};

class NativeWindow {
  public:
    virtual ~NativeWindow() = default;
};

// A dialog as the driver creates it: the template's face and frame.
struct DialogRequest {
    const DialogTemplate& tpl;
    Dialog* owner;  // the top-level owner, or null
};

// How the model asks the focus to move, for the toolkit's focus reasons.
enum class FocusReason { Tab, Backtab, Mnemonic, Other };

// A dialog's paint event: what to paint, and whether the background is done.
struct PaintArea {
    RECT rect{};
    bool erased = false;
};

class Driver {
  public:
    virtual ~Driver() = default;

    // ---- resources and the screen ------------------------------------
    // The module behind an instance handle (null: the executable); null if none.
    virtual const ResourceFile* Module(HINSTANCE instance) = 0;
    virtual RECT ScreenRect() = 0;
    virtual RECT WorkArea() = 0;  // the screen less the desktop's panels
    virtual int IconSize() = 0;   // SM_CXICON, SM_CYICON

    // ---- dialogs --------------------------------------------------------
    // Makes the dialog's window, hidden, and measures its font's base units.
    virtual std::unique_ptr<NativeWindow> CreateDialogWindow(Dialog& dialog,
                                                             const DialogRequest& request,
                                                             BaseUnits& units) = 0;
    virtual void SetClientSize(Dialog& dialog, int width, int height) = 0;
    virtual Size ClientSize(const Dialog& dialog) = 0;
    // The outer rectangle on the screen, frame and all, shown or not.
    virtual RECT FrameRect(const Dialog& dialog) = 0;
    virtual void MoveFrame(Dialog& dialog, Point topLeft) = 0;
    virtual Point ClientOrigin(const Dialog& dialog) = 0;  // on the screen
    virtual void SetTitle(Dialog& dialog, std::u16string_view title) = 0;
    virtual void SetIcons(Dialog& dialog, HICON big, HICON small) = 0;
    virtual bool IsIconic(const Dialog& dialog) = 0;
    virtual void StartMove(Dialog& dialog) = 0;  // the system menu's Move

    // ---- controls -------------------------------------------------------
    // Makes the control's widget in its dialog from the model's control (its
    // class, style, text and rectangle); a picture may give its own size.
    virtual std::unique_ptr<NativeWindow> CreateControl(Control& control,
                                                        const DialogItemTemplate& item,
                                                        const ResourceFile& resources,
                                                        std::optional<Size>& pictureSize) = 0;
    virtual void MoveControl(Control& control, const RECT& rect) = 0;
    // A caption, a label's text or an edit's whole text, shown as it is.
    virtual void SetText(Control& control, std::u16string_view text) = 0;
    // An edit's selection in UTF-16 positions of its text; the caret is at
    // `caret`, the other end at `anchor`.
    virtual void SetSelection(Control& control, int anchor, int caret) = 0;
    virtual std::pair<int, int> Selection(const Control& control) = 0;  // anchor, caret
    // What assistive technology is told of a control or a dialog
    // (accessibility.h), mapped to the toolkit's roles, names and states.
    virtual void SetAccessible(Control& control, const AccessibleRecord& record) = 0;
    virtual void SetAccessible(Dialog& dialog, const AccessibleRecord& record) = 0;
    // Has a reader say `text` now, wherever the focus is: the program's new
    // text in an announced control.
    virtual void Announce(Control& control, std::u16string_view text) = 0;
    // A push button drawn as the dialog's default one, or as any other.
    virtual void SetDefaultLook(Control& control, bool isDefault) = 0;

    // ---- focus, painting, clipboard, menus --------------------------------
    virtual void SetFocus(Control& control, FocusReason reason) = 0;
    virtual Control* Focus(const Dialog& dialog) = 0;  // null when none has it
    virtual void Repaint(Window& window) = 0;
    virtual void FillBackground(Dialog& dialog) = 0;  // inside a paint event
    virtual bool DrawIcon(Dialog& dialog, HICON icon, int x, int y,
                          int size) = 0;  // false: no icon
    // The selected text to the clipboard, as the widget holds it (LF line ends).
    virtual void CopyText(Control& control, std::u16string_view text) = 0;
    // Shows a menu at a screen position; the chosen command, when the
    // toolkit knows it at once (a driver that learns it later reports it
    // with Dialog::OnMenuCommand).
    virtual std::optional<UINT_PTR> PopupMenu(Dialog& dialog, const std::vector<MenuItem>& items,
                                              Point at, bool byKeyboard) = 0;

    // ---- the modal pump -------------------------------------------------
    // Shows `dialog` over its disabled owner and handles the user's input
    // until EndModal; returns at once when `state` has ended already.
    virtual void RunModal(Dialog& dialog, const ModalState& state) = 0;
    virtual void EndModal(Dialog& dialog) = 0;
};

// The driver of this process, set once by the provider's start-up.
Driver& TheDriver();
void SetDriver(Driver* driver);

}  // namespace emulation
