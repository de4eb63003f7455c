// MessageBoxA: a modal box over its owner, with the caption and text given,
// the warning sign when asked for, and one OK button whatever other flags ask
// for.
#include <QEventLoop>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include "providers/qt/ansi.h"
#include "providers/qt/disabled_owner.h"
#include "providers/qt/qtwin_testing.h"
#include "providers/qt/window_objects.h"
#include "win32/win32.h"

namespace {
QMessageBox* g_openBox = nullptr;  // the innermost box now shown
}

QWidget* qtwin::testing::OpenMessageBox() { return g_openBox; }

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    qtwin::Window* ownerWindow = qtwin::Window::FromHandle(owner);
    QWidget* ownerWidget = ownerWindow ? ownerWindow->TopDialog().Widget() : nullptr;

    QMessageBox box;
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
    box.adjustSize();
    if (ownerWidget) box.move(ownerWidget->frameGeometry().center() - box.rect().center());
    QMessageBox* outer = g_openBox;
    g_openBox = &box;
    box.show();
    box.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    g_openBox = outer;
    box.hide();
    return IDOK;
}
