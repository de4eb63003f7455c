/*
 * While one of these objects is in force, an application-wide event filter swallows the input
 * meant for one top-level window. The constructor enters the owner in a set shared by all
 * instances and installs the filter, which compares each widget event's window with that owner.
 * The destructor takes both back and activates the owner.
 */
#include "providers/qt/disabled_owner.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <unordered_set>

namespace qtwin {

namespace {
std::unordered_set<const QWidget*>& Disabled() {
    static std::unordered_set<const QWidget*> disabled;
    return disabled;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
        case QEvent::Enter:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool DisabledOwner::IsDisabled(const QWidget* window) { return Disabled().count(window) != 0; }

DisabledOwner::DisabledOwner(QWidget* owner, QWidget* box) : m_owner(owner), m_box(box) {
    // A null m_owner makes the object inert: no filter is installed and the destructor returns at
    // once. With two boxes over one window, the second finds it in the set and goes inert, so
    // ending the second leaves the window blocked for the first.
    if (!m_owner || !m_owner->isEnabled() || IsDisabled(m_owner)) {
        m_owner = nullptr;  // already disabled: whoever did it enables it
        return;
    }
    Disabled().insert(m_owner);
    qApp->installEventFilter(this);
}

bool DisabledOwner::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    // Events go to the child under the mouse or with the focus, so the test is on its top-level
    // window. A dialog parented to the owner is its own window() and passes.
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window != m_owner) return false;
    if (watched == m_owner && event->type() == QEvent::WindowActivate && m_box) {
        // After the window manager has finished activating the owner.
        QTimer::singleShot(0, m_box.data(), [box = m_box] {
            if (box && box->isVisible()) {
                box->raise();
                box->activateWindow();
            }
        });
    }
    if (IsInput(event->type())) {
        // Returning true stops delivery; ignoring matters for Close, where QWidget::close() reads
        // the flag and keeps the window open.
        event->ignore();
        return true;
    }
    return false;
}

DisabledOwner::~DisabledOwner() {
    if (!m_owner) return;
    // The filter goes before the activation, which it would otherwise answer by raising the box
    // again.
    qApp->removeEventFilter(this);
    Disabled().erase(m_owner);
    m_owner->activateWindow();
}

}  // namespace qtwin
