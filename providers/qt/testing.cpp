/*
 * Lets tests look at the running dialogs and put them into states such as minimized. Lookups start
 * from a handle or from the innermost active dialog, whose owners are followed outwards. A handle
 * with nothing behind it gives an empty answer or no action, not a failure.
 */
#include <QImage>
#include <QWidget>

#include "providers/emulation/message_box.h"
#include "providers/emulation/window_model.h"
#include "providers/qt/disabled_owner.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/qt_driver.h"
#include "providers/qt/qtwin_testing.h"
#include "providers/qt/widgets.h"

namespace qtwin::testing {

using emulation::Dialog;
using emulation::Window;

QWidget* WidgetOf(HWND window) {
    Window* w = Window::FromHandle(window);
    return w ? qtwin::WidgetOf(*w) : nullptr;
}

// Searches only the active dialog and its chain of owners, with their controls; a widget outside
// that chain gives null.
HWND HandleOf(const QWidget* widget) {
    for (Dialog* d = Dialog::Active(); d != nullptr; d = d->Owner()) {
        if (qtwin::WidgetOf(*d) == widget) return d->Handle();
        if (emulation::Control* c = ControlOfWidget(*d, widget)) return c->Handle();
    }
    return nullptr;
}

namespace {
// The innermost dialog now running that is not a message box.
Dialog* ActiveNonBox() {
    Dialog* d = Dialog::Active();
    while (d && emulation::IsMessageBox(*d)) d = d->Owner();
    return d;
}
}  // namespace

HWND ActiveDialog() {
    Dialog* d = ActiveNonBox();
    return d ? d->Handle() : nullptr;
}

QWidget* OpenMessageBox() {
    Dialog* d = Dialog::Active();
    return d && emulation::IsMessageBox(*d) ? qtwin::WidgetOf(*d) : nullptr;
}

HWND MessageBoxHandle() {
    Dialog* d = Dialog::Active();
    return d && emulation::IsMessageBox(*d) ? d->Handle() : nullptr;
}

// Gives 0 for a dead handle and for a dialog's handle alike.
int ControlId(HWND control) {
    Window* w = Window::FromHandle(control);
    return w && w->AsControl() ? w->AsControl()->Id() : 0;
}

std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> out;
    Window* w = Window::FromHandle(dialog);
    if (w && w->AsDialog())
        for (const auto& c : w->AsDialog()->Controls()) out.push_back(c->Handle());
    return out;
}

bool IsEnabled(HWND dialog) {
    Window* w = Window::FromHandle(dialog);
    Dialog* d = w ? w->AsDialog() : nullptr;
    // Both must hold: the dialog's own state, and no DisabledOwner on its widget.
    return d && d->IsEnabled() && !DisabledOwner::IsDisabled(qtwin::WidgetOf(*d));
}

QImage IconImage(HICON icon) {
    const Icon* i = IconFromHandle(icon);
    return i ? i->image : QImage();
}

// On restoring, a control comes back only if its ItemVisible() says so, so one that is hidden for
// its own reasons stays hidden.
void SetIconic(HWND dialog, bool iconic) {
    Window* w = Window::FromHandle(dialog);
    Dialog* d = w ? w->AsDialog() : nullptr;
    if (d == nullptr) return;
    // A minimized window shows none of its controls.
    d->Native<NativeDialog>().iconicForTesting = iconic;
    for (const auto& c : d->Controls())
        qtwin::WidgetOf(*c)->setVisible(!iconic && c->ItemVisible());
}

// Sets minimum and maximum size alike, so the window keeps this size until it is set again.
void SetClientSize(HWND dialog, int width, int height) {
    if (QWidget* widget = WidgetOf(dialog)) widget->setFixedSize(width, height);
}

}  // namespace qtwin::testing
