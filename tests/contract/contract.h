// The Win32 contract: checks written against the seam alone (win32/win32.h),
// built unchanged for every target that stands under it: the null driver,
// the Qt driver, the page, and the real USER32 (mingw, under Wine), which
// is the reference.
//
// A check opens a dialog from the program's templates with a dialog
// procedure that records what reaches it, and runs its steps one after
// another inside the dialog's modal loop, each once the input before it has
// been handled. The few things the seam cannot do (press a key as the user
// does, ask where the focus is, find the open message box) come from the
// target's adapter (target_*.cpp).
//
// A run prints "ok   <check>", "FAIL <check>: <what differed>" or
// "skip <check>: <why>" per check, and ends with "N passed, M failed"
// (after "K skipped" when the reference skipped any).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace contract {

// Win32 virtual-key codes, the same on every target.
enum : unsigned {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkF4 = 0x73,
};

struct Mods {
    bool shift = false, control = false, alt = false;
};

// What each target's adapter provides.
namespace target {
const char* Name();
// Sets the target up (toolkit, resources); false when it cannot run here.
bool Start(int argc, char** argv);
// Takes down what Start set up, once every check has run.
void Stop();
// Calls `tick` from the modal loop now running over and over, each time
// once the input before has been handled, until it returns false.
void RunTicks(HWND dialog, std::function<bool()> tick);
// A key pressed and released as the user presses it, in the active window.
void PressKey(unsigned vk, Mods mods);
// The window with the keyboard focus, or null.
HWND Focus();
// The message box now shown, or null.
HWND OpenBox();
// The clipboard's text, in the code page, CR LF as the target keeps it;
// nothing where the target cannot read its clipboard back.
std::optional<std::string> ClipboardText();

// What assistive technology is told of a window, in MSAA's terms, the
// reference's own: the role (ROLE_SYSTEM_*; 0 for none, a window it
// leaves out), the name and keyboard shortcut in the code page, and states.
struct AccessibleFacts {
    long role = 0;
    std::string name;
    std::string shortcut;  // "Alt+A", or empty
    bool readOnly = false, focusable = false, isDefault = false, unavailable = false;
};
// Nothing where the target cannot tell.
std::optional<AccessibleFacts> Accessible(HWND window);
// Puts `text` (in the code page, NULs and all) on the clipboard and pastes
// it into the focused control as the user does, with Ctrl+V.
void Paste(const std::string& text);
}  // namespace target

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One dialog run with its steps.
class Session {
  public:
    explicit Session(int templateId, LPARAM initParam = 0);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Session& Then(std::function<void()> step);
    Session& Key(unsigned vk, Mods mods = {});
    // Runs the dialog and its steps; ends it with kEndedByTheSteps after
    // the last step unless a step ended it. The dialog's result.
    INT_PTR Run();
    static constexpr INT_PTR kEndedByTheSteps = 1000;

    HWND Dialog() const { return m_dialog; }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    // The dialog procedure's messages: WM_INITDIALOG, WM_COMMAND,
    // WM_SYSCOMMAND and WM_CLOSE, in order.
    const std::vector<Message>& Log() const { return m_log; }
    // The notification codes control `id` sent in WM_COMMAND, in order.
    std::vector<WORD> Notifications(int id) const;
    void ClearLog() { m_log.clear(); }

    // Answers WM_INITDIALOG.
    BOOL initResult = TRUE;
    // Sees each message first; true when it answered it (with *result).
    std::function<bool(HWND, UINT, WPARAM, LPARAM, INT_PTR*)> handler;

  private:
    static INT_PTR CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool Tick();

    int m_template;
    LPARAM m_initParam;
    HWND m_dialog = nullptr;
    bool m_ended = false;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
    std::vector<Message> m_log;
    Session* m_outer = nullptr;
};

// Records a failed expectation of the check now running.
void Fail(const std::string& what);
// The check now running cannot be made on this target, for `why`. On the
// reference (USER32) it counts neither as passed nor as failed, and the
// report says so; on any other target it fails.
void Skip(const std::string& why);

inline void Expect(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

template <class A, class B>
void ExpectEq(const A& got, const B& want, const std::string& what) {
    if (!(got == want))
        Fail(what + ": got " + std::to_string(got) + ", want " + std::to_string(want));
}

// The text of a window as GetWindowTextA gives it.
std::string TextOf(HWND window);

struct Registration {
    Registration(const char* name, void (*check)());
};

#define CONTRACT_CHECK(id, name)                                        \
    static void id();                                                   \
    static const ::contract::Registration id##_registration(name, &id); \
    static void id()

}  // namespace contract
