"""Headless Chromium through chromedriver (Debian: chromium, chromium-driver)."""
import json
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from engine_selenium import SeleniumEngine
from engines import VIEWPORT
import confined
from chromium_sandbox import sandbox_arguments


class Chromium(SeleniumEngine):
    name = "chromium"

    def __init__(self, javascript=True, minimum_font=None):
        self.profile = tempfile.mkdtemp(prefix="tobrel-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + self.profile,
                "--window-size=%d,%d" % VIEWPORT]
        if not javascript:
            args.append("--blink-settings=scriptEnabled=false")
        for arg in args:
            options.add_argument(arg)
        for arg in sandbox_arguments():
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        if minimum_font is not None:
            options.add_experimental_option("prefs", {
                "webkit": {"webprefs": {"minimum_font_size": minimum_font}}})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver",
                          port=confined.driver_port())
        self.driver = webdriver.Chrome(service=service, options=options)

    def resize(self, width, height, touch=False, pixel_ratio=1):
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": touch, "maxTouchPoints": 5 if touch else 1})
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": pixel_ratio, "mobile": touch})

    def emulate_media(self, features):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": k, "value": v} for k, v in features.items()]})

    def visible_height(self, height):
        inner = self.driver.execute_script("return innerHeight")
        self.driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {
            "pageScaleFactor": 1 if height is None else inner / height})

    def _touch(self, kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self._touch("touchStart", x, y)
        self._touch("touchEnd")

    def touch_drag(self, points):
        self._touch("touchStart", *points[0])
        for x, y in points[1:]:
            self._touch("touchMove", x, y)
        self._touch("touchEnd")

    def long_press(self, x, y, seconds):
        self._touch("touchStart", x, y)
        time.sleep(seconds)
        self._touch("touchEnd")

    def requests(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
