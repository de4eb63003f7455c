/*
 * Opens a painter for a dialog's paint event under an HDC and finds that painter again from the
 * handle. The first BeginPaintOf builds and registers the context, later calls reuse it, and
 * EndPaintOf takes it out of both tables, which ends the painter.
 */
#include "providers/qt/paint_context.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <map>

#include "providers/emulation/handle_registry.h"
#include "providers/qt/dialog.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace {
struct DeviceContext {
    explicit DeviceContext(QWidget* widget) : painter(widget) {}
    QPainter painter;
};
// At most one open context per dialog, for the length of its paint event.
std::map<Dialog*, std::unique_ptr<DeviceContext>>& OpenContexts() {
    static std::map<Dialog*, std::unique_ptr<DeviceContext>> open;
    return open;
}
emulation::HandleRegistry<DeviceContext, HDC>& Contexts() {
    static emulation::HandleRegistry<DeviceContext, HDC> registry;
    return registry;
}
}  // namespace

QPainter* PainterFromHandle(HDC dc) {
    DeviceContext* context = Contexts().Find(dc);
    return context ? &context->painter : nullptr;
}

HDC BeginPaintOf(Dialog* dialog, PAINTSTRUCT* paint) {
    // Painting happens inside the widget's paint event, nowhere else.
    if (dialog == nullptr || !dialog->InPaint()) return nullptr;
    auto& context = OpenContexts()[dialog];
    if (!context) {
        context = std::make_unique<DeviceContext>(dialog->Widget());
        Contexts().Add(context.get());
    }
    const HDC dc = Contexts().ToHandle(context.get());
    if (paint != nullptr) {
        const QRect r = dialog->CurrentPaintEvent()->rect();
        *paint = {};
        paint->hdc = dc;
        paint->fErase = FALSE;  // the background is already drawn
        // QRect's right() and bottom() name the last pixel inside, a RECT's edges lie one past it:
        // a 10-pixel-wide area at 0 has right() 9 and gives 10 here.
        paint->rcPaint = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    }
    return dc;
}

void EndPaintOf(Dialog* dialog) {
    const auto open = OpenContexts().find(dialog);
    if (open == OpenContexts().end()) return;
    // The registry knows the context by address, so it is unregistered before the erase destroys
    // it.
    Contexts().Remove(open->second.get());
    OpenContexts().erase(open);
}

}  // namespace qtwin
