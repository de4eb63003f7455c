// One client connection to the X server for the key-to-pixels probe: it
// watches the windows other clients create, reports where they are drawn
// (DAMAGE), reads their pixels back and types keys (XTEST).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Intersects(const Rect& other) const;
    bool Contains(int px, int py) const;
    bool Contains(const Rect& other) const;
    bool Empty() const { return width <= 0 || height <= 0; }
};

long long MonotonicNs();

class XSession {
  public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();

    // Connects to $DISPLAY and checks for DAMAGE and XTEST.
    bool Open(std::string& error);

    ::Window Root() const;
    // Reports the windows created at the top level from now on (CreateNotify).
    void WatchTopLevel();
    // Reports every drawing into `window` as one DamageNotify per rectangle.
    void TrackDamage(::Window window);

    // The next event, read no later than `deadlineNs` (CLOCK_MONOTONIC), and
    // when it was read.
    bool Next(XEvent& event, long long& readNs, long long deadlineNs);
    // Reads and drops events for `ms` milliseconds.
    void Drain(int ms);
    // The damaged rectangle, relative to the drawn window, if `event` is one.
    std::optional<Rect> DamageIn(const XEvent& event, ::Window window) const;
    ::Window DamagedWindow(const XEvent& event) const;

    // The window's _NET_WM_PID, or -1.
    pid_t WindowPid(::Window window);
    // The window's size and whether it is viewable.
    std::optional<Rect> Geometry(::Window window, bool& viewable);
    // The pixels of `area` of a viewable window, row by row; empty on failure.
    std::vector<std::uint32_t> Pixels(::Window window, const Rect& area);
    // Whether the keyboard focus is on `window` or inside it.
    bool HasFocus(::Window window);
    void SetFocus(::Window window);
    // Whether a window manager has announced itself on the root window.
    bool WindowManagerPresent();

    // Presses or releases the key of `keysym` and flushes.
    void Key(unsigned long keysym, bool press);

  private:
    ::Display* m_display = nullptr;
    int m_damageEvent = 0;
};
