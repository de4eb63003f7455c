// The owner of a modal box takes no input until the box ends.
//
// Qt moves the focus out of a disabled window and greys it; a disabled Win32
// window keeps its looks and, enabled again, its focused control with that
// edit's caret and selection. This gives the Win32 behaviour for the
// lifetime of the object.
#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace qtwin {

class DisabledOwner {
  public:
    explicit DisabledOwner(QWidget* owner);  // null: nothing to disable
    ~DisabledOwner();
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

  private:
    QWidget* m_owner;
    QPointer<QWidget> m_focus;
    QPalette m_palette;
    int m_cursor = 0, m_selStart = -1, m_selLength = 0;
};

}  // namespace qtwin
