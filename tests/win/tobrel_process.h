// Drives a running Tobrel.EXE from another process, as a user would.
//
// Starts the program, finds its windows by title, types with WM_CHAR (so the
// edit controls raise their change notifications as for real keys), presses
// keys through SendInput, and reads texts back with WM_GETTEXT. Everything is
// cross-process Win32 and waits with time-outs, so a hung or missing window
// fails a check instead of the whole run. It checks nothing by itself.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One running Tobrel.EXE, ended at destruction if a test left it running.
class TobrelProcess {
  public:
    TobrelProcess() = default;
    TobrelProcess(const TobrelProcess&) = delete;
    TobrelProcess& operator=(const TobrelProcess&) = delete;
    ~TobrelProcess();

    // Starts the program and waits for its main window ("Tobrel"); false on time-out.
    bool Start(const std::string& exePath);
    // True once the process has ended within `ms`.
    bool WaitForExit(DWORD ms) const;

    DWORD ProcessId() const { return m_info.dwProcessId; }
    HWND MainWindow() const { return m_main; }
    HWND Item(int id) const { return ::GetDlgItem(m_main, id); }

    // A visible top-level window of this process with this title, other than `except`.
    HWND FindWindowTitled(std::string_view title, HWND except = nullptr) const;

  private:
    PROCESS_INFORMATION m_info{};
    HWND m_main = nullptr;
};

// Polls `done` every 10 ms for up to `ms`; true as soon as it holds.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 3000);

// The window's text through WM_GETTEXT; "<no answer>" if the window does not reply.
std::string TextOf(HWND window);
// The children of `window` in their z-order, which for a dialog is the template's order.
std::vector<HWND> ChildrenOf(HWND window);
// The window with the keyboard focus in the thread that owns `window`.
HWND FocusOf(HWND window);

// Replaces the whole text of an edit control the way typing over a selection does.
void SelectAll(HWND edit);
// Sends each character as WM_CHAR and waits for it to be handled; false on time-out.
bool TypeChars(HWND edit, std::string_view chars);
// Sends one WM_CHAR without waiting, for a keystroke that opens a modal box.
void PostChar(HWND edit, char ch);
// Presses and releases `key` with optional modifier keys held, as real keyboard input.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});

// The clipboard's text (CF_TEXT), or "<none>" when it holds none.
std::string ClipboardText();
// Puts `text` on the clipboard, replacing what was there.
bool SetClipboardText(const std::string& text);
// The same as Unicode text (CF_UNICODETEXT), which the system converts for
// a program that asks for CF_TEXT.
bool SetClipboardUnicodeText(const std::wstring& text);
