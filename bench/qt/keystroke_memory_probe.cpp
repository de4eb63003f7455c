// Heap in use of the real program while keys are typed into its attenuation
// field, as from the keyboard: "0" and Backspace in turn, so that the text
// stays as it was and anything that grows is kept per key.
//
//   Tobrel [KEYS [middle]]      (default 120000)
//
// Prints the heap in use (malloc's count of allocated bytes) after a warm-up
// of 1,000 keys and after KEYS more, and the growth per key. "middle" types
// after the first character instead of at the end. Run on the offscreen
// platform.
#include <malloc.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "providers/emulation/embedded_res.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "win32/win32.h"

namespace {

constexpr int kWarmUp = 1000;

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped on their own
}

void Press(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void TypeKeys(QWidget* field, int count) {
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            Press(field, Qt::Key_0, QStringLiteral("0"));
        else
            Press(field, Qt::Key_Backspace, QString());
    }
}

void Measure(int keys, bool middle) {
    const HWND main = qtwin::testing::ActiveDialog();
    if (main == nullptr) {
        QTimer::singleShot(1, [keys, middle] { Measure(keys, middle); });
        return;
    }
    QWidget* field = qtwin::testing::WidgetOf(GetDlgItem(main, 1000));
    field->setFocus();
    Press(field, Qt::Key_End, QString());
    if (middle) {
        Press(field, Qt::Key_Home, QString());
        Press(field, Qt::Key_Right, QString());
    }
    TypeKeys(field, kWarmUp);
    const std::size_t before = HeapInUse();
    TypeKeys(field, keys);
    const std::size_t after = HeapInUse();
    std::printf("keys %d caret %s heap_before_bytes %zu heap_after_bytes %zu per_key_bytes %.2f\n",
                keys, middle ? "middle" : "end", before, after,
                (static_cast<double>(after) - static_cast<double>(before)) / keys);
    std::fflush(stdout);
    EndDialog(main, IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qtwin::RegisterResources(emulation::EmbeddedResources());
    const int keys = argc > 1 ? std::atoi(argv[1]) : 120000;
    const bool middle = argc > 2 && std::string(argv[2]) == "middle";
    QTimer::singleShot(0, [keys, middle] { Measure(keys, middle); });
    char tail[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
}
