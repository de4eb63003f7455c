"""The screen a browser draws on, read as the user sees it: an X server of
the benchmark's own (Xvfb) whose framebuffer is a memory-mapped file
(-fbdir), so that the pixels can be read without asking the server, as
often as one likes.

A watcher in a process of its own (this file, run as a script, on a core of
its own) polls a rectangle of the framebuffer about every 0.2 ms and tells
when it changes, and sends the keys and clicks (XTest, through the X
server, as a keyboard and a mouse would): the times it gives are the
system's wall clock (time.time()), the clock of the page's
performance.timeOrigin.

    with Screen() as screen:               # Xvfb on a free display
        screen.display                     # ":N", for the browser
        shot = screen.grab(rect)           # the rectangle's pixels now
        watcher = screen.watcher(cpu=2)
        watcher.ask(op="load", ...)        # see Watcher.load below
"""
import ctypes
import json
import mmap
import os
import struct
import subprocess
import sys
import tempfile
import time

import PIL.Image
import PIL.ImageChops

WIDTH, HEIGHT = 1280, 1024
POLL = 0.0002  # seconds between two looks at the framebuffer


class Framebuffer:
    """Xvfb's screen 0 as its -fbdir file has it (XWD: a header, then the
    pixels, 32 bits each, BGRX)."""

    def __init__(self, path):
        self._file = open(path, "rb")
        self.map = mmap.mmap(self._file.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack(">25I", self.map[:100])
        size, ncolours = header[0], header[19]
        self.bits, self.line = header[11], header[12]
        self.width, self.height = header[4], header[5]
        if self.bits != 32:
            raise RuntimeError("the screen has %d bits a pixel, not 32" % self.bits)
        self.offset = size + 12 * ncolours

    def region(self, rect):
        """The rectangle's pixels (x, y, w, h in screen pixels), as bytes."""
        x, y, w, h = rect
        m, line, start = self.map, self.line, self.offset + 4 * x
        return b"".join(m[start + row * line: start + row * line + 4 * w]
                        for row in range(y, y + h))

    def find(self, rgb):
        """The bounding box of the pixels of colour rgb, or None."""
        pixel = bytes((rgb[2], rgb[1], rgb[0]))
        rows = []
        for y in range(self.height):
            start = self.offset + y * self.line
            row = self.map[start: start + 4 * self.width]
            first = _first(row, pixel)
            if first is not None:
                rows.append((y, first, _last(row, pixel)))
        if not rows:
            return None
        x0, x1 = min(r[1] for r in rows), max(r[2] for r in rows)
        return (x0, rows[0][0], x1 - x0 + 1, rows[-1][0] - rows[0][0] + 1)

    def close(self):
        self.map.close()
        self._file.close()


def _first(row, pixel):
    """The first pixel of that colour in the row (whole pixels only), or None."""
    i = row.find(pixel)
    while i >= 0 and i % 4:
        i = row.find(pixel, i + 1)
    return i // 4 if i >= 0 else None


def _last(row, pixel):
    i = row.rfind(pixel)
    while i >= 0 and i % 4:
        i = row.rfind(pixel, 0, i + len(pixel) - 1)
    return i // 4


class Screen:
    """An Xvfb of its own, on the first free display (it names it itself)."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tobrel-screen-")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
             "-fbdir", self.dir, "-nolisten", "tcp", "-noreset", "-nocursor"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.xvfb.kill()
            raise RuntimeError("Xvfb named no display")
        self.display = ":" + number
        self.fb = Framebuffer(os.path.join(self.dir, "Xvfb_screen0"))

    def __enter__(self):
        return self

    def grab(self, rect):
        return self.fb.region(rect)

    def watcher(self, cpu=None):
        return Watcher(self, cpu)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                              text=True, env=dict(os.environ, DISPLAY=self.display),
                              timeout=30).stdout

    def focus_at(self, x, y, title):
        """Gives the keyboard to the window of that title (no window manager
        does it here) and clicks at x, y."""
        found = self.xdotool("search", "--onlyvisible", "--name", title).split()
        if not found:
            raise AssertionError("no window named %r on the screen" % title)
        self.xdotool("windowfocus", "--sync", found[-1])
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", 1)
        # Out of the way: a pointer over the page shows where it hovers.
        self.xdotool("mousemove", "--sync", WIDTH - 1, HEIGHT - 1)

    def settle(self, rect, quiet=0.5, timeout=20.0):
        """Waits until the rectangle has not changed for `quiet` seconds; its pixels."""
        deadline = time.monotonic() + timeout
        last, since = self.grab(rect), time.monotonic()
        changes = []
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise AssertionError("the screen did not settle: it changed at %s" % changes[-20:])
            time.sleep(0.01)
            now = self.grab(rect)
            if now != last:
                changes.append(_changed(last, now, rect[2]))
                last, since = now, time.monotonic()
        return last

    def __exit__(self, *exc):
        self.fb.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        for name in os.listdir(self.dir):
            os.remove(os.path.join(self.dir, name))
        os.rmdir(self.dir)
        return False


class Watcher:
    """The watching process: one request at a time, as JSON lines."""

    def __init__(self, screen, cpu):
        args = [sys.executable, os.path.abspath(__file__), screen.display, screen.fb._file.name]
        if cpu is not None:
            args = ["taskset", "-c", str(cpu)] + args
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)

    def ask(self, **request):
        self.send(**request)
        return self.answer()

    def send(self, **request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()

    def answer(self):
        """The next line the watcher gives (a load's first is that it watches)."""
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the screen watcher ended")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError(answer["error"])
        return answer

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()


# ---- the watching process

class _X:
    """Keys and clicks through XTest (libX11, libXtst by ctypes)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        for name in ("XTestFakeKeyEvent", "XTestFakeButtonEvent"):
            getattr(self.xtst, name).argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XFlush(self.dpy)

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        # Out of the way again: a pointer over the page shows where it hovers.
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, WIDTH - 1, HEIGHT - 1, 0)
        self.x11.XFlush(self.dpy)


def _changed(old, new, width):
    """The box of the pixels that differ (in the rectangle's own pixels)."""
    diff = [i // 4 for i in range(0, len(old), 4) if old[i:i + 4] != new[i:i + 4]]
    xs, ys = [i % width for i in diff], [i // width for i in diff]
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if diff else None


def alike(a, b):
    """The same pixels, but for a few levels of a colour here and there and
    a few pixels more: WebKit blends the tiles of a page, smooths their text
    and joins the corners of bevelled borders a little otherwise from one
    load to another. A part missing (the icon is 256 pixels) is more."""
    if a == b:
        return True
    if len(a) != len(b):
        return False
    one, other = (PIL.Image.frombytes("L", (len(x), 1), x) for x in (a, b))
    difference = PIL.ImageChops.difference(one, other)
    return difference.point(lambda v: 255 if v > 4 else 0).histogram()[255] <= len(a) // 2000


def _uniform(data):
    return data == data[:4] * (len(data) // 4)


def _load(fb, x, r):
    """One load, watched from before its navigation: the viewport's first
    change (first pixels), then the window's states until it is the one
    given (complete), then, at once, the click (if any) and the key a user
    would give it, and the time the result's rectangle changes on the
    screen (interactive). Times are wall-clock seconds."""
    viewport, window = r["viewport"], r["window"]
    with open(r["complete"], "rb") as f:
        complete = f.read()
    started = fb.region(viewport)  # before the navigation
    deadline = time.time() + r["timeout"]
    print(json.dumps({"ready": True}), flush=True)
    first = None
    while first is None:
        if fb.region(viewport) != started:
            first = time.time()
        elif time.time() > deadline:
            return {"first": None}
        else:
            time.sleep(POLL)
    states, last, done = [], None, None
    while done is None:
        now = fb.region(window)
        t = time.time()
        if now != last:
            last = now
            if alike(now, complete):
                done = t
                break
            if not _uniform(now):
                states.append(t)
        if t > deadline:
            return {"first": first, "complete": None, "partial": len(states)}
        time.sleep(POLL)
    answer = {"first": first, "complete": done, "partial": len(states),
              "partial_times": states}
    if r.get("key") is None:
        return answer
    result = r["result"]
    shown = fb.region(result)
    if r.get("click"):
        # As a user does: click, see the field take the focus, type.
        field = r["field"]
        before = fb.region(field)
        x.click(*r["click"])
        answer["click"] = time.time()
        while fb.region(field) == before and time.time() < deadline:
            time.sleep(POLL)
        answer["focused"] = time.time()
    typed = fb.region(r["field"])
    x.key(r["key"])
    answer["key"] = time.time()
    while True:
        t = time.time()
        if fb.region(result) != shown:
            answer["result"] = t
            return answer
        if t > deadline:
            answer["result"] = None
            answer["field_changed"] = fb.region(r["field"]) != typed
            return answer
        time.sleep(POLL)


def _click(fb, x, r):
    """A click, and the field seen taking the focus."""
    before = fb.region(r["field"])
    x.click(*r["click"])
    deadline = time.time() + r["timeout"]
    while fb.region(r["field"]) == before:
        if time.time() > deadline:
            raise AssertionError("the clicked field showed no focus")
        time.sleep(POLL)
    return {}


def _keys(fb, x, r):
    """Keys one by one, each once the screen has settled after the one
    before: key to the first look at the framebuffer showing the result
    changed, and whether the field showed the typed character by then."""
    result, field = r["result"], r["field"]
    times, together = [], 0
    for key in r["keys"]:
        shown, typed = fb.region(result), fb.region(field)
        x.key(key)
        sent = time.time()
        deadline = sent + r["timeout"]
        while True:
            t = time.time()
            if fb.region(result) != shown:
                break
            if t > deadline:
                raise AssertionError("no result on the screen after key %r" % key)
            time.sleep(POLL)
        times.append(t - sent)
        together += fb.region(field) != typed
        quiet, since = fb.region(result) + fb.region(field), time.time()
        while time.time() - since < r["quiet"]:
            time.sleep(0.002)
            now = fb.region(result) + fb.region(field)
            if now != quiet:
                quiet, since = now, time.time()
    return {"times": times, "together": together}


def _serve(display, fb_path):
    fb, x = Framebuffer(fb_path), _X(display)
    for line in sys.stdin:
        request = json.loads(line)
        try:
            answer = {"load": _load, "click": _click, "keys": _keys}[request["op"]](fb, x, request)
        except Exception as e:  # the answer tells the benchmark
            answer = {"error": "%s: %s" % (type(e).__name__, e)}
        print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    _serve(sys.argv[1], sys.argv[2])
