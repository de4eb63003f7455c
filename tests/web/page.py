"""Drives Tobrel.html in headless Chromium through chromedriver.

Keys and clicks go through WebDriver's input actions, which Chromium turns
into real (trusted) key and mouse events; the page is read through the DOM
as the page contract names it: data-dialog-id, data-control-id, roles.
"""
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

MAIN, ABOUT = 102, 100
IDOK, IDCANCEL = 1, 2
ATTENUATION, INPUT_SWR, RESULT, ABOUT_BUTTON = 1000, 1001, 1002, 1004
NOTICE, ADDRESS, COPY = 1005, 1006, 1007
ALERT = ("Internal Equation error, possibly due to incorrect data. "
         "Check your data and change if necessry.")


def start_chromium(extra_args=()):
    """A fresh headless Chromium with its own profile; returns (driver, profile)."""
    profile = tempfile.mkdtemp(prefix="tobrel-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + profile, "--window-size=900,700",
                *extra_args):
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses root otherwise
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    return driver, profile


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    # ---- waiting: every check of something the program does after an event
    # polls until it holds; a condition that never holds fails the test.

    def wait(self, condition, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.02)

    def open(self):
        self.driver.get(self.url)
        self.wait(lambda: self.dialog(MAIN) is not None and self.focused_id() == ATTENUATION,
                  "the main window with the focus in its first field")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def dialog(self, dialog_id):
        found = self.driver.find_elements(
            By.CSS_SELECTOR, '.tobrel-client[data-dialog-id="%d"]' % dialog_id)
        return found[0] if found else None

    def frame(self, dialog_id):
        return self.js('return document.querySelector(\'.tobrel-frame[data-dialog-id="%d"]\')'
                       % dialog_id)

    def control(self, dialog_id, control_id):
        return self.dialog(dialog_id).find_element(
            By.CSS_SELECTOR, '[data-control-id="%d"]' % control_id)

    def value(self, control_id, dialog_id=MAIN):
        return self.control(dialog_id, control_id).get_property("value")

    def focused_id(self):
        return self.js("const e = document.activeElement;"
                       "return e && e.dataset.controlId ? Number(e.dataset.controlId) : null;")

    def focused_dialog(self):
        return self.js("const e = document.activeElement && document.activeElement.closest("
                       "'.tobrel-client'); return e ? Number(e.dataset.dialogId) : null;")

    def selection(self):
        return self.js("const e = document.activeElement;"
                       "return e.value.substring(e.selectionStart, e.selectionEnd);")

    def alert(self):
        found = self.driver.find_elements(By.CSS_SELECTOR, '[role="alertdialog"]')
        return found[0] if found else None

    def menu(self):
        found = self.driver.find_elements(By.CSS_SELECTOR, '[role="menu"]')
        return found[0] if found else None

    def ended_line(self):
        found = self.driver.find_elements(By.ID, "tobrel-ended")
        return found[0] if found else None

    def inert(self, dialog_id):
        return self.js("return document.querySelector('.tobrel-frame[data-dialog-id=\"%d\"]')"
                       ".inert" % dialog_id)

    # ---- input: real events

    def actions(self):
        return ActionChains(self.driver)

    def keys(self, *keys):
        chain = self.actions()
        for k in keys:
            chain.send_keys(k)
        chain.perform()

    def chord(self, modifier, key):
        self.actions().key_down(modifier).send_keys(key).key_up(modifier).perform()

    def alt(self, key):
        self.chord(Keys.ALT, key)

    def click(self, element):
        self.actions().move_to_element(element).click().perform()

    def right_click(self, element, x=None, y=None):
        chain = self.actions()
        if x is None:
            chain.move_to_element(element)
        else:
            chain.move_to_element_with_offset(element, x, y)
        chain.context_click().perform()

    def network_requests(self):
        """URLs the page asked for since the last call, from Chromium's log."""
        import json
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls


