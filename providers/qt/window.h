// The objects behind the provider's window handles: a dialog or a control.
//
// An HWND is a pointer to one of these; a handle whose window has been
// destroyed is recognised and refused. Every window answers the text
// messages alike; the rest is the subclass's.
#pragma once

#include <QString>

#include "win32/win32.h"

class QWidget;

namespace qtwin {

class Dialog;
class Control;

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle();
    // The live window behind `hWnd`, or null.
    static Window* FromHandle(HWND hWnd);

    virtual QWidget* Widget() const = 0;
    virtual Dialog& TopDialog() = 0;
    virtual Control* AsControl() { return nullptr; }
    virtual Dialog* AsDialog() { return nullptr; }

    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // A message sent to the window: its window procedure and default processing.
    virtual LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    DWORD Style() const { return m_style; }

  protected:
    explicit Window(DWORD style);

    // WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, which every window
    // answers alike; false for any other message.
    bool AnswerTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  private:
    DWORD m_style;
};

}  // namespace qtwin
