"""Drives Tobrel.html in any of the engines (engines.py).

Keys and clicks are the engine's real (trusted) key and mouse events; the
page is read through the DOM as the page contract names it:
data-dialog-id, data-control-id, roles. Elements are named by CSS
selectors, and where several match, by their index.
"""
import time

from engines import Key

MAIN, ABOUT = 102, 100
IDOK, IDCANCEL = 1, 2
ATTENUATION, INPUT_SWR, RESULT, ABOUT_BUTTON = 1000, 1001, 1002, 1004
NOTICE, ADDRESS, COPY = 1005, 1006, 1007
ALERT = ("Internal Equation error, possibly due to incorrect data. "
         "Check your data and change if necessry.")
ADDRESS_TEXT = "http://www.example.com/tobrel/"


def client(dialog_id):
    return '.tobrel-client[data-dialog-id="%d"]' % dialog_id


def frame(dialog_id):
    return '.tobrel-frame[data-dialog-id="%d"]' % dialog_id


def control(dialog_id, control_id):
    return '%s [data-control-id="%d"]' % (client(dialog_id), control_id)


def status(dialog_id):
    """The dialog's status region, which a reader voices when it changes."""
    return frame(dialog_id) + " > .tobrel-status"


MENU = '[role="menu"]'
FIRST_FRAME = "[data-tobrel-first]"
MENU_ITEM = '[role="menu"] [role="menuitem"]'
ALERT_BOX = '[role="alertdialog"]'
ENDED = "#tobrel-ended"

_ELEMENT = "const e = document.querySelectorAll(arguments[0])[arguments[1]];"


class Page:
    def __init__(self, engine, url):
        self.engine = engine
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

    def open(self, url=None):
        self.engine.get(url or self.url)
        self.wait_started()

    def wait_started(self, what="the main window with the focus in its first field"):
        # The window drawn into the page shows before the program runs; the
        # program has it once the first frame's marks are gone.
        self.wait(lambda: self.exists(client(MAIN)) and self.focused_id() == ATTENUATION and
                  not self.exists(FIRST_FRAME), what)

    # ---- reading the DOM

    def js(self, body, *args):
        return self.engine.js(body, *args)

    def exists(self, selector):
        return self.js("return document.querySelector(arguments[0]) !== null", selector)

    def count(self, selector):
        return self.js("return document.querySelectorAll(arguments[0]).length", selector)

    def text(self, selector, index=0):
        """The text as drawn (innerText), or None where nothing matches."""
        return self.js(_ELEMENT + "return e ? e.innerText : null;", selector, index)

    def texts(self, selector):
        return self.js("return Array.from(document.querySelectorAll(arguments[0]),"
                       " (e) => e.innerText)", selector)

    def attribute(self, selector, name):
        return self.js("const e = document.querySelector(arguments[0]);"
                       "return e ? e.getAttribute(arguments[1]) : null;", selector, name)

    def prop(self, selector, name):
        return self.js("return document.querySelector(arguments[0])[arguments[1]]",
                       selector, name)

    def rect(self, selector, index=0):
        """The element's box in the viewport: left, top, width, height."""
        return self.js(_ELEMENT + "const r = e.getBoundingClientRect();"
                       "return { left: r.left, top: r.top, width: r.width, height: r.height };",
                       selector, index)

    def offset_box(self, selector):
        return self.js("const e = document.querySelector(arguments[0]);"
                       "return [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight];",
                       selector)

    def value(self, control_id, dialog_id=MAIN):
        return self.prop(control(dialog_id, control_id), "value")

    def focused_id(self):
        return self.js("const e = document.activeElement;"
                       "return e && e.dataset && e.dataset.controlId ?"
                       " Number(e.dataset.controlId) : null;")

    def focused_dialog(self):
        return self.js("const e = document.activeElement && document.activeElement.closest("
                       "'.tobrel-client'); return e ? Number(e.dataset.dialogId) : null;")

    def selection(self):
        return self.js("const e = document.activeElement;"
                       "return e.value.substring(e.selectionStart, e.selectionEnd);")

    def dialog(self, dialog_id):
        return self.exists(client(dialog_id))

    def alert(self):
        return self.exists(ALERT_BOX)

    def menu(self):
        return self.exists(MENU)

    def ended_line(self):
        return self.text(ENDED)

    def inert(self, dialog_id):
        return self.prop(frame(dialog_id), "inert")

    # ---- what assistive technology is told, as the engine computes it

    def accessible(self, selector, role, name):
        """Whether the engine's own accessibility gives the element `role`
        and `name`: Chromium and WebKit through WebDriver's computed role and
        label, Firefox by finding the element with its ARIA query (role
        "none", which no query finds, as no picture found)."""
        if hasattr(self.engine, "computed"):
            return self.engine.computed(selector) == (role, name)
        if role == "none":
            return not any(f["matches"] for f in self.engine.accessible('[role="img"]', selector))
        query = '%s[role="%s"]' % (name, role)
        return any(f["matches"] for f in self.engine.accessible(query, selector))

    # ---- input: real events

    def keys(self, *keys):
        self.engine.press(keys)

    def chord(self, modifier, key):
        self.engine.chord(modifier, key)

    def alt(self, key):
        self.chord(Key.ALT, key)

    def ctrl(self, key):
        self.chord(Key.CONTROL, key)

    def point(self, selector, index=0, dx=0, dy=0):
        """The element's centre, moved by dx, dy."""
        r = self.rect(selector, index)
        return r["left"] + r["width"] / 2 + dx, r["top"] + r["height"] / 2 + dy

    def click(self, selector, index=0, dx=0, dy=0):
        self.engine.click(*self.point(selector, index, dx, dy))

    def right_click(self, selector, index=0, dx=0, dy=0):
        self.engine.click(*self.point(selector, index, dx, dy), button="right")
