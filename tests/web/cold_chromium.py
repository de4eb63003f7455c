"""Cold loads in headless Chromium, watched frame by frame.

Every load starts a fresh Chromium with a fresh profile (no code cache, no
memory cache), talks to it over the DevTools protocol on a pipe
(--remote-debugging-pipe: no port, nothing else needed), and records the
screencast: every frame the compositor presents, as PNG, with the time it
was presented. The page's own clock (performance.timeOrigin) and the
frames' clock are both the system's wall clock, so a frame's time after the
start of the navigation is frame time - timeOrigin.

    with ColdLoad(url, cpus="0,1") as load:
        load.wait_for(js_condition)
        frames = load.settle()  # [(ms after navigation start, PNG in base64)]
        now = load.current_frame()  # what the page shows at last
"""
import base64
import io
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import PIL.Image

from chromium_sandbox import sandbox_arguments

# tools/lib/confined.py: the displays and ports a run may take.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "lib"))

VIEWPORT = (640, 480)  # CSS pixels, one device pixel each

# Tobrel's main window, and when it has started: the window shown, with the
# focus in its first field and the start-up's result in place, and the
# program running it (the window drawn into the page, data-tobrel-first,
# taken over): the program waits for the user.
MAIN = '.tobrel-frame[data-dialog-id="102"]'
STARTED = """(() => {
  const w = document.querySelector('%s');
  const r = document.querySelector('%s [data-control-id="1002"]');
  return w !== null && getComputedStyle(w).visibility === 'visible' && r !== null &&
    r.value === '1.00' && document.activeElement.dataset.controlId === '1000' &&
    document.querySelector('[data-tobrel-first]') === null;
})()""" % (MAIN, MAIN)


def image(png):
    """A frame's PNG as an RGB image (python3-pil)."""
    return PIL.Image.open(io.BytesIO(base64.b64decode(png))).convert("RGB")


def region(img, rect):
    """The RGB bytes of rect (x, y, w, h) in CSS pixels of the viewport."""
    x, y, w, h = (int(round(v)) for v in rect)
    return img.crop((x, y, x + w, y + h)).tobytes()


