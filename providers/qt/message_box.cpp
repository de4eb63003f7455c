// MessageBoxA: a modal box over its owner, with the caption and text given,
// the warning sign when asked for, and one OK button whatever other flags ask
// for.
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "providers/qt/ansi.h"
#include "providers/qt/disabled_owner.h"
#include "providers/qt/frame_extents.h"
#include "providers/qt/qtwin_testing.h"
#include "providers/qt/window_objects.h"
#include "win32/win32.h"

namespace {
QMessageBox* g_openBox = nullptr;  // the innermost box now shown

// The framed box centred over its owner's frame (over the work area when it
// has none or it is minimized), and kept inside the work area.
void PlaceOver(QMessageBox& box, const qtwin::Dialog* owner) {
    const QScreen* screen = owner ? owner->Widget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect work = screen->availableGeometry();
    const QRect area = owner && !owner->IsIconic() ? owner->FrameGeometry() : work;
    const QMargins frame = qtwin::RequestFrameExtents(box.windowHandle());
    const QSize size = box.size().grownBy(frame);
    int x = area.left() + (area.width() - size.width()) / 2;
    int y = area.top() + (area.height() - size.height()) / 2;
    x = std::max(work.left(), std::min(x, work.left() + work.width() - size.width()));
    y = std::max(work.top(), std::min(y, work.top() + work.height() - size.height()));
    box.move(x + frame.left(), y + frame.top());  // not shown yet: the client's place
}

// A box placed once it has its final size, which it takes as it is shown,
// and before the window system shows it.
class AlertBox final : public QMessageBox {
  public:
    explicit AlertBox(const qtwin::Dialog* owner) : m_owner(owner) {}

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!m_placed) PlaceOver(*this, m_owner);
        m_placed = true;
    }

  private:
    const qtwin::Dialog* m_owner;
    bool m_placed = false;
};
}  // namespace

QWidget* qtwin::testing::OpenMessageBox() { return g_openBox; }

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    qtwin::Window* ownerWindow = qtwin::Window::FromHandle(owner);
    qtwin::Dialog* ownerDialog = ownerWindow ? &ownerWindow->TopDialog() : nullptr;
    QWidget* ownerWidget = ownerDialog ? ownerDialog->Widget() : nullptr;

    AlertBox box(ownerDialog);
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

    qtwin::DisabledOwner disabled(ownerWidget, &box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QMessageBox* outer = g_openBox;
    g_openBox = &box;
    box.show();
    box.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    g_openBox = outer;
    box.hide();
    return IDOK;
}
