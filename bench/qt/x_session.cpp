/*
 * Wraps one Xlib connection in small calls that watch, read and drive other clients' windows. Open
 * must succeed first, since the other XSession methods use its display and the DAMAGE event base
 * it stores. WatchTopLevel and TrackDamage ask the server for events, Next hands them out one at a
 * time with a time stamp, and DamagedWindow and DamageIn decode them. Queries such as Geometry and
 * Pixels wait for the server's reply, while events that arrive meanwhile stay queued for Next.
 */
#include "bench/qt/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <ctime>

namespace {
// Windows come and go under the probe (a window may be gone before its
// damage is tracked, an unmapped one cannot be read): such requests fail
// quietly and the caller sees the empty answer.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }
}  // namespace

// Edges are half-open: a rectangle at x 0 with width 10 does not meet one starting at x 10, as 10
// < 10 fails. An empty one meets nothing.
bool Rect::Intersects(const Rect& o) const {
    return !Empty() && !o.Empty() && x < o.x + o.width && o.x < x + width && y < o.y + o.height &&
           o.y < y + height;
}

bool Rect::Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
}

bool Rect::Contains(const Rect& o) const {
    return o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height;
}

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

XSession::~XSession() {
    if (m_display) XCloseDisplay(m_display);
}

bool XSession::Open(std::string& error) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        error = "cannot open the display";
        return false;
    }
    // Xlib's default handler ends the process on a protocol error; this one, which holds for the
    // whole process, lets the failed call return.
    XSetErrorHandler(IgnoreError);
    int damageError = 0;
    // The server assigns extension event numbers at run time, so the base is kept for
    // DamagedWindow to add XDamageNotify to.
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) {
        error = "the X server has no DAMAGE extension";
        return false;
    }
    int event = 0, xtestError = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &xtestError, &major, &minor)) {
        error = "the X server has no XTEST extension";
        return false;
    }
    return true;
}

::Window XSession::Root() const { return DefaultRootWindow(m_display); }

void XSession::WatchTopLevel() {
    XSelectInput(m_display, Root(), SubstructureNotifyMask);
    // The round trip makes the server process the selection before this returns, so a program
    // started next cannot create its window unseen.
    XSync(m_display, False);
}

void XSession::TrackDamage(::Window window) {
    XDamageCreate(m_display, window, XDamageReportRawRectangles);
}

bool XSession::Next(XEvent& event, long long& readNs, long long deadlineNs) {
    for (;;) {
        // Xlib may already have read events off the socket, where poll would no longer see them,
        // so its queue is checked first. A queued event is returned even past the deadline.
        if (XPending(m_display) > 0) {
            XNextEvent(m_display, &event);
            readNs = MonotonicNs();
            return true;
        }
        const long long left = deadlineNs - MonotonicNs();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        // Rounded up: 400000 ns left gives 0 + 1 = 1 ms, where the plain division would give 0 and
        // spin. After a wake-up the loop checks queue and deadline again.
        poll(&fd, 1, static_cast<int>(left / 1000000 + 1));
    }
}

void XSession::Drain(int ms) {
    const long long deadline = MonotonicNs() + ms * 1000000LL;
    XEvent event;
    long long readNs = 0;
    while (Next(event, readNs, deadline)) {
    }
}

::Window XSession::DamagedWindow(const XEvent& event) const {
    if (event.type != m_damageEvent + XDamageNotify) return 0;
    return reinterpret_cast<const XDamageNotifyEvent&>(event).drawable;
}

std::optional<Rect> XSession::DamageIn(const XEvent& event, ::Window window) const {
    if (DamagedWindow(event) != window) return std::nullopt;
    const XRectangle& a = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
    return Rect{a.x, a.y, a.width, a.height};
}

pid_t XSession::WindowPid(::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    pid_t pid = -1;
    // Xlib hands back format 32 items as unsigned long, 64 bits wide on LP64 systems, so the value
    // is read through that type.
    if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

std::optional<Rect> XSession::Geometry(::Window window, bool& viewable) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes)) return std::nullopt;
    viewable = attributes.map_state == IsViewable;
    return Rect{0, 0, attributes.width, attributes.height};
}

std::vector<std::uint32_t> XSession::Pixels(::Window window, const Rect& area) {
    XImage* image =
        XGetImage(m_display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

bool XSession::HasFocus(::Window window) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // Up from the focus window to the root: the window or one inside it.
    while (focus != 0 && focus != PointerRoot && focus != Root()) {
        if (focus == window) return true;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // A window destroyed during the climb makes the query fail, which counts as no focus.
        if (!XQueryTree(m_display, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

void XSession::SetFocus(::Window window) {
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

bool XSession::WindowManagerPresent() {
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool present = XGetWindowProperty(m_display, Root(), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         data && count == 1;
    if (data) XFree(data);
    return present;
}

void XSession::Key(unsigned long keysym, bool press) {
    // Only the keycode is sent, so a shifted character needs Shift held by the caller. Flushing
    // without waiting for a reply keeps a round trip out of the caller's timing.
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), press ? True : False,
                      CurrentTime);
    XFlush(m_display);
}
