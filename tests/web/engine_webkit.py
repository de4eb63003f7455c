"""WebKitGTK: its MiniBrowser through WebKitWebDriver (Debian:
webkit2gtk-driver), on an X display of its own (Xvfb)."""
import glob
import os
import subprocess

from selenium import webdriver
from selenium.webdriver.remote.webdriver import WebDriver as RemoteWebDriver
from selenium.webdriver.webkitgtk.service import Service

from engine_selenium import SeleniumEngine
from engines import VIEWPORT


def _mini_browser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not found:
        raise RuntimeError("no MiniBrowser (Debian: webkit2gtk-driver)")
    return found[-1]


class WebKit(SeleniumEngine):
    name = "webkit"

    def __init__(self, javascript=True):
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
            self.service = Service("/usr/bin/WebKitWebDriver", env=env)
            self.service.start()
            self.driver = RemoteWebDriver(command_executor=self.service.service_url,
                                          options=options)
            self._size_viewport()
        except BaseException:
            self.quit()
            raise

    def _size_viewport(self):
        """The window's size such that the page gets the common viewport."""
        width, height = VIEWPORT
        self.driver.set_window_size(width, height)
        inner = self.driver.execute_script("return [innerWidth, innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])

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
    """An X server on the first free display, which it names itself."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb named no display")
    return xvfb, ":" + number
