#include "providers/qt/disabled_owner.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace qtwin {

DisabledOwner::DisabledOwner(QWidget* owner, QWidget* box) : m_owner(owner), m_box(box) {
    if (!m_owner || !m_owner->isEnabled()) {
        m_owner = nullptr;  // already disabled: whoever did it enables it
        return;
    }
    m_focus = m_owner->focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(m_focus.data())) {
        m_cursor = edit->cursorPosition();
        m_selStart = edit->selectionStart();
        m_selLength = static_cast<int>(edit->selectedText().size());
    }
    m_palette = m_owner->palette();
    QPalette unchanged = m_palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        unchanged.setColor(QPalette::Disabled, r, m_palette.color(QPalette::Inactive, r));
    }
    m_owner->setPalette(unchanged);
    m_owner->setEnabled(false);
    m_owner->installEventFilter(this);
}

bool DisabledOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner && event->type() == QEvent::WindowActivate && m_box) {
        // After the window manager has finished activating the owner.
        QTimer::singleShot(0, m_box.data(), [box = m_box] {
            if (box && box->isVisible()) {
                box->raise();
                box->activateWindow();
            }
        });
    }
    return false;
}

DisabledOwner::~DisabledOwner() {
    if (!m_owner) return;
    m_owner->removeEventFilter(this);
    m_owner->setEnabled(true);
    m_owner->setPalette(m_palette);
    if (m_focus) {
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(m_focus.data())) {
            if (m_selLength > 0 && m_selStart >= 0) {
                const bool caretAtStart = m_cursor == m_selStart;
                edit->setSelection(caretAtStart ? m_selStart + m_selLength : m_selStart,
                                   caretAtStart ? -m_selLength : m_selLength);
            } else {
                edit->setCursorPosition(m_cursor);
            }
        }
    }
    m_owner->activateWindow();
}

}  // namespace qtwin
