#include "providers/qt/paint_context.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <map>

#include "providers/qt/window_objects.h"

namespace qtwin {

namespace {
struct DeviceContext {
    explicit DeviceContext(QWidget* widget) : painter(widget) {}
    QPainter painter;
};
std::map<Dialog*, std::unique_ptr<DeviceContext>>& OpenContexts() {
    static std::map<Dialog*, std::unique_ptr<DeviceContext>> open;
    return open;
}
}  // namespace

QPainter* PainterFromHandle(HDC dc) {
    for (auto& [dialog, context] : OpenContexts())
        if (reinterpret_cast<HDC>(context.get()) == dc) return &context->painter;
    return nullptr;
}

HDC BeginPaintOf(Dialog* dialog, PAINTSTRUCT* paint) {
    // Painting happens inside the widget's paint event, nowhere else.
    if (dialog == nullptr || !dialog->InPaint()) return nullptr;
    auto& context = OpenContexts()[dialog];
    if (!context) context = std::make_unique<DeviceContext>(dialog->Widget());
    const HDC dc = reinterpret_cast<HDC>(context.get());
    if (paint != nullptr) {
        const QRect r = dialog->CurrentPaintEvent()->rect();
        *paint = {};
        paint->hdc = dc;
        paint->fErase = FALSE;  // the background is already drawn
        paint->rcPaint = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    }
    return dc;
}

void EndPaintOf(Dialog* dialog) { OpenContexts().erase(dialog); }

}  // namespace qtwin
