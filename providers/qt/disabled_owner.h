// The owner of a modal box takes no input until the box ends.
//
// A disabled Win32 window keeps its looks and, enabled again, its focused
// control with that edit's caret and selection. Qt's own disabling would grey
// it and move the focus out, and drawing it ungreyed would take a palette
// swapped around every box, which makes the style draw and keep the pictures
// of its controls (button faces) in its cache anew each time. So the owner
// stays enabled for Qt and this object keeps every input from it: keys,
// mouse, wheel, menus, closing. Activating the disabled owner (a click on it,
// its taskbar entry) brings the box forward instead, as on Win32. This gives
// the Win32 behaviour for the lifetime of the object.
#pragma once

#include <QObject>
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

    // Whether a box keeps `window` (a top-level widget) disabled now.
    static bool IsDisabled(const QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_owner;
    QPointer<QWidget> m_box;
};

}  // namespace qtwin
