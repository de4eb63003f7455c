"""The X server's side of bench_wine.py: one client connection (libX11 and
libXdamage through ctypes) that sees top-level windows mapped, every drawing
on the screen (DAMAGE on the root window, which reports the drawing into any
window on it), and reads the screen's pixels back.

Timestamps are CLOCK_MONOTONIC nanoseconds (time.monotonic_ns), taken when
the client reads an event or sends a request.
"""
import ctypes
import select
import time

_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_MAP_NOTIFY = 19
_DESTROY_NOTIFY = 17
_X_DAMAGE_REPORT_RAW_RECTANGLES = 0
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1).value
_XA_CARDINAL = 6


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class _Header(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p)]


class _MapEvent(ctypes.Structure):
    _fields_ = _Header._fields_ + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                                   ("override_redirect", ctypes.c_int)]


class _DestroyEvent(ctypes.Structure):
    _fields_ = _Header._fields_ + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class _DamageEvent(ctypes.Structure):
    _fields_ = _Header._fields_ + [("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                                   ("level", ctypes.c_int), ("more", ctypes.c_int),
                                   ("timestamp", ctypes.c_ulong), ("area", _Rectangle),
                                   ("geometry", _Rectangle)]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load():
    x = ctypes.CDLL("libX11.so.6")
    d = ctypes.CDLL("libXdamage.so.1")
    vp, ul, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
    for name, res, args in [
            ("XOpenDisplay", vp, [ctypes.c_char_p]), ("XCloseDisplay", i, [vp]),
            ("XDefaultRootWindow", ul, [vp]), ("XConnectionNumber", i, [vp]),
            ("XSelectInput", i, [vp, ul, ctypes.c_long]), ("XSync", i, [vp, i]),
            ("XFlush", i, [vp]), ("XPending", i, [vp]), ("XNextEvent", i, [vp, vp]),
            ("XNextRequest", ul, [vp]), ("XSetErrorHandler", vp, [_ERROR_HANDLER]),
            ("XQueryTree", i, [vp, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                               ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ctypes.c_uint)]),
            ("XTranslateCoordinates", i, [vp, ul, ul, i, i, ctypes.POINTER(i),
                                          ctypes.POINTER(i), ctypes.POINTER(ul)]),
            ("XGetWindowAttributes", i, [vp, ul, ctypes.POINTER(_WindowAttributes)]),
            ("XGetImage", ctypes.POINTER(_Image), [vp, ul, i, i, ctypes.c_uint, ctypes.c_uint,
                                                   ul, i]),
            ("XDestroyImage", i, [ctypes.POINTER(_Image)]), ("XFree", i, [vp]),
            ("XInternAtom", ul, [vp, ctypes.c_char_p, i]),
            ("XGetWindowProperty", i, [vp, ul, ul, ctypes.c_long, ctypes.c_long, i, ul,
                                       ctypes.POINTER(ul), ctypes.POINTER(i), ctypes.POINTER(ul),
                                       ctypes.POINTER(ul), ctypes.POINTER(vp)])]:
        f = getattr(x, name)
        f.restype, f.argtypes = res, args
    d.XDamageQueryExtension.restype = i
    d.XDamageQueryExtension.argtypes = [vp, ctypes.POINTER(i), ctypes.POINTER(i)]
    d.XDamageCreate.restype = ul
    d.XDamageCreate.argtypes = [vp, ul, i]
    return x, d


# Windows come and go under the benchmark (one may be gone before it is
# asked about): such requests fail quietly and the caller sees no answer.
_ignore_errors = _ERROR_HANDLER(lambda display, error: 0)


class Mapped:
    """A top-level window shown (MapNotify)."""

    def __init__(self, window, read_ns):
        self.window, self.read_ns = window, read_ns


class Destroyed:
    def __init__(self, window):
        self.window = window


class Drawn:
    """A rectangle of the screen drawn into (DamageNotify); serial: the
    number of the last request of ours the server had read before."""

    def __init__(self, rect, read_ns, serial):
        self.rect, self.read_ns, self.serial = rect, read_ns, serial


