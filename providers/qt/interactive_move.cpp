#include "providers/qt/interactive_move.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace qtwin {

namespace {
// Watches the application's events until the first press or key in `window`.
class MoveOnNextPress final : public QObject {
  public:
    explicit MoveOnNextPress(QWidget* window) : QObject(window), m_window(window) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != m_window) return false;
        const bool press = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (!press && event->type() != QEvent::KeyPress) return false;
        qApp->removeEventFilter(this);
        deleteLater();
        if (!press) return false;  // the key goes on as usual
        if (QWindow* handle = m_window->windowHandle()) handle->startSystemMove();
        return true;  // the press moves the window and clicks nothing
    }

  private:
    QWidget* m_window;
};

QPointer<MoveOnNextPress> g_waiting;
}  // namespace

void StartInteractiveMove(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
        return;
    }
    if (!g_waiting) g_waiting = new MoveOnNextPress(window);
}

}  // namespace qtwin