class ColdLoad:
    """One fresh headless Chromium, one page, its screencast."""

    def __init__(self, url, cpus=None, viewport=VIEWPORT, flags=(), trace=(), headless=True,
                 env=None):
        self.url = url
        self._trace = list(trace)  # trace categories recorded from the navigation on
        self.viewport = viewport
        self.frames = []  # (ms after navigation start, png bytes)
        self._frame_times = []
        self._profile = tempfile.mkdtemp(prefix="tobrel-cold-")
        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        args = [chromium, "--remote-debugging-pipe", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu", "--disable-quic",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--mute-audio",
                "--user-data-dir=" + self._profile,
                "--window-size=%d,%d" % viewport, *flags, "about:blank"]
        if headless:
            args.insert(1, "--headless")
        args[1:1] = sandbox_arguments()
        if cpus:
            args = ["taskset", "-c", cpus] + args
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def child_fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self._process = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=child_fds, env=env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next_id = 0
        self._replies = {}
        self._lock = threading.Lock()
        self._events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None

    # ---- the protocol

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_child, 1 << 20)
            if not chunk:
                self._events.put(None)
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                m = json.loads(message)
                if "id" in m:
                    with self._lock:
                        slot = self._replies.get(m["id"])
                    if slot is not None:
                        slot.put(m)
                elif m.get("method") == "Page.screencastFrame":
                    p = m["params"]
                    self._frame_times.append((p["metadata"]["timestamp"], p["data"]))
                    self.send("Page.screencastFrameAck", {"sessionId": p["sessionId"]},
                              wait=False)
                else:
                    self._events.put(m)

    def send(self, method, params=None, wait=True, timeout=30.0):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
            slot = queue.Queue() if wait else None
            if slot is not None:
                self._replies[ident] = slot
        message = {"id": ident, "method": method, "params": params or {}}
        if self.session and not method.startswith(("Target.", "Browser.")):
            message["sessionId"] = self.session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        if not wait:
            return None
        try:
            reply = slot.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("Chromium did not answer " + method) from None
        if "error" in reply:
            raise AssertionError("%s: %s" % (method, reply["error"]))
        return reply.get("result", {})

    def js(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise AssertionError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=20.0):
        deadline = time.monotonic() + timeout
        while True:
            value = self.js(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.02)

    # ---- a load

    def __enter__(self):
        targets = self.send("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.send("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True})["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        width, height = self.viewport
        self.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                         "deviceScaleFactor": 1, "mobile": False})
        self.send("Page.startScreencast", {"format": "png", "everyNthFrame": 1})
        # The screencast's first frame is the blank page; navigating only
        # after it has come keeps it from standing for the page.
        deadline = time.monotonic() + 20
        while not self._frame_times and time.monotonic() < deadline:
            time.sleep(0.01)
        self._blank = len(self._frame_times)
        if self._trace:
            self.send("Tracing.start", {"traceConfig": {"includedCategories": self._trace},
                                        "transferMode": "ReportEvents"})
        self.send("Page.navigate", {"url": self.url})
        return self

    def end_trace(self, timeout=30.0):
        """Stops the trace asked for with trace=...; its events."""
        self.send("Tracing.end")
        events = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                m = self._events.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError("the trace did not end") from None
            if m is None:
                raise AssertionError("Chromium ended before the trace did")
            if m.get("method") == "Tracing.dataCollected":
                events += m["params"]["value"]
            elif m.get("method") == "Tracing.tracingComplete":
                return events

    def settle(self, quiet_ms=400, timeout=10.0):
        """Waits until no frame has come for quiet_ms, then takes the frames."""
        deadline = time.monotonic() + timeout
        count, since = len(self._frame_times), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.02)
            if len(self._frame_times) != count:
                count, since = len(self._frame_times), time.monotonic()
            elif time.monotonic() - since > quiet_ms / 1000:
                break
        origin = self.js("performance.timeOrigin")
        # Frames from before the navigation are the blank page's, some at the
        # window's size before the viewport was set: none can show the page.
        self.frames = [(t * 1000 - origin, data) for t, data in self._frame_times[self._blank:]
                       if t * 1000 >= origin]
        return self.frames

    def current_frame(self, timeout=10.0):
        """The page as it stands now, as PNG: the screencast sends a frame
        only when one is drawn and may drop one while the one before is not
        yet acknowledged, so its last frame need not be what the page shows
        at last. Started again, it sends what is on the screen."""
        self.send("Page.stopScreencast")
        count = len(self._frame_times)
        self.send("Page.startScreencast", {"format": "png", "everyNthFrame": 1})
        deadline = time.monotonic() + timeout
        while len(self._frame_times) == count:
            if time.monotonic() > deadline:
                raise AssertionError("the screencast sent no frame once started again")
            time.sleep(0.01)
        return self._frame_times[-1][1]

    def key(self, key, text=None, code=None, vk=0):
        """A real key press: key down (with its character), key up."""
        down = {"type": "keyDown", "key": key, "code": code or key,
                "windowsVirtualKeyCode": vk}
        if text is not None:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code or key,
                                             "windowsVirtualKeyCode": vk})

    def frames_since(self, index):
        origin = self.js("performance.timeOrigin")
        return [(t * 1000 - origin, data) for t, data in self._frame_times[index:]]

    def frame_count(self):
        return len(self._frame_times)

    def __exit__(self, *exc):
        try:
            self.send("Browser.close", wait=False)
            self._process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self._process.kill()
            self._process.wait()
        finally:
            os.close(self._to_child)
            self._reader.join(timeout=5)
            os.close(self._from_child)
            shutil.rmtree(self._profile, ignore_errors=True)
        return False
