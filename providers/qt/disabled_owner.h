// The owner of a modal box takes no input until the box ends.
//
// Qt moves the focus out of a disabled window and greys it; a disabled Win32
// window keeps its looks and, enabled again, its focused control with that
// edit's caret and selection. Activating the disabled owner (a click on it,
// its taskbar entry) brings the box forward instead, as on Win32. This gives
// the Win32 behaviour for the lifetime of the object.
#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace qtwin {

class DisabledOwner : public QObject {
  public:
    // `owner` null: nothing to disable. `box` is the modal box over it.
    DisabledOwner(QWidget* owner, QWidget* box);
    ~DisabledOwner() override;
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_owner;
    QPointer<QWidget> m_box;
    QPointer<QWidget> m_focus;
    QPalette m_palette;
    int m_cursor = 0, m_selStart = -1, m_selLength = 0;
};

}  // namespace qtwin
