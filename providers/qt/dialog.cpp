#include "providers/qt/dialog.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWindow>

#include "providers/emulation/win32_styles.h"
#include "providers/qt/accessibility.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/disabled_owner.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/frame_extents.h"
#include "providers/qt/interactive_move.h"
#include "providers/qt/modal_loop.h"
#include "providers/qt/paint_context.h"
#include "providers/qt/system_menu.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;

namespace {
emulation::ModalNesting<Dialog>& RunningDialogs() {
    static emulation::ModalNesting<Dialog> nesting;
    return nesting;
}

Qt::WindowFlags DialogFlags(const emulation::DialogTemplate& tpl, bool owned) {
    // An owned dialog is a transient dialog window; one of its own (no owner,
    // or WS_EX_APPWINDOW) is an ordinary window with its own taskbar entry.
    Qt::WindowFlags flags =
        (owned && !(tpl.exStyle & win::kWsExAppWindow)) ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint;
    if ((tpl.style & win::kWsCaption) == win::kWsCaption)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (tpl.style & win::kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tpl.style & win::kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (tpl.style & win::kWsMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}
}  // namespace

Dialog::Dialog(const emulation::DialogTemplate& tpl, Dialog* owner, DLGPROC proc,
               const emulation::ResourceFile& resources)
    : Window(tpl.style), m_proc(proc), m_owner(owner) {
    QGuiApplication::setQuitOnLastWindowClosed(false);  // the program decides when it ends
    InstallAccessibility();
    m_widget = std::make_unique<DialogWidget>(*this, DialogFlags(tpl, owner != nullptr));
    const QFont font = tpl.hasFont ? DialogFont(tpl.typeface, tpl.pointSize, tpl.weight, tpl.italic)
                                   : DialogFont(u"", 8, 0, false);
    m_units = MeasureBaseUnits(font);
    m_widget->setFont(font);
    m_widget->setWindowTitle(FromUtf16(tpl.title));
    m_widget->setFixedSize(emulation::DluToPixelsX(tpl.cx, m_units),
                           emulation::DluToPixelsY(tpl.cy, m_units));
    // The template's position counts from the owner's client area.
    const QPoint origin = owner ? owner->Widget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    m_widget->move(origin + QPoint(emulation::DluToPixelsX(tpl.x, m_units),
                                   emulation::DluToPixelsY(tpl.y, m_units)));
    for (const emulation::DialogItemTemplate& item : tpl.items) {
        m_controls.push_back(Control::Create(*this, item, resources));
        m_items.push_back(m_controls.back().get());
    }
    NameEditsAfterLabels(*this);
    m_widget->winId();  // the platform window, so that it can have a transient parent
    if (owner && m_widget->windowHandle() && owner->Widget()->windowHandle())
        m_widget->windowHandle()->setTransientParent(owner->Widget()->windowHandle());
    // Known now, so that the window can be placed frame and all before it is shown.
    m_frame = RequestFrameExtents(m_widget->windowHandle());
}

Dialog::~Dialog() {
    m_items.clear();
    m_controls.clear();
    m_widget.reset();
}

QWidget* Dialog::Widget() const { return m_widget.get(); }

QString Dialog::Text() const { return m_widget->windowTitle(); }

void Dialog::SetText(const QString& text) { m_widget->setWindowTitle(text); }

Control* Dialog::ControlById(int id) const {
    for (const auto& c : m_controls)
        if (c->Id() == id) return c.get();
    return nullptr;
}

LRESULT Dialog::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_PAINT from outside asks for a repaint; the procedure then gets it
    // inside the paint event, where painting is possible.
    if (message == WM_PAINT && !InPaint()) {
        m_widget->repaint();
        return 0;
    }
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
        case WM_CLOSE:
            // A dialog closes as its Cancel command, unless that button is disabled.
            Do(emulation::CancelCommand(Items()));
            return 0;
        case WM_SYSCOMMAND:
            SystemCommand(wParam & 0xFFF0);
            return 0;
        case WM_ICONERASEBKGND:
            // Under a minimized window's icon: the window's own colour.
            if (QPainter* painter = PainterFromHandle(reinterpret_cast<HDC>(wParam))) {
                painter->fillRect(m_widget->rect(), m_widget->palette().color(QPalette::Window));
                return TRUE;
            }
            return 0;
        default:
            return 0;
    }
}

