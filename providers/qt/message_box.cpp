// MessageBoxA: a modal box over its owner, with the caption and text given,
// the warning sign when asked for, and one OK button whatever other flags ask
// for. It runs as a dialog box runs (modal_loop.h) and opens where a dialog
// box opens: centred over its owner, inside the work area.
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "providers/emulation/modal_state.h"
#include "providers/emulation/window_placement.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog.h"
#include "providers/qt/frame_extents.h"
#include "providers/qt/modal_loop.h"
#include "providers/qt/qtwin_testing.h"
#include "providers/qt/widgets.h"
#include "win32/win32.h"

namespace {

emulation::ModalNesting<QWidget>& OpenBoxes() {
    static emulation::ModalNesting<QWidget> nesting;
    return nesting;
}

RECT RectOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A message box that places itself once it has its final size, which it
// takes as it is shown, and before the window system shows it: the framed
// box centred over its owner's frame, kept inside the work area.
class PlacedMessageBox final : public QMessageBox {
  public:
    explicit PlacedMessageBox(const qtwin::Dialog* owner) : m_owner(owner) {}

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!m_placed) Place();
        m_placed = true;
    }

  private:
    void Place() {
        const QScreen* screen =
            m_owner ? m_owner->Widget()->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) return;
        const RECT work = RectOf(screen->availableGeometry());
        // A minimized owner has no place on the screen to centre over.
        const bool over = m_owner && !m_owner->IsIconic();
        const RECT owner = over ? RectOf(m_owner->FrameGeometry()) : RECT{};
        const QMargins frame =
            qtwin::FrameMarginsOf(this, qtwin::RequestFrameExtents(windowHandle()));
        const QSize size = this->size().grownBy(frame);
        const emulation::Point at =
            emulation::CenteredPosition(size.width(), size.height(), over ? &owner : nullptr, work);
        // Not shown yet: placed by the client, inside the frame.
        setGeometry(QRect(QPoint(at.x + frame.left(), at.y + frame.top()), this->size()));
    }

    const qtwin::Dialog* m_owner;
    bool m_placed = false;
};

}  // namespace

QWidget* qtwin::testing::OpenMessageBox() { return OpenBoxes().Innermost(); }

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    qtwin::Window* ownerWindow = qtwin::Window::FromHandle(owner);
    qtwin::Dialog* ownerDialog = ownerWindow ? &ownerWindow->TopDialog() : nullptr;
    QWidget* ownerWidget = ownerDialog ? ownerDialog->Widget() : nullptr;

    PlacedMessageBox box(ownerDialog);
    box.setWindowTitle(caption ? qtwin::FromAnsi(caption) : QStringLiteral("Error"));
    box.setText(qtwin::FromAnsi(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon((type & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning
                                                           : QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setIcon(QIcon());  // Win32 buttons carry text only
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.winId();
    if (ownerWidget && ownerWidget->windowHandle() && box.windowHandle())
        box.windowHandle()->setTransientParent(ownerWidget->windowHandle());

    emulation::ModalState state;
    qtwin::ModalLoop loop;
    QObject::connect(&box, &QDialog::finished, [&] {
        state.End(IDOK);
        loop.Quit();
    });
    {
        const emulation::ModalNesting<QWidget>::Scope innermost(OpenBoxes(), &box);
        loop.Run(&box, ownerWidget, state);
    }
    box.hide();
    return IDOK;
}
