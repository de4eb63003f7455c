#include <QImage>
#include <QWidget>

#include "providers/qt/dialog.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/qtwin_testing.h"
#include "providers/qt/widgets.h"

namespace qtwin::testing {

QWidget* WidgetOf(HWND window) {
    Window* w = Window::FromHandle(window);
    return w ? w->Widget() : nullptr;
}

HWND HandleOf(const QWidget* widget) {
    for (Dialog* d = Dialog::Active(); d != nullptr; d = d->Owner()) {
        if (d->Widget() == widget) return d->Handle();
        for (const auto& c : d->Controls())
            if (widget && (c->Widget() == widget || c->Widget()->isAncestorOf(widget)))
                return c->Handle();
    }
    return nullptr;
}

HWND ActiveDialog() {
    Dialog* d = Dialog::Active();
    return d ? d->Handle() : nullptr;
}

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
    return w && w->AsDialog() && w->AsDialog()->IsEnabled();
}

QImage IconImage(HICON icon) {
    const Icon* i = IconFromHandle(icon);
    return i ? i->image : QImage();
}

void SetIconic(HWND dialog, bool iconic) {
    Window* w = Window::FromHandle(dialog);
    if (w && w->AsDialog()) w->AsDialog()->SetIconicForTesting(iconic);
}

void SetClientSize(HWND dialog, int width, int height) {
    if (QWidget* widget = WidgetOf(dialog)) widget->setFixedSize(width, height);
}

}  // namespace qtwin::testing