def intersects(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


class Screen:
    def __init__(self, display_name):
        self._x, self._d = _load()
        self._dpy = self._x.XOpenDisplay(display_name.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open the display {display_name}")
        self._x.XSetErrorHandler(_ignore_errors)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self._d.XDamageQueryExtension(self._dpy, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self._damage_event = base.value
        self.root = self._x.XDefaultRootWindow(self._dpy)
        self._x.XSelectInput(self._dpy, self.root, _SUBSTRUCTURE_NOTIFY_MASK)
        self._d.XDamageCreate(self._dpy, self.root, _X_DAMAGE_REPORT_RAW_RECTANGLES)
        self._x.XSync(self._dpy, 0)
        self._fd = self._x.XConnectionNumber(self._dpy)
        self._event = _Event()
        self._pid_atom = self._x.XInternAtom(self._dpy, b"_NET_WM_PID", 0)
        self._unread = None

    def close(self):
        if self._dpy:
            self._x.XCloseDisplay(self._dpy)
            self._dpy = None

    def next(self, deadline_ns):
        """The next event of interest (Mapped, Destroyed, Drawn), or None once
        deadline_ns has passed (at once with 0, when none has arrived)."""
        if self._unread is not None:
            event, self._unread = self._unread, None
            return event
        while True:
            if self._x.XPending(self._dpy) == 0:
                left = deadline_ns - time.monotonic_ns()
                if left <= 0:
                    return None
                select.select([self._fd], [], [], left / 1e9)
                continue
            self._x.XNextEvent(self._dpy, ctypes.byref(self._event))
            read_ns = time.monotonic_ns()
            kind = self._event.type
            if kind == self._damage_event:
                e = ctypes.cast(ctypes.byref(self._event), ctypes.POINTER(_DamageEvent)).contents
                a = e.area
                return Drawn((a.x, a.y, a.width, a.height), read_ns, e.serial)
            if kind == _MAP_NOTIFY:
                e = ctypes.cast(ctypes.byref(self._event), ctypes.POINTER(_MapEvent)).contents
                return Mapped(e.window, read_ns)
            if kind == _DESTROY_NOTIFY:
                e = ctypes.cast(ctypes.byref(self._event), ctypes.POINTER(_DestroyEvent)).contents
                return Destroyed(e.window)

    def unread(self, event):
        """Makes event the next one next() returns."""
        self._unread = event

    def geometry(self, window):
        """(x, y, width, height) of a shown window on the screen, or None."""
        a = _WindowAttributes()
        if not self._x.XGetWindowAttributes(self._dpy, window, ctypes.byref(a)):
            return None
        if a.map_state != 2:  # IsViewable
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not self._x.XTranslateCoordinates(self._dpy, window, self.root, 0, 0, ctypes.byref(x),
                                             ctypes.byref(y), ctypes.byref(child)):
            return None
        return (x.value, y.value, a.width, a.height)

    def windows_in(self, window):
        """window and the windows inside it, parents first."""
        found = [window]
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if self._x.XQueryTree(self._dpy, window, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            inside = [children[i] for i in range(count.value)]
            if children:
                self._x.XFree(ctypes.cast(children, ctypes.c_void_p))
            for child in inside:
                found += self.windows_in(child)
        return found

    def window_pid(self, window):
        """The window's _NET_WM_PID, or None."""
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self._x.XGetWindowProperty(self._dpy, window, self._pid_atom, 0, 1, 0,
                                            _XA_CARDINAL, ctypes.byref(kind), ctypes.byref(fmt),
                                            ctypes.byref(count), ctypes.byref(after),
                                            ctypes.byref(data))
        pid = None
        if status == 0 and data.value and fmt.value == 32 and count.value == 1:
            pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        if data.value:
            self._x.XFree(data)
        return pid

    def next_serial(self):
        """The serial number the next request will carry."""
        return self._x.XNextRequest(self._dpy)

    def pixels(self, rect):
        """The screen's pixels inside rect, as bytes (32 bits a pixel, row by
        row), or None."""
        x, y, w, h = rect
        image = self._x.XGetImage(self._dpy, self.root, x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        try:
            i = image.contents
            if i.bits_per_pixel != 32:
                raise RuntimeError(f"a {i.bits_per_pixel}-bit screen; the benchmark reads 32")
            return ctypes.string_at(i.data, i.bytes_per_line * i.height)
        finally:
            self._x.XDestroyImage(image)
