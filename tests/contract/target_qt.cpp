// The contract's adapter for the Qt driver, on the real toolkit (offscreen
// or an X server): keys are Qt key events sent to the focused widget, as
// the window system's would be; steps run from timers of the event loop.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "providers/emulation/ansi.h"
#include "providers/emulation/embedded_res.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "tests/contract/contract.h"

namespace contract::target {

namespace {
struct Ticker {
    HWND dialog;
    std::function<bool()> tick;
    bool done = false;
};

QApplication* g_application = nullptr;

// The next tick is set before this one runs, so that a step that opens a
// modal box has the ticks go on in the box's loop.
void Schedule(const std::shared_ptr<Ticker>& ticker) {
    QTimer::singleShot(5, [ticker] {
        if (ticker->done) return;
        Schedule(ticker);
        QWidget* window = qtwin::testing::WidgetOf(ticker->dialog);
        if (window == nullptr || !window->isVisible()) return;  // not shown yet
        if (!ticker->tick()) ticker->done = true;
    });
}

// Where the user's keys go now: an open message box, else the focused
// control of the innermost dialog, else that dialog.
QWidget* KeyTarget() {
    QWidget* box = qtwin::testing::OpenMessageBox();
    if (box && box->isVisible()) return box->focusWidget() ? box->focusWidget() : box;
    QWidget* dialog = qtwin::testing::WidgetOf(qtwin::testing::ActiveDialog());
    if (dialog == nullptr) return nullptr;
    return dialog->focusWidget() ? dialog->focusWidget() : dialog;
}

Qt::Key QtKey(unsigned vk) {
    switch (vk) {
        case kVkBack:
            return Qt::Key_Backspace;
        case kVkTab:
            return Qt::Key_Tab;
        case kVkReturn:
            return Qt::Key_Return;
        case kVkEscape:
            return Qt::Key_Escape;
        case kVkSpace:
            return Qt::Key_Space;
        case kVkLeft:
            return Qt::Key_Left;
        case kVkUp:
            return Qt::Key_Up;
        case kVkRight:
            return Qt::Key_Right;
        case kVkDown:
            return Qt::Key_Down;
        case kVkF4:
            return Qt::Key_F4;
        case 0xBD:  // VK_OEM_MINUS
            return Qt::Key_Minus;
        case 0xBE:  // VK_OEM_PERIOD
            return Qt::Key_Period;
        default:
            break;
    }
    // Letters and digits have the same codes as their virtual keys.
    return static_cast<Qt::Key>(vk);
}
}  // namespace

const char* Name() { return "Qt"; }

bool Start(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = argc;
    g_application = new QApplication(qtArgc, argv);
    return qtwin::RegisterResources(emulation::EmbeddedResources());
}

void Stop() {
    delete g_application;
    g_application = nullptr;
}

void RunTicks(HWND dialog, std::function<bool()> tick) {
    Schedule(std::make_shared<Ticker>(Ticker{dialog, std::move(tick)}));
}

void PressKey(unsigned vk, Mods mods) {
    QWidget* to = KeyTarget();
    if (to == nullptr) return;
    Qt::KeyboardModifiers m = Qt::NoModifier;
    if (mods.shift) m |= Qt::ShiftModifier;
    if (mods.control) m |= Qt::ControlModifier;
    if (mods.alt) m |= Qt::AltModifier;
    const Qt::Key key = QtKey(vk);
    // Shift+Tab arrives as Backtab, as the window system gives it.
    if (key == Qt::Key_Tab && mods.shift) {
        QTest::keyClick(to, Qt::Key_Backtab, m);
        return;
    }
    // Letters and digits come with their text, as QTest gives it.
    QTest::keyClick(to, key, m);
}

HWND Focus() {
    QWidget* window = qtwin::testing::OpenMessageBox();
    if (window == nullptr) window = qtwin::testing::WidgetOf(qtwin::testing::ActiveDialog());
    return window ? qtwin::testing::HandleOf(window->focusWidget()) : nullptr;
}

HWND OpenBox() {
    QWidget* box = qtwin::testing::OpenMessageBox();
    return box && box->isVisible() ? qtwin::testing::MessageBoxHandle() : nullptr;
}

std::optional<std::string> ClipboardText() {
    return emulation::ToAnsi(QGuiApplication::clipboard()->text().toStdU16String());
}

// What Qt's accessibility tells of the widget; Qt's roles are MSAA's numbers.
std::optional<AccessibleFacts> Accessible(HWND window) {
    QWidget* widget = qtwin::testing::WidgetOf(window);
    QAccessibleInterface* object = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (object == nullptr) return std::nullopt;
    const auto ansi = [](const QString& text) { return emulation::ToAnsi(text.toStdU16String()); };
    AccessibleFacts facts;
    facts.role = static_cast<long>(object->role());
    facts.name = ansi(object->text(QAccessible::Name));
    facts.shortcut = ansi(object->text(QAccessible::Accelerator));
    const QAccessible::State state = object->state();
    facts.readOnly = state.readOnly;
    facts.focusable = state.focusable;
    facts.isDefault = state.defaultButton;
    facts.unavailable = state.disabled;
    return facts;
}

void Paste(const std::string& text) {
    const std::u16string utf16 = emulation::FromAnsi(text);
    QGuiApplication::clipboard()->setText(QString(reinterpret_cast<const QChar*>(utf16.data()),
                                                  static_cast<qsizetype>(utf16.size())));
    PressKey('V', {.control = true});
}

}  // namespace contract::target
