// The real program, started as main.cpp starts it, with the first-paint
// probe. "keys" as the first argument also times keystrokes: each one typed
// into the attenuation field until the result field has repainted.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/qt/first_paint_probe.h"
#include "providers/qt/embedded_res.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "win32/win32.h"

namespace {

// The filter runs before the widget paints, but the timing loop reads the flag only after event
// processing returns, so the paint itself is included. Returning false lets the paint go ahead.
class PaintSeen final : public QObject {
  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void TimeKeystrokes(QWidget*) {
    const HWND dialog = qtwin::testing::ActiveDialog();
    QWidget* swr = qtwin::testing::WidgetOf(GetDlgItem(dialog, IDC_INPUT_SWR));
    QWidget* attenuation = qtwin::testing::WidgetOf(GetDlgItem(dialog, IDC_ATTENUATION));
    QWidget* result = qtwin::testing::WidgetOf(GetDlgItem(dialog, IDC_RESULT));
    // Selects the old text so that the typed character replaces it. An SWR of 2 gives rho = 1/3;
    // attenuation -3 gives k = 0.501 and 0.835 / 0.168 = 4.97, while "-" counts as 0 and gives
    // 2.00.
    QTest::keyClick(swr, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(swr, QStringLiteral("2"));
    QTest::keyClick(attenuation, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(attenuation, QStringLiteral("-"));
    // Lets repaints caused by the setup finish before the filter is installed, so they are not
    // taken for the first key's.
    QCoreApplication::processEvents();
    PaintSeen seen;
    result->installEventFilter(&seen);
    std::vector<double> us;
    for (int i = 0; i < 400; ++i) {
        // "-3" and "-" give 4.97 and 2.00 in turn, so the result changes every time.
        seen.painted = false;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(attenuation, i % 2 == 0 ? Qt::Key_3 : Qt::Key_Backspace);
        while (!seen.painted) QCoreApplication::processEvents();
        us.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    // With 400 sorted samples these are indexes 200 and 360; the median is the upper of the middle
    // two.
    std::printf("keystroke_to_repaint_us median %.1f p90 %.1f min %.1f\n", us[us.size() / 2],
                us[us.size() * 9 / 10], us.front());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool keys = argc > 1 && std::strcmp(argv[1], "keys") == 0;
    // Installed before WinMain, which runs the dialog; the probe ends the process from inside that
    // call.
    InstallFirstPaintProbe(keys ? TimeKeystrokes : std::function<void(QWidget*)>());
    qtwin::RegisterResources(qtwin::EmbeddedResources());
    char tail[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
}
