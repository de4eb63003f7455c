// Linked into the program beside its own entry: once the main window is up
// and exposed, prints what a start-up option could have changed about it and
// ends it with Cancel, so that a script can start the real program with any
// command line and compare.
//
//   title=<title> size=<w>x<h> centred=<yes|no> direction=<ltr|rtl> style=<name>
//   stylesheet=<empty|set>   (on one line)
#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "providers/qt/qtwin_testing.h"
#include "win32/win32.h"

namespace {

void Report(QWidget* window) {
    const QPoint offset = window->frameGeometry().center() - window->screen()->geometry().center();
    const bool centred = std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
    const QString title = window->windowHandle() ? window->windowHandle()->title() : QString();
    std::printf("title=%s size=%dx%d centred=%s direction=%s style=%s stylesheet=%s\n",
                title.toUtf8().constData(), window->width(), window->height(),
                centred ? "yes" : "no",
                window->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr",
                window->style()->name().toUtf8().constData(),
                qApp->styleSheet().isEmpty() ? "empty" : "set");
    std::fflush(stdout);
}

void Poll() {
    HWND main = qtwin::testing::ActiveDialog();
    QWidget* window = main ? qtwin::testing::WidgetOf(main) : nullptr;
    if (window && window->windowHandle() && window->windowHandle()->isExposed()) {
        Report(window);
        EndDialog(main, IDCANCEL);
        return;
    }
    QTimer::singleShot(5, Poll);
}

void StartPolling() { QTimer::singleShot(0, Poll); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPolling)