void Dialog::SystemCommand(WPARAM command) {
    if (command == SC_CLOSE) {
        Send(WM_CLOSE, 0, 0);
    } else if (command == win::kScMove) {
        StartInteractiveMove(m_widget.get());
    }
}

void Dialog::Command(int id, WORD code, HWND control) {
    Send(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

INT_PTR Dialog::RunModal(LPARAM initParam) {
    auto* first = static_cast<Control*>(emulation::NextTabStop(Items(), nullptr, true));
    const LRESULT focusDefault =
        Send(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->Handle() : nullptr), initParam);
    if (focusDefault && first && !m_modal.Ended()) first->TakeFocus(Qt::TabFocusReason);
    if (!m_modal.Ended()) {
        const emulation::ModalNesting<Dialog>::Scope innermost(RunningDialogs(), this);
        m_loop.Run(m_widget.get(), m_owner ? m_owner->Widget() : nullptr, m_modal);
    }
    m_widget->hide();
    return m_modal.Result();
}

bool Dialog::End(INT_PTR result) {
    m_modal.End(result);
    m_loop.Quit();
    return true;
}

Dialog* Dialog::Active() { return RunningDialogs().Innermost(); }

void Dialog::Paint(QPaintEvent* event) {
    m_paintEvent = event;
    Send(WM_PAINT, 0, 0);
    EndPaintOf(this);  // a procedure that began painting and did not end it
    m_paintEvent = nullptr;
}

QMargins FrameMarginsOf(const QWidget* window, const QMargins& announced) {
    // Qt knows the frame of a framed window, and on some platforms of any
    // window; until then (a box is placed as it is being shown), what the
    // window manager said.
    const QRect frame = window->frameGeometry(), client = window->geometry();
    if (frame == client) return announced;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

QMargins Dialog::FrameMargins() const { return FrameMarginsOf(m_widget.get(), m_frame); }

QRect Dialog::FrameGeometry() const { return m_widget->geometry().marginsAdded(FrameMargins()); }

void Dialog::MoveFrameTo(const QPoint& topLeft) {
    // A shown window moves by its frame; one not yet shown is placed by its client.
    if (m_widget->isVisible()) {
        m_widget->move(topLeft);
        return;
    }
    const QMargins frame = FrameMargins();
    m_widget->setGeometry(
        QRect(topLeft + QPoint(frame.left(), frame.top()), m_widget->geometry().size()));
}

bool Dialog::IsIconic() const { return m_iconicForTesting || m_widget->isMinimized(); }

void Dialog::SetIconicForTesting(bool iconic) {
    // A minimized window shows none of its controls.
    m_iconicForTesting = iconic;
    for (const auto& c : m_controls)
        c->Widget()->setVisible(!iconic && (c->Style() & win::kWsVisible));
}

HICON Dialog::SetIcon(WPARAM which, HICON icon) {
    const int slot = which == ICON_BIG ? 1 : 0;
    HICON previous = m_icons[slot];
    m_icons[slot] = icon;
    QIcon windowIcon;
    if (const Icon* big = IconFromHandle(m_icons[1]))
        windowIcon.addPixmap(QPixmap::fromImage(big->image));
    // The small icon is the handle's image at the small size.
    if (const Icon* small = IconFromHandle(m_icons[0]))
        windowIcon.addPixmap(QPixmap::fromImage(
            small->image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_widget->setWindowIcon(windowIcon);
    return previous;
}

bool Dialog::IsEnabled() const {
    return m_widget->isEnabled() && !DisabledOwner::IsDisabled(m_widget.get());
}

void Dialog::CloseRequested() { Send(WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace qtwin
