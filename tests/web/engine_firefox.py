"""Firefox ESR over WebDriver BiDi, which it speaks itself (Debian has no
geckodriver): puppeteer-core in a small node process (firefox_bridge.cjs)
launches /usr/bin/firefox-esr and takes one request a line.

TOBREL_NPM_DIR names the folder where `npm ci` installed this folder's
package-lock.json (the browser build's CMake does that)."""
import json
import os
import subprocess
from pathlib import Path

from engines import VIEWPORT, Unsupported
import confined

HERE = Path(__file__).resolve().parent


class Firefox:
    name = "firefox"

    def __init__(self, javascript=True, minimum_font=None, headless=True, viewport=VIEWPORT,
                 args=(), env=None, cpus=None):
        npm_dir = os.environ.get("TOBREL_NPM_DIR")
        if not npm_dir or not (Path(npm_dir) / "node_modules" / "puppeteer-core").is_dir():
            raise RuntimeError("TOBREL_NPM_DIR must name the folder of `npm ci` with puppeteer-core")
        settings = {"executable": "/usr/bin/firefox-esr", "viewport": viewport,
                    "javascript": javascript, "headless": headless, "args": list(args),
                    "port": confined.driver_port(), "prefs": {}}
        if minimum_font is not None:
            settings["prefs"]["font.minimum-size.x-western"] = minimum_font
        command = ["node", str(HERE / "firefox_bridge.cjs"), npm_dir, json.dumps(settings)]
        if cpus:
            command = ["taskset", "-c", cpus] + command
        self.bridge = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       text=True, env=env)

    def _call(self, op, **fields):
        self.bridge.stdin.write(json.dumps(dict(fields, op=op)) + "\n")
        self.bridge.stdin.flush()
        line = self.bridge.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox bridge ended (exit status %s)" % self.bridge.poll())
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError("Firefox: " + answer["error"])
        return answer["value"]

    def get(self, url):
        self._call("get", url=url)

    def back(self):
        self._call("back")

    def navigate(self, url):
        """Starts the navigation, without waiting for the page."""
        self._call("navigate", url=url)

    def pid(self):
        """Firefox's own process, the parent of its others."""
        return self._call("pid")

    def title(self):
        return self._call("title")

    def js(self, body, *args):
        return self._call("evaluate", expression="(function () {%s}).apply(null, %s)"
                          % (body, json.dumps(list(args))))

    def frame_js(self, body):
        return self._call("frameEvaluate", expression="(function () {%s})()" % body)

    def js_await(self, body, *args):
        # The bridge waits for a promise the expression gives.
        return self._call("evaluate", expression=(
            "Promise.resolve().then(() => (function () {%s}).apply(null, %s))"
            ".catch((e) => ({ error: String(e) }))") % (body, json.dumps(list(args))))

    def press(self, keys):
        self._call("press", keys=list(keys))

    def chord(self, modifier, key):
        self._call("chord", modifier=modifier, key=key)

    def click(self, x, y, button="left"):
        self._call("click", x=x, y=y, button=button)

    def move(self, x, y):
        self._call("move", x=x, y=y)

    def screenshot(self, path, selector=None):
        self._call("screenshot", path=str(path), selector=selector)

    def resize(self, width, height, touch=False, pixel_ratio=1):
        if touch:
            raise Unsupported("Firefox's WebDriver BiDi has no touch screen to emulate")
        self._call("viewport", width=width, height=height, ratio=pixel_ratio)

    def tap(self, x, y):
        self._call("touch", points=[[x, y]], hold=0)

    def touch_drag(self, points):
        self._call("touch", points=[list(p) for p in points], hold=0)

    def long_press(self, x, y, seconds):
        self._call("touch", points=[[x, y]], hold=seconds)

    def emulate_media(self, features):
        raise Unsupported("the Firefox bridge emulates no media features")

    def visible_height(self, height):
        raise Unsupported("Firefox's WebDriver BiDi cannot shrink the visual viewport alone")

    def accessible(self, query, selector):
        """The elements Firefox's accessibility finds for puppeteer's ARIA
        query ('Name[role="textbox"]'): [{"matches": whether it is the
        element `selector` names, "text": its text}]."""
        return self._call("accessible", query=query, selector=selector)

    def requests(self):
        return self._call("requests")

    def quit(self):
        try:
            if self.bridge.poll() is None:
                self._call("quit")
        finally:
            self.bridge.stdin.close()
            try:
                self.bridge.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.bridge.kill()
                self.bridge.wait()
            self.bridge.stdout.close()
