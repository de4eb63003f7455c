"""WebKitGTK: its MiniBrowser through WebKitWebDriver (Debian:
webkit2gtk-driver), on an X display of its own (Xvfb)."""
import glob
import os
import subprocess
import time

from selenium import webdriver
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver
from selenium.webdriver.webkitgtk.service import Service

from engine_selenium import SeleniumEngine
from engines import VIEWPORT, Unsupported
import confined


def _mini_browser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not found:
        raise RuntimeError("no MiniBrowser (Debian: webkit2gtk-driver)")
    return found[-1]


class WebKit(SeleniumEngine):
    name = "webkit"

    def __init__(self, javascript=True, minimum_font=None):
        if minimum_font is not None:
            raise Unsupported("the MiniBrowser offers no minimum font size among its settings")
        self.xvfb, display = _start_xvfb()
        self.service = None
        try:
            env = dict(os.environ, DISPLAY=display)
            env.pop("WAYLAND_DISPLAY", None)
            options = webdriver.WebKitGTKOptions()
            options.binary_location = _mini_browser()
            options.add_argument("--automation")
            if not javascript:
                options.add_argument("--enable-javascript=false")
            self.service = Service("/usr/bin/WebKitWebDriver", port=confined.driver_port(),
                                   env=env)
            self.service.start()
            self.driver = RemoteWebDriver(command_executor=self.service.service_url,
                                          options=options)
            self._size_viewport()
        except BaseException:
            self.quit()
            raise

    def _size_viewport(self, width=VIEWPORT[0], height=VIEWPORT[1]):
        """The window's size such that the page gets that viewport: the
        window's own parts added, measured again until it holds (the window
        may refuse a size: it is no narrower than its toolbar)."""
        self._set_window(width, height)
        for _ in range(3):
            inner, outer = self._viewport()
            if inner == [width, height]:
                return
            self._set_window(outer[0] + width - inner[0], outer[1] + height - inner[1])

    def _viewport(self):
        """The page's viewport and the window it knows of."""
        sizes = self.driver.execute_script(
            "return [innerWidth, innerHeight, outerWidth, outerHeight]")
        return sizes[:2], sizes[2:]

    def _set_window(self, width, height):
        """Resizes the window and waits until the page has the viewport that
        came of it. The driver answers once the window has its size (the
        page's outerWidth, read from the window, has it at once), but the
        page's viewport follows only once the browser has laid the window
        out again: read before, innerWidth is the last size's, and a window
        sized from it is wrong."""
        before, known = self._viewport()
        rect = self.driver.set_window_rect(width=width, height=height)
        window = [rect["width"], rect["height"]]
        if window == known:
            return
        deadline = time.monotonic() + 10
        while True:
            inner, outer = self._viewport()
            if outer == window and inner != before:
                return
            if time.monotonic() > deadline:
                raise RuntimeError("the page's viewport is still %r in a window of %r (was %r in %r)"
                                   % (inner, outer, before, known))
            time.sleep(0.02)

    def resize(self, width, height, touch=False, pixel_ratio=1):
        # Zoomed, the page has as many CSS pixels as a window of that size.
        if touch:
            raise Unsupported("WebKitWebDriver has no touch screen to emulate")
        self._size_viewport(width, height)
        inner = self.driver.execute_script("return [innerWidth, innerHeight]")
        if inner != [width, height]:
            self._size_viewport()
            raise Unsupported("the MiniBrowser's window gives no viewport of %d x %d (at least %r)"
                              % (width, height, inner))

    def tap(self, *args):
        raise Unsupported("WebKitWebDriver sends no touch input")

    touch_drag = long_press = tap

    def emulate_media(self, features):
        raise Unsupported("WebKitWebDriver emulates no media features")

    def visible_height(self, height):
        raise Unsupported("WebKitWebDriver cannot shrink the visual viewport alone")

    def requests(self):
        return None  # WebKitWebDriver has no log of the network

    def quit(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            if self.service is not None:
                self.service.stop()
            self.xvfb.terminate()
            self.xvfb.wait()


def _start_xvfb():
    """An X server on a free display (tools/lib/confined.py)."""
    return confined.start_xvfb(["-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               stderr=subprocess.DEVNULL)
