"""End-to-end tests of the browser build: Tobrel.html in a real browser
engine (Chromium, Firefox or WebKit), driven with real key and mouse events.
The same cases run in every engine (engines.py).

    e2e_test.py ENGINE PATH/TO/Tobrel.html [unittest options]
"""
import functools
import http.server
import math
import os
import re
import shutil
import sys
import tempfile
import threading
import unittest
from pathlib import Path

import engines
import confined  # noqa: I100 (on the path once engines is imported)
import page as p
import screenshots
from engines import Key

ENGINE = None
PAGE_FILE = None


def expected_result(attenuation, swr):
    """The result text, with the program's arithmetic (C's pow, "%.2f")."""
    if not (1.0 <= swr <= 10.0 and -13.0 <= attenuation <= 0.0):
        return "Wrong data!"
    k = math.pow(10.0, attenuation * 0.1)
    rho = (swr - 1.0) / (swr + 1.0)
    return "%.2f" % ((k + rho) / (k - rho))


def mul_div(a, b, c):
    return (a * b + c // 2) // c  # positive operands: rounded half up


class PageServer:
    """Serves a folder over http on 127.0.0.1 and keeps the paths asked for.
    Another folder may take its place while it runs (folder)."""

    def __init__(self, folder, extra=None):
        self.paths = []
        self.folder = folder
        extra = extra or {}
        server_self = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(server_self.folder), **kwargs)

            def do_GET(self):
                server_self.paths.append(self.path)
                if self.path in extra:
                    body = extra[self.path].encode("utf-8")
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = confined.http_server(Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.server.server_port, path)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# A second page for the same server, with an icon of its own (1 x 1 pixel).
NEXT_PAGE = ('<!DOCTYPE html><title>Next</title><link rel="icon" type="image/png" href="data:image/png;'
             'base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==">'
             '<p>next page')


def page_copy(test, head_script):
    """A copy of the page with a script of the test's at the start of its head."""
    folder = Path(tempfile.mkdtemp(prefix="tobrel-page-"))
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    text = Path(PAGE_FILE).read_text(encoding="utf-8")
    copy = folder / "Tobrel.html"
    copy.write_text(text.replace("<head>", "<head><script>%s</script>" % head_script, 1),
                    encoding="utf-8")
    return copy.as_uri()


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.engine = engines.start(ENGINE)
        cls.page = p.Page(cls.engine, Path(PAGE_FILE).resolve().as_uri())

    @classmethod
    def tearDownClass(cls):
        cls.engine.quit()

    def setUp(self):
        self.page.open()

    def wait_value(self, control_id, text, dialog_id=p.MAIN):
        self.page.wait(lambda: self.page.value(control_id, dialog_id) == text,
                       "field %d to read %r (it reads %r)" % (
                           control_id, text, self.page.value(control_id, dialog_id)))

    def serve(self, extra=None):
        server = PageServer(Path(PAGE_FILE).resolve().parent, extra)
        self.addCleanup(server.close)
        return server


class StartUp(PageTest):
    def test_texts_focus_and_selection(self):
        pg = self.page
        self.assertEqual(self.engine.title(), "Tobrel")
        self.assertEqual(pg.value(p.ATTENUATION), "0")
        self.assertEqual(pg.value(p.INPUT_SWR), "1")
        self.assertEqual(pg.value(p.RESULT), "1.00")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        self.assertEqual(pg.selection(), "0")
        self.assertEqual(pg.text(p.frame(p.MAIN) + " .tobrel-title"), "Tobrel")
        self.assertTrue(pg.js("const i = document.querySelector(arguments[0]);"
                              "return !i.hidden && i.complete && i.naturalWidth > 0",
                              p.frame(p.MAIN) + " .tobrel-caption-icon"), "the small icon in the caption")

    def test_whole_in_its_first_frame(self):
        # At every animation frame from the page's start, a main window that
        # shows (visible and not transparent) has its icon and picture loaded.
        probe = """window.__frames = [];
        (function frame() {
          const w = document.querySelector('%s');
          if (w && getComputedStyle(w).visibility === 'visible' && getComputedStyle(w).opacity !== '0') {
            const loaded = (i) => i !== null && i.complete && i.naturalWidth > 0;
            window.__frames.push([loaded(w.querySelector('.tobrel-caption-icon')),
                                  loaded(w.querySelector('.tobrel-picture'))]);
          }
          if (window.__frames.length < 3) requestAnimationFrame(frame);
        })();""" % p.frame(p.MAIN)
        # Each load in a browser of its own: a second load finds the pictures decoded.
        url = page_copy(self, probe)
        for _ in range(3):
            engine = engines.start(ENGINE)
            try:
                pg = p.Page(engine, url)
                engine.get(url)
                frames = pg.wait(lambda: pg.js(
                    "return window.__frames.length >= 3 ? window.__frames : null"), "three frames")
            finally:
                engine.quit()
            self.assertEqual(frames, [[True, True]] * 3, "icon and picture in each frame shown")

    def test_main_window_centred_and_laid_out_in_dialog_units(self):
        pg = self.page
        left, top, width, height = pg.offset_box(p.frame(p.MAIN))
        vw, vh = pg.js("return [innerWidth, innerHeight]")
        self.assertLessEqual(abs(left - (vw - width) // 2), 1)
        self.assertLessEqual(abs(top - (vh - height) // 2), 1)
        # Liberation Sans at 10 pixels: base units 6 x 13, as in the Qt build.
        self.assertEqual(pg.offset_box(p.client(p.MAIN))[2:],
                         [mul_div(214, 6, 4), mul_div(149, 13, 8)])
        self.assertEqual(pg.offset_box(p.control(p.MAIN, p.ATTENUATION)),
                         [mul_div(77, 6, 4), mul_div(22, 13, 8), mul_div(55, 6, 4),
                          mul_div(14, 13, 8)])

    def test_page_contract_and_accessibility(self):
        pg = self.page
        result = p.control(p.MAIN, p.RESULT)
        self.assertTrue(pg.prop(result, "readOnly"))
        self.assertEqual(pg.attribute(p.status(p.MAIN), "role"), "status")
        self.assertEqual(pg.attribute(p.status(p.MAIN), "aria-live"), "polite")
        self.assertEqual(pg.text(p.status(p.MAIN)), "", "nothing announced at the start")
        for control_id, label, shortcut in ((p.ATTENUATION, "Cable Attenuation (actual value in dB):",
                                             "Alt+A"),
                                            (p.INPUT_SWR, "Checked SWR at input of cable:", "Alt+S"),
                                            (p.RESULT, "Actual antenna SWR:", None)):
            edit = p.control(p.MAIN, control_id)
            labelled = pg.js("return document.getElementById(document.querySelector(arguments[0])"
                             ".getAttribute('aria-labelledby')).textContent", edit)
            self.assertEqual(labelled, label)
            self.assertEqual(pg.attribute(edit, "aria-keyshortcuts"), shortcut)
            for attribute in ("autocomplete", "autocorrect", "autocapitalize", "spellcheck"):
                self.assertIn(pg.attribute(edit, attribute), ("off", "none", "false"), attribute)
        underlined = pg.js("return Array.from(document.querySelectorAll(arguments[0]),"
                           " (u) => u.textContent)", p.client(p.MAIN) + " .tobrel-label u")
        self.assertEqual(underlined, ["A", "S"])
        picture = p.client(p.MAIN) + " img.tobrel-picture"
        self.assertEqual(pg.attribute(picture, "alt"), "", "the logo is decoration")
        self.assertTrue(pg.js("const i = document.querySelector(arguments[0]);"
                              "return i.complete && i.naturalWidth > 0", picture),
                        "the picture is drawn from its bitmap")
        self.assertEqual(pg.count("[data-dialog-id]"), 2)

    def test_no_network_request(self):
        pg = self.page
        self.engine.requests()
        pg.open()
        pg.keys("-", "2")
        self.wait_value(p.RESULT, "1.00")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        pg.keys(Key.ESCAPE)
        # What the page itself loaded, in every engine...
        loaded = pg.js("return performance.getEntriesByType('resource').map((e) => e.name)")
        self.assertEqual([u for u in loaded if not u.startswith(("data:", "blob:"))], [])
        # ...and what the engine loaded for it, where the engine tells.
        fetched = self.engine.requests()
        if fetched is not None:
            self.assertEqual(set(u for u in fetched if not u.startswith(("data:", "blob:")))
                             - {pg.url}, set())

    def test_served_by_a_web_server_asks_for_the_page_alone(self):
        pg = self.page
        server = self.serve({"/next.html": NEXT_PAGE})
        url = server.url(Path(PAGE_FILE).name)
        self.engine.requests()
        pg.open(url)
        pg.keys("-", "2")
        self.wait_value(p.RESULT, "1.00")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        # A page loaded after it from the same server: whatever the engine
        # asked for on the first page's behalf, it has asked for by then.
        self.engine.get(server.url("next.html"))
        self.assertEqual(server.paths[:1], ["/" + Path(PAGE_FILE).name])
        self.assertEqual([path for path in server.paths[1:] if path != "/next.html"], [],
                         "the page asks for nothing but itself (no /favicon.ico either)")
        fetched = self.engine.requests()
        if fetched is not None:
            self.assertEqual([u for u in fetched if not u.startswith(("data:", "blob:"))
                              and not u.endswith("/next.html")], [url])

    def test_the_page_declares_the_programs_icon_inline(self):
        pg = self.page
        icons = pg.js("return Array.from(document.querySelectorAll('link[rel~=\"icon\"]'),"
                      " (l) => l.getAttribute('href'))")
        self.assertEqual(len(icons), 1, icons)
        self.assertTrue(icons[0].startswith("data:image/"), icons[0][:40])
        size = self.engine.js_await("const i = new Image(); i.src = arguments[0];"
                           "return i.decode().then(() => [i.naturalWidth, i.naturalHeight]);",
                           icons[0])
        self.assertEqual(size, [32, 32])


    def test_kept_centred_when_the_page_changes_size(self):
        if ENGINE != "chromium":
            self.skipTest("only Chromium's DevTools protocol resizes the page from the test")
        pg = self.page
        driver = self.engine.driver
        try:
            for width, height in ((700, 500), (1000, 640)):
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
                pg.wait(lambda: pg.js("return [innerWidth, innerHeight]") == [width, height],
                        "the page at %d x %d" % (width, height))

                def centred():
                    left, top, w, h = pg.offset_box(p.frame(p.MAIN))
                    return abs(left - (width - w) // 2) <= 1 and abs(top - (height - h) // 2) <= 1
                pg.wait(centred, "the main window centred in %d x %d" % (width, height))
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


# The viewport as the screen: turned, narrowed and zoomed after the page has
# loaded, the windows stay inside it and every control within reach, drawn at
# the display scale the page picks for it.
class ViewportTest(PageTest):
    """What the viewport's and the finger's tests share. These tests are of
    the classic window, which `#classic` shows on a phone too; the phone
    presentation's are in Phone."""

    CLASSIC = True

    # Every target of a window: its fields, buttons and close box; and the
    # whole window.
    TARGETS = "%s .tobrel-edit, %s .tobrel-button, %s .tobrel-close, %s"
    # A phone held upright; WebKitGTK's MiniBrowser window is no narrower
    # than about 450 pixels.
    @property
    def PHONE(self):
        return (390, 844) if ENGINE != "webkit" else (460, 844)

    def setUp(self):
        self.resize(*engines.VIEWPORT)
        if self.CLASSIC:
            # A page at the same address with a fragment is not loaded again.
            self.engine.get("about:blank")
            self.page.open(self.page.url + "#classic")
        else:
            super().setUp()

    def resize(self, width, height, touch=False, pixel_ratio=1, optional=False):
        """The viewport at that size; False when the engine cannot and it is optional."""
        try:
            self.engine.resize(width, height, touch, pixel_ratio)
        except engines.Unsupported as e:
            if optional:
                self.settle()
                return False
            self.skipTest(str(e))
        pg = self.page
        pg.wait(lambda: pg.js("return [innerWidth, innerHeight]") == [width, height],
                "the page at %d x %d (it is %r)" % (width, height,
                                                   pg.js("return [innerWidth, innerHeight]")))
        self.settle()
        return True

    def settle(self):
        """Once the engine has rendered twice, the resize events it owes are
        handled: they come before the frame's animation callbacks."""
        self.page.engine.js_await("return new Promise((done) => requestAnimationFrame("
                                  "() => requestAnimationFrame(() => done(true))))")

    def scale(self):
        return float(self.page.js("return document.getElementById('tobrel-desktop').dataset.scale || '1'"))

    def targets(self, dialog_id):
        f = p.frame(dialog_id)
        return self.TARGETS % (f, f, f, f)

    def unreachable(self, selector):
        """The elements that lie outside the viewport, or under something else
        at their centre: none once the page has settled."""
        return self.page.js(
            "const out = [];"
            "for (const e of document.querySelectorAll(arguments[0])) {"
            "  const r = e.getBoundingClientRect();"
            "  const x = r.left + r.width / 2, y = r.top + r.height / 2;"
            "  const hit = document.elementFromPoint(x, y);"
            "  if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 ||"
            "      r.bottom > innerHeight + 0.5 || !(hit === e || e.contains(hit)))"
            "    out.push((e.dataset.controlId || e.className) + ' at ' +"
            "             [r.left, r.top, r.right, r.bottom].map(Math.round));"
            "}"
            "return out;", selector)

    def assert_reachable(self, dialog_id, what):
        pg = self.page
        pg.wait(lambda: not self.unreachable(self.targets(dialog_id)),
                "every control of %d within reach %s (not: %s)"
                % (dialog_id, what, self.unreachable(self.targets(dialog_id))))

    def assert_centred(self, dialog_id, what):
        pg = self.page

        def centred():
            r = pg.rect(p.frame(dialog_id))
            vw, vh = pg.js("return [innerWidth, innerHeight]")
            # The program's pixels, each a factor's worth of CSS pixels.
            slack = 1 + self.scale()
            return (abs(r["left"] - (vw - r["width"]) / 2) <= slack and
                    abs(r["top"] - (vh - r["height"]) / 2) <= slack)
        pg.wait(centred, "window %d centred %s (at %r)" % (dialog_id, what,
                                                          pg.rect(p.frame(dialog_id))))


class Viewport(ViewportTest):
    def test_a_turned_phone_keeps_the_window_centred_and_every_control_inside(self):
        portrait, landscape = self.PHONE, tuple(reversed(self.PHONE))
        for width, height in (portrait, landscape, portrait):
            self.resize(width, height)
            what = "at %d x %d" % (width, height)
            self.assert_reachable(p.MAIN, what)
            self.assert_centred(p.MAIN, what)
        self.page.keys("2")
        self.wait_value(p.ATTENUATION, "2")

    def test_at_280_pixels_wide_about_exit_and_the_close_box_are_shown(self):
        pg = self.page
        # A folded phone: a touch screen where the engine can say so.
        if not self.resize(280, 653, touch=True, optional=True):
            self.resize(280, 653)
        self.assert_reachable(p.MAIN, "at 280 pixels wide")
        self.assertLess(self.scale(), 1, "drawn smaller to fit")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        self.assert_reachable(p.ABOUT, "at 280 pixels wide")
        # Nothing of the window below is drawn over the box: its client
        # area's corners are its own (read with the disabled owner made
        # hit-testable for a moment, as an inert element is never hit).
        covered = pg.js(
            "const f = document.querySelector(arguments[0]);"
            "const frames = Array.from(document.querySelectorAll('.tobrel-frame'));"
            "const inert = frames.map((e) => e.inert);"
            "frames.forEach((e) => { e.inert = false; });"
            "const r = f.querySelector('.tobrel-client').getBoundingClientRect();"
            "const out = [[r.left + 2, r.top + 2], [r.right - 2, r.top + 2], [r.left + 2, r.bottom - 2],"
            " [r.right - 2, r.bottom - 2]].filter(([x, y]) =>"
            " !f.contains(document.elementFromPoint(x, y)));"
            "frames.forEach((e, i) => { e.inert = inert[i]; });"
            "return out;", p.frame(p.ABOUT))
        self.assertEqual(covered, [], "corners of the About box under another window")
        pg.click(p.control(p.ABOUT, p.IDOK))
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        pg.click(p.frame(p.MAIN) + " .tobrel-close")
        pg.wait(lambda: pg.exists(p.ENDED), "the close box to end the program")

    def test_zoomed_to_200_percent_after_load_every_control_stays_reachable(self):
        pg = self.page
        # A laptop's browser window: at 200 % the About box is taller than the page.
        self.resize(1280, 600)
        self.resize(640, 300, pixel_ratio=2)
        self.assert_reachable(p.MAIN, "zoomed to 200 %")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        self.assert_reachable(p.ABOUT, "zoomed to 200 %")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        self.assert_reachable(p.MAIN, "zoomed to 200 %, the About box closed")

    def test_the_alert_stays_inside_when_the_phone_is_turned(self):
        pg = self.page
        self.resize(*self.PHONE)
        pg.alt("s")
        pg.keys("3")
        pg.alt("a")
        pg.keys(*"-3.0102999566398116")
        pg.wait(pg.alert, "the alert")
        box = p.ALERT_BOX + " .tobrel-button, " + p.ALERT_BOX + " .tobrel-close"
        for width, height in (tuple(reversed(self.PHONE)), (280, 653)):
            if not self.resize(width, height, optional=(width == 280)):
                continue
            pg.wait(lambda: not self.unreachable(box),
                    "the alert's OK and close box within reach at %d x %d (not: %s)"
                    % (width, height, self.unreachable(box)))
        pg.click(p.ALERT_BOX + " .tobrel-button")
        pg.wait(lambda: not pg.alert(), "the alert to close")
        self.wait_value(p.RESULT, "Error!")

    def test_on_a_touch_screen_every_target_is_at_least_24_pixels(self):
        pg = self.page
        lines = pg.texts(p.client(p.MAIN) + " .tobrel-line")
        for width, height in ((390, 844), (844, 390), (1024, 768)):
            self.resize(width, height, touch=True)
            what = "at %d x %d" % (width, height)
            self.assert_reachable(p.MAIN, what)
            small = pg.js("return Array.from(document.querySelectorAll(arguments[0]),"
                          " (e) => e.getBoundingClientRect()).filter((r) =>"
                          " r.width < 24 - 1e-6 || r.height < 24 - 1e-6).length",
                          self.targets(p.MAIN).rsplit(",", 2)[0])
            self.assertEqual(small, 0, "fields and buttons under 24 x 24 " + what)
            # The close box is drawn as on Windows; a finger may hit it anywhere
            # in the 24 pixels around its centre.
            missed = pg.js(
                "const c = document.querySelector(arguments[0]);"
                "const r = c.getBoundingClientRect();"
                "const x = r.left + r.width / 2, y = r.top + r.height / 2;"
                "const out = [];"
                "for (const dx of [-11.5, 0, 11.5]) for (const dy of [-11.5, 0, 11.5]) {"
                "  const hit = document.elementFromPoint(x + dx, y + dy);"
                "  if (hit !== c) out.push([dx, dy]);"
                "}"
                "return out;", p.frame(p.MAIN) + " .tobrel-close")
            self.assertEqual(missed, [], "the close box's target " + what)
            # The layout is the program's at any scale: the same lines, each one line high.
            self.assertEqual(pg.texts(p.client(p.MAIN) + " .tobrel-line"), lines, what)
            one_line = 13 * self.scale()
            heights = pg.js("return Array.from(document.querySelectorAll(arguments[0]),"
                            " (e) => e.getBoundingClientRect().height)",
                            p.client(p.MAIN) + " .tobrel-line")
            self.assertTrue(all(abs(h - one_line) < 0.5 for h in heights), (what, heights))
        self.assertGreater(self.scale(), 1, "drawn larger for a finger")

    def test_the_focused_field_stays_clear_of_the_on_screen_keyboard(self):
        pg = self.page
        width, height = self.PHONE
        touch = self.resize(width, height, touch=True, optional=True)
        if not touch:
            self.resize(width, height)
        pg.alt("s")
        pg.wait(lambda: pg.focused_id() == p.INPUT_SWR, "the focus in the input SWR field")
        # A phone's keyboard, with its bar of suggestions under the browser's
        # own bars, leaves some 360 pixels of the page in view: it resizes
        # the layout viewport (the page asks for interactive-widget=resizes-content).
        left = 360
        self.resize(width, left, touch=touch)

        def hidden():
            """Where the focused field lies, if not wholly inside what is seen
            of the page, or not on top there."""
            return pg.js(
                "const e = document.activeElement, v = visualViewport;"
                "const r = e.getBoundingClientRect();"
                "const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
                "if (r.left >= v.offsetLeft - 0.5 && r.top >= v.offsetTop - 0.5 &&"
                "    r.right <= v.offsetLeft + v.width + 0.5 &&"
                "    r.bottom <= v.offsetTop + v.height + 0.5 && (hit === e || e.contains(hit)))"
                "  return null;"
                "return [r.left, r.top, r.right, r.bottom].map(Math.round).join(',') +"
                "       ' in ' + [v.offsetLeft, v.offsetTop, v.width, v.height].map(Math.round);")
        pg.wait(lambda: hidden() is None,
                "the focused field inside what the keyboard leaves (it is at %s)" % hidden())
        self.assertEqual(pg.focused_id(), p.INPUT_SWR, "the focus kept")
        pg.keys(Key.END, "5")
        self.wait_value(p.RESULT, expected_result(0.0, 15.0))


    def test_a_pinch_magnifies_and_moves_no_window(self):
        pg = self.page
        width, height = self.PHONE
        touch = self.resize(width, height, touch=True, optional=True)
        if not touch:
            self.resize(width, height)
        where = lambda: pg.js("const f = document.querySelector(arguments[0]);"
                              "return [f.style.left, f.style.top, f.getBoundingClientRect().left,"
                              " f.getBoundingClientRect().top]", p.frame(p.MAIN))
        before = where()
        try:
            self.engine.visible_height(height // 2)  # pinched to 200 %
        except engines.Unsupported as e:
            self.skipTest(str(e))
        self.addCleanup(self.engine.visible_height, None)
        pg.wait(lambda: abs(pg.js("return visualViewport.scale") - 2) < 0.01, "the page pinched")
        self.settle()
        pg.keys("2")  # the program runs meanwhile, and would have moved it by now
        self.wait_value(p.ATTENUATION, "2")
        self.assertEqual(where(), before, "the window where it was in the page")


# A finger on the page: the engine's own touch input (Chromium's touch
# screen over the DevTools protocol, Firefox's BiDi touch actions).
class Touch(ViewportTest):
    def setUp(self):
        super().setUp()
        try:
            self.engine.resize(*self.PHONE, touch=True)
        except engines.Unsupported:
            self.resize(*self.PHONE)  # touch input on a screen not said to be one
        self.settle()
        self.page.wait_started()

    def touch(self, operation, *args):
        try:
            getattr(self.engine, operation)(*args)
        except engines.Unsupported as e:
            self.skipTest(str(e))

    def test_a_finger_drags_the_window_by_its_caption(self):
        pg = self.page
        before = pg.rect(p.frame(p.MAIN))
        x, y = pg.point(p.frame(p.MAIN) + " .tobrel-title")
        self.touch("touch_drag", [(x, y)] + [(x - 8 * i, y + 12 * i) for i in range(1, 6)])
        pg.wait(lambda: abs(pg.rect(p.frame(p.MAIN))["left"] - (before["left"] - 40)) <= 2 and
                abs(pg.rect(p.frame(p.MAIN))["top"] - (before["top"] + 60)) <= 2,
                "the window moved 40 left and 60 down with the finger (it is at %r, was %r)"
                % (pg.rect(p.frame(p.MAIN)), before))
        self.assertEqual(pg.focused_id(), p.ATTENUATION, "the caption takes no focus")

    def test_a_tap_focuses_a_field_and_one_on_the_close_box_closes_the_window(self):
        pg = self.page
        self.touch("tap", *pg.point(p.control(p.MAIN, p.INPUT_SWR)))
        pg.wait(lambda: pg.focused_id() == p.INPUT_SWR, "the tapped field to have the focus")
        pg.keys(Key.END, "5")
        self.wait_value(p.RESULT, expected_result(0.0, 15.0))
        self.touch("tap", *pg.point(p.frame(p.MAIN) + " .tobrel-close"))
        pg.wait(lambda: pg.exists(p.ENDED), "the close box to end the program")

    def test_a_long_press_on_the_background_or_the_icon_opens_the_system_menu(self):
        pg = self.page
        note = p.client(p.MAIN) + " .tobrel-label"
        for place in ((note, pg.count(note) - 1), (p.frame(p.MAIN) + " .tobrel-caption-icon", 0)):
            self.touch("long_press", *pg.point(*place), 1.0)
            pg.wait(pg.menu, "the system menu after a long press on %s" % (place,))
            self.assertEqual(pg.count(p.MENU), 1, "one menu, however the engine reports the press")
            pg.keys(Key.ESCAPE)
            pg.wait(lambda: not pg.menu(), "the menu to close")
        self.touch("long_press", *pg.point(note, pg.count(note) - 1), 1.0)
        pg.wait(pg.menu, "the system menu")
        items = pg.texts(p.MENU_ITEM)
        about = [i for i, t in enumerate(items) if t.startswith("About")]
        self.assertEqual(len(about), 1, items)
        self.touch("tap", *pg.point(p.MENU_ITEM, about[0]))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box from the menu")


# What the window shows, element by element: its box, text, picture, the
# styles that draw it, and the focus and selection.
SNAPSHOT = """
const desktop = document.getElementById('tobrel-desktop');
const round = (v) => Math.round(v * 100) / 100;
const elements = Array.from(desktop.querySelectorAll('*'), (e) => {
  const r = e.getBoundingClientRect();
  const s = getComputedStyle(e);
  const field = e.tagName === 'INPUT' || e.tagName === 'TEXTAREA';
  return [e.tagName, e.className, e.dataset.controlId || '',
          [r.x, r.y, r.width, r.height].map(round).join(' '),
          field ? e.value : (e.children.length ? '' : e.textContent),
          [s.font, s.color, s.backgroundColor, s.visibility, s.opacity, s.borderTopStyle,
           s.borderTopColor].join(' | '),
          e.tagName === 'IMG' ? [e.getAttribute('src'), e.complete, e.naturalWidth].join(' ') : ''];
});
const a = document.activeElement;
return { elements: elements, focus: a && a.dataset ? a.dataset.controlId || null : null,
         selection: a && 'selectionStart' in a ? [a.selectionStart, a.selectionEnd] : null,
         scale: desktop.dataset.scale || null, desktop: desktop.getAttribute('style') };
"""
# Holds the program back: without paint timing the page starts it from an
# animation frame, which waits for the test (tobrelGo).
HOLD_START = ("delete window.PerformanceObserver; window.tobrelGo = null;"
              " window.requestAnimationFrame = function (f) { window.tobrelGo = f; return 1; };")
SHOWN = """const w = document.querySelector('.tobrel-frame');
return w !== null && getComputedStyle(w).opacity === '1' &&
  Array.from(w.querySelectorAll('img')).every((i) => i.complete);"""


class FirstFrame(ViewportTest):
    """The window drawn into the page when it was built is the program's:
    at each viewport it stands where the program puts it, as the program
    draws it, and the program takes it over without a change; on a phone,
    in the phone presentation."""

    CLASSIC = False

    def first_frame(self):
        """The window as the page shows it before the program runs."""
        pg = self.page
        self.engine.get(page_copy(self, HOLD_START))
        pg.wait(lambda: pg.js(SHOWN), "the first frame's window")
        self.assertIsNone(pg.js("return window.TobrelProgram || null"), "the program not started")
        return pg.js(SNAPSHOT)

    def programs(self):
        pg = self.page
        pg.open()
        pg.wait(lambda: pg.js(SHOWN) and not pg.exists("[data-tobrel-first]"), "the program's window")
        return pg.js(SNAPSHOT)

    def assert_same(self, first, program, where):
        self.assertEqual(len(first["elements"]), len(program["elements"]), where)
        for a, b in zip(first["elements"], program["elements"]):
            self.assertEqual(a, b, where)
        for key in ("focus", "selection", "scale", "desktop"):
            self.assertEqual(first[key], program[key], "%s: %s" % (where, key))

    def test_the_first_frame_is_the_programs_window_at_every_viewport(self):
        sizes = [(900, 700, False, 1, "a desktop window"), (1280, 800, False, 1, "a large one"),
                 (self.PHONE[0], self.PHONE[1], True, 1, "a phone"),
                 (280, 600, False, 1, "280 pixels wide"),
                 (450, 350, False, 2, "zoomed to 200 %")]
        tried = 0
        for width, height, touch, ratio, where in sizes:
            if not self.resize(width, height, touch, ratio, optional=True):
                continue
            tried += 1
            first = self.first_frame()
            self.assertEqual(first["focus"], str(p.ATTENUATION), where)
            self.assert_same(first, self.programs(), where)
        self.assertGreaterEqual(tried, 2, "viewports this engine can give")

    def test_the_font_units_are_what_the_engine_measures(self):
        # The dialog base units worked out when the page was built, against
        # the engine's own measure of the letters in the dialog font: at the
        # sizes of a dialog font from 6 to 16 points (8 to 22 pixels) in
        # Chromium and Firefox; WebKitGTK, which gives the font (cut without
        # its hinting instructions) FreeType's automatic hinting, measures
        # some sizes a unit off (11 and 18 pixels among them), and there at
        # the size of the program's own dialogs. The page lays out with the
        # built units in every engine alike.
        pg = self.page
        sizes = sorted({int(pg.js("return parseInt(getComputedStyle(document.querySelector("
                                  "arguments[0])).fontSize)", p.client(p.MAIN)))})
        if ENGINE != "webkit":
            sizes = list(range(8, 23))
        units, widths = self.engine.js_await("""
          return document.fonts.load('10px "Tobrel Sans"').then(() => {
            const c = document.createElement('canvas').getContext('2d');
            const widths = {};
            for (const px of arguments[0]) {
              c.font = px + 'px "Tobrel Sans"';
              const w = Math.round(c.measureText(
                'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz').width);
              widths[px] = ((w / 26 | 0) + 1) >> 1;
            }
            return [TOBREL_FONT_UNITS, widths];
          });""", sizes)
        self.assertEqual(sorted(int(px) for px in widths), sizes)
        self.assertEqual({px: units[px][0] for px in widths}, widths)

    def test_a_first_frame_unlike_the_programs_window_gives_way_to_it(self):
        # The page's markup changed, its scripts and styles (and so their
        # hashes) as built: another window, or a field the program does not make.
        text = Path(PAGE_FILE).read_text(encoding="utf-8")
        cases = [('data-dialog-id="102" data-tobrel-first', 'data-dialog-id="999" data-tobrel-first',
                  "another window"),
                 ('data-control-id="1001"', 'data-control-id="1999"', "another field")]
        for old, new, what in cases:
            self.assertGreaterEqual(text.count(old), 1, what)
            folder = Path(tempfile.mkdtemp(prefix="tobrel-page-"))
            self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
            (folder / "Tobrel.html").write_text(text.replace(old, new), encoding="utf-8")
            pg = self.page
            pg.open((folder / "Tobrel.html").as_uri())
            self.assertEqual(pg.count(".tobrel-frame"), 1, what)
            self.assertEqual([pg.count('[data-control-id="%d"]' % c) for c in (1000, 1001, 1002, 1999)],
                             [1, 1, 1, 0], what)
            self.assertFalse(pg.exists("#tobrel-first-style"), what)
            self.assertEqual(pg.selection(), "0", what)
            pg.keys("-", "3")
            self.wait_value(p.RESULT, expected_result(-3.0, 1.0))

    def test_what_is_typed_before_the_program_takes_over_is_kept(self):
        pg = self.page
        self.engine.get(page_copy(self, HOLD_START))
        pg.wait(lambda: pg.js(SHOWN), "the first frame's window")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        pg.keys("-", "3", Key.TAB)
        self.assertIsNone(pg.js("return window.TobrelProgram || null"), "the program not started")
        self.assertEqual(pg.value(p.ATTENUATION), "-3")
        pg.js("window.tobrelGo(performance.now())")
        # Typed before, the text is the program's; the Tab it has taken too.
        pg.wait(lambda: pg.focused_id() == p.INPUT_SWR, "the focus in the second field")
        self.wait_value(p.RESULT, expected_result(-3.0, 1.0))
        self.assertEqual(pg.value(p.ATTENUATION), "-3")
        self.assertEqual(pg.selection(), "1")
        pg.keys("2")
        self.wait_value(p.RESULT, expected_result(-3.0, 2.0))


class Accessibility(PageTest):
    """What a screen reader learns of the page, as the engine's own
    accessibility computes it from the page's roles and names."""

    MAIN_WINDOW = [
        (p.client(p.MAIN), "dialog", "Tobrel"),
        (p.control(p.MAIN, p.ATTENUATION), "textbox", "Cable Attenuation (actual value in dB):"),
        (p.control(p.MAIN, p.INPUT_SWR), "textbox", "Checked SWR at input of cable:"),
        (p.control(p.MAIN, p.RESULT), "textbox", "Actual antenna SWR:"),
        (p.control(p.MAIN, p.ABOUT_BUTTON), "button", "About"),
        (p.control(p.MAIN, p.IDCANCEL), "button", "Exit"),
        (p.client(p.MAIN) + " .tobrel-group", "group", "Input"),
        (p.client(p.MAIN) + " img.tobrel-picture", "none", ""),
        (p.status(p.MAIN), "status", ""),
    ]

    def test_every_control_has_its_role_and_name(self):
        pg = self.page
        for selector, role, name in self.MAIN_WINDOW:
            seen = self.engine.computed(selector) if hasattr(self.engine, "computed") else None
            self.assertTrue(pg.accessible(selector, role, name), (selector, role, name, seen))

    # Each text the status region is given, as a mutation observer sees it.
    OBSERVE = ("window.__spoken = [];"
               "new MutationObserver((records) => { for (const r of records) {"
               "  for (const n of r.addedNodes) window.__spoken.push(n.textContent); } })"
               ".observe(document.querySelector(arguments[0]),"
               " { childList: true, characterData: true, subtree: true });")

    def spoken(self, count):
        pg = self.page
        return pg.wait(lambda: (lambda s: s if len(s) >= count else None)(
            pg.js("return window.__spoken")), "%d announcements" % count)

    def test_a_new_result_is_announced_wherever_the_focus_is(self):
        pg = self.page
        pg.js(self.OBSERVE, p.status(p.MAIN))
        pg.keys("-", "3")  # still 1.00 at SWR 1: nothing new to say
        self.wait_value(p.ATTENUATION, "-3")
        pg.keys(Key.TAB, "2")
        self.wait_value(p.RESULT, expected_result(-3.0, 2.0))
        pg.keys(Key.BACKSPACE)
        self.wait_value(p.RESULT, "Wrong data!")
        pg.keys("3")
        self.wait_value(p.RESULT, expected_result(-3.0, 3.0))
        said = ["Actual antenna SWR: " + text for text in
                (expected_result(-3.0, 2.0), "Wrong data!", expected_result(-3.0, 3.0))]
        self.assertEqual(self.spoken(3), said)
        self.assertEqual(pg.focused_id(), p.INPUT_SWR, "the focus stayed in the field")
        last = said[-1]
        self.assertEqual(pg.text(p.status(p.MAIN)), last)
        # The engine's accessibility holds the new words in the status node.
        if ENGINE == "chromium":
            nodes = self.engine.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
            by_id = {n["nodeId"]: n for n in nodes}
            status = [n for n in nodes if n.get("role", {}).get("value") == "status"]
            self.assertEqual(len(status), 1)
            props = {x["name"]: x["value"].get("value") for x in status[0].get("properties", [])}
            self.assertEqual(props.get("live"), "polite")
            self.assertEqual(props.get("atomic"), True)
            texts = [by_id[c].get("name", {}).get("value") for c in status[0].get("childIds", [])
                     if c in by_id]
            self.assertEqual(texts, [last])
        elif ENGINE == "firefox":
            found = self.engine.accessible('[role="status"]', p.status(p.MAIN))
            self.assertEqual([f["text"] for f in found if f["matches"]], [last])
        else:  # WebKit's driver tells the role, not the text under it
            self.assertEqual(self.engine.computed(p.status(p.MAIN)), ("status", ""))

    def test_the_program_setting_a_field_at_the_start_announces_nothing(self):
        pg = self.page
        pg.js(self.OBSERVE, p.status(p.MAIN))
        pg.keys("-", "3", Key.TAB, "2")
        self.spoken(1)
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        # The About box's fields were set before it showed: nothing said.
        self.assertFalse(pg.exists(p.status(p.ABOUT) + ":not(:empty)"))
        self.assertTrue(pg.accessible(p.client(p.ABOUT), "dialog", "About Tobrel"))
        self.assertEqual(pg.js("return window.__spoken.length"), 1)


    # axe-core's checks of WCAG 2.1 A and AA, in the engine, on what is shown.
    AXE_RUN = ("return axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa',"
               " 'wcag21a', 'wcag21aa'] } }).then((r) => r.violations.map((v) => v.id + ': ' +"
               " v.nodes.map((n) => n.target.join(' ')).join(', ')))")

    def axe_violations(self):
        pg = self.page
        if not pg.js("return typeof axe === 'object'"):
            source = (Path(os.environ["TOBREL_NPM_DIR"]) / "node_modules" / "axe-core" /
                      "axe.min.js").read_text(encoding="utf-8")
            # As the script run itself: the page's policy allows no eval.
            self.assertEqual(pg.js(source + "\n;return typeof window.axe"), "object")
        return pg.engine.js_await(self.AXE_RUN)

    def test_axe_finds_nothing_in_either_window_or_in_an_error(self):
        pg = self.page
        self.assertEqual(self.axe_violations(), [], "the main window")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        self.assertEqual(self.axe_violations(), [], "the About box over the main window")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        pg.alt("s")
        pg.keys(Key.BACKSPACE)
        self.wait_value(p.RESULT, "Wrong data!")
        self.assertEqual(self.axe_violations(), [], "a result that is an error")

    def test_axe_finds_nothing_at_a_phones_width(self):
        pg = self.page
        try:
            pg.engine.resize(360, 740)
        except engines.Unsupported as why:
            self.skipTest(str(why))
        try:
            pg.open()
            self.assertEqual(self.axe_violations(), [], "the main window")
            pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
            pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
            self.assertEqual(self.axe_violations(), [], "the About box")
        finally:
            pg.engine.resize(*engines.VIEWPORT)


# What a phone presentation must hold, measured in the page: the faults
# found, as lines. Text of the windows shown at least `arguments[0]` CSS
# pixels; every target of the window that takes input at least 44 x 44 and
# 8 apart from every other; every part inside its window and its window
# inside the viewport's width; no text cut; the controls disjoint.
PHONE_FAULTS = """
const least = arguments[0];
const desktop = document.getElementById('tobrel-desktop');
if (!desktop.classList.contains('tobrel-phone')) return ['not the phone presentation'];
const faults = [];
// The status region is read out and drawn nowhere (clipped to nothing).
const shown = (e) => { const s = getComputedStyle(e);
  return s.display !== 'none' && s.visibility !== 'hidden' && e.getClientRects().length > 0 &&
    !e.closest('.tobrel-status'); };
const name = (e) => e.tagName + (e.dataset.controlId ? '#' + e.dataset.controlId : '') + '.' +
  e.className + ' "' + (e.value || e.textContent).slice(0, 16) + '"';
const box = (e) => e.getBoundingClientRect();
const inside = (a, b) => a.left >= b.left - 0.5 && a.top >= b.top - 0.5 &&
  a.right <= b.right + 0.5 && a.bottom <= b.bottom + 0.5;
const apart = (a, b) => Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
// What a box holds: where it scrolls, all it can scroll to.
const room = (e) => { const r = box(e); const left = r.left - e.scrollLeft, top = r.top - e.scrollTop;
  return { left: left, top: top, right: Math.max(r.right, left + e.scrollWidth),
           bottom: Math.max(r.bottom, top + e.scrollHeight) }; };
const frames = Array.from(desktop.querySelectorAll('.tobrel-frame')).filter(shown);
for (const e of desktop.querySelectorAll('*')) {
  if (!shown(e)) continue;
  const own = Array.from(e.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim());
  if (!own && !e.matches('input, textarea')) continue;
  const px = parseFloat(getComputedStyle(e).fontSize);
  if (px < least - 0.01) faults.push(name(e) + ': text of ' + px + ' px');
}
const active = frames.filter((f) => !f.inert);
const targets = active.flatMap((f) => Array.from(f.querySelectorAll(
  '.tobrel-edit, .tobrel-button, .tobrel-close, .tobrel-caption-icon')).filter(shown));
targets.forEach((t, i) => {
  const r = box(t);
  if (r.width < 44 - 0.01 || r.height < 44 - 0.01) {
    faults.push(name(t) + ': a target of ' + r.width.toFixed(1) + ' x ' + r.height.toFixed(1));
  }
  for (const u of targets.slice(i + 1)) {
    const gap = apart(r, box(u));
    if (gap < 8 - 0.01) faults.push(name(t) + ' and ' + name(u) + ': ' + gap.toFixed(1) + ' px apart');
  }
});
const canvas = document.createElement('canvas').getContext('2d');
for (const f of frames) {
  const fr = room(f);
  if (fr.left < -0.5 || fr.right > innerWidth + 0.5) faults.push(name(f) + ': wider than the page');
  const client = f.querySelector('.tobrel-client');
  const caption = f.querySelector('.tobrel-caption');
  for (const part of [client, caption]) if (shown(part) && !inside(box(part), fr)) faults.push(name(part) + ': out of its window');
  for (const e of [caption, ...caption.children].filter(shown)) {
    if (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1) faults.push(name(e) + ': its text cut');
  }
  const cr = box(client);
  const controls = Array.from(client.children).filter((e) => !e.classList.contains('tobrel-paint') && shown(e));
  controls.forEach((e, i) => {
    const r = box(e);
    if (!inside(r, cr)) faults.push(name(e) + ': out of its window');
    for (const o of controls.slice(i + 1)) {
      const q = box(o);
      if (Math.min(r.right, q.right) - Math.max(r.left, q.left) > 0.5 &&
          Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top) > 0.5) {
        faults.push(name(e) + ' and ' + name(o) + ': overlap');
      }
    }
    if (!e.matches('input, textarea')) {
      const range = document.createRange();
      range.selectNodeContents(e);
      const t = range.getBoundingClientRect();
      if (t.width > 0 && !inside(t, r)) faults.push(name(e) + ': its text out of its box');
      if (getComputedStyle(e).overflow !== 'visible' &&
          (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1)) {
        faults.push(name(e) + ': its text cut');
      }
    } else if (e.tagName === 'INPUT' && !f.classList.contains('tobrel-owned')) {
      const s = getComputedStyle(e);
      canvas.font = s.fontWeight + ' ' + s.fontSize + ' ' + s.fontFamily;
      // Firefox's clientWidth of a field leaves its padding out: from the box.
      const room = r.width - ['borderLeftWidth', 'borderRightWidth', 'paddingLeft', 'paddingRight']
        .reduce((sum, k) => sum + parseFloat(s[k]), 0);
      if (canvas.measureText(e.value).width > room + 0.5) faults.push(name(e) + ': its text cut');
      if (r.height < parseFloat(s.fontSize)) faults.push(name(e) + ': lower than its text');
    }
  });
}
return faults;
"""

# Where the focused field and the main window's result lie, if not wholly
# inside the page's viewport.
OUT_OF_VIEW = """
const out = [];
for (const e of [document.activeElement, document.querySelector(arguments[0])]) {
  const r = e.getBoundingClientRect();
  if (r.top < -0.5 || r.bottom > innerHeight + 0.5 || r.left < -0.5 || r.right > innerWidth + 0.5)
    out.push((e.dataset.controlId || e.tagName) + ' at ' + [r.left, r.top, r.right, r.bottom].map(Math.round));
}
return out;
"""


class Phone(ViewportTest):
    """The phone presentation: at each phone's viewport, upright and turned,
    with and without its keyboard (which resizes the layout viewport, as the
    page asks), measured in the page."""

    CLASSIC = False
    # Width, height, and the height the keyboard takes there.
    # The last a large phone's, as narrow as WebKit's MiniBrowser goes.
    PHONES = ((390, 844, 300), (360, 740, 290), (320, 568, 240), (280, 653, 280), (844, 390, 200),
              (460, 900, 300))

    def at_phone(self, width, height):
        """The viewport as a touch screen, or a plain one where the engine
        cannot say so; False (and the reason) where the engine gives neither."""
        try:
            self.engine.resize(width, height, touch=True)
            touch = True
        except engines.Unsupported:
            touch = False
            try:
                self.engine.resize(width, height)
            except engines.Unsupported as e:
                return False, str(e)
        pg = self.page
        pg.wait(lambda: pg.js("return [innerWidth, innerHeight]") == [width, height],
                "the page at %d x %d" % (width, height))
        self.settle()
        if not touch and width > 600:
            return False, ("%s cannot emulate a touch screen, and at %d x %d a screen with a mouse "
                           "keeps the classic window" % (ENGINE, width, height))
        return True, None

    def a_phone(self):
        """The first phone of PHONES the engine gives, upright, else its large
        one; the reason where it gives neither."""
        ok, why = self.at_phone(*self.PHONES[0][:2])
        if not ok:
            ok, why = self.at_phone(*self.PHONES[-1][:2])
        return ok, why

    def each_phone(self, check):
        """check(turned, keyboard) at every phone, with and without its
        keyboard, each a subtest; a viewport the engine cannot give is
        skipped, and says why."""
        measured = 0
        for width, height, keyboard in self.PHONES:
            for up in (False, True):
                seen = height - keyboard if up else height
                with self.subTest(viewport="%d x %d" % (width, seen), keyboard=up):
                    ok, why = self.at_phone(width, seen)
                    if not ok:
                        self.skipTest(why)
                    check(width > height, up)
                    measured += 1
        return measured

    def least_text(self, turned, keyboard):
        return 12 if keyboard and turned else 16

    def faults(self, least):
        return self.page.js(PHONE_FAULTS, least)

    def test_text_targets_and_nothing_cut_at_every_phone(self):
        pg = self.page

        def check(turned, keyboard):
            least = self.least_text(turned, keyboard)
            pg.wait(lambda: not self.faults(least), "no faults (there are: %s)" % self.faults(least))
            if keyboard:
                # The field typed in stays in view; turned, the result with it.
                result = p.control(p.MAIN, p.RESULT) if turned else "#tobrel-desktop"
                pg.wait(lambda: not pg.js(OUT_OF_VIEW, result),
                        "the field and the result in view (not: %s)" % pg.js(OUT_OF_VIEW, result))
            # The result in large type.
            self.assertGreaterEqual(pg.js("return parseFloat(getComputedStyle(document.querySelector("
                                          "arguments[0])).fontSize)", p.control(p.MAIN, p.RESULT)),
                                    20 if least == 12 else 30)
        self.each_phone(check)
        pg.alt("a")
        pg.keys("-", "3")
        self.wait_value(p.ATTENUATION, "-3")
        pg.alt("s")
        pg.keys(Key.END, "2")
        self.wait_value(p.INPUT_SWR, "12")
        self.wait_value(p.RESULT, expected_result(-3.0, 12.0))

    def test_the_about_box_and_the_alert_are_sheets_within_reach(self):
        pg = self.page
        self.press(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")

        def about(turned, keyboard):
            least = self.least_text(turned, keyboard)
            pg.wait(lambda: not self.faults(least), "no faults (there are: %s)" % self.faults(least))
            r = pg.rect(p.frame(p.ABOUT))
            width, height = pg.js("return [innerWidth, innerHeight]")
            self.assertLessEqual(abs(r["width"] - width), 0.5, "a sheet the page's width")
            self.assertLessEqual(abs(r["top"] + r["height"] - height), 0.5, "at the page's foot")
        if not self.each_phone(about):
            return
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        self.a_phone()
        pg.alt("s")
        pg.keys("3")
        pg.alt("a")
        pg.keys(*"-3.0102999566398116")
        pg.wait(pg.alert, "the alert")
        pg.wait(lambda: not self.faults(16), "no faults (there are: %s)" % self.faults(16))
        self.press(p.ALERT_BOX + " .tobrel-button")
        pg.wait(lambda: not pg.alert(), "the alert to close")
        self.wait_value(p.RESULT, "Error!")

    def test_nothing_cut_or_overlapping_at_a_minimum_font_size_of_24(self):
        try:
            engine = engines.start(ENGINE, minimum_font=24)
        except engines.Unsupported as e:
            self.skipTest(str(e))
        self.addCleanup(engine.quit)
        self.engine, self.page = engine, p.Page(engine, self.page.url)
        self.addCleanup(lambda: (delattr(self, "engine"), delattr(self, "page")))
        pg = self.page
        pg.open()
        # The setting in force: text asked for at 10 pixels is drawn at 24.
        drawn = pg.js("const s = document.createElement('span');"
                      "s.style.cssText = 'font: 10px/1 sans-serif; position: absolute';"
                      "s.textContent = 'Xg'; document.body.append(s);"
                      "const h = s.getBoundingClientRect().height; s.remove(); return h;")
        self.assertGreaterEqual(drawn, 23.5, "the minimum font size in force")

        def check(turned, keyboard):
            pg.wait(lambda: not self.faults(12), "no faults (there are: %s)" % self.faults(12))
        if not self.each_phone(check):
            return
        self.press(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        self.each_phone(check)

    def press(self, selector):
        """A click on what may lie further down the page, scrolled to first."""
        self.page.js("document.querySelector(arguments[0]).scrollIntoView({ block: 'center' })",
                     selector)
        self.page.click(selector)

    def tap(self, selector):
        """A finger's tap on what may lie further down the page, scrolled to first."""
        self.page.js("document.querySelector(arguments[0]).scrollIntoView({ block: 'center' })",
                     selector)
        try:
            self.engine.tap(*self.page.point(selector))
        except engines.Unsupported as e:
            self.skipTest(str(e))

    def test_taps_type_open_the_about_box_end_and_start_again(self):
        pg = self.page
        ok, why = self.a_phone()
        if not ok:
            self.skipTest(why)
        pg.open()
        self.tap(p.control(p.MAIN, p.INPUT_SWR))
        pg.wait(lambda: pg.focused_id() == p.INPUT_SWR, "the tapped field to have the focus")
        pg.keys(Key.END, "5")
        self.wait_value(p.RESULT, expected_result(0.0, 15.0))
        self.tap(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        self.tap(p.control(p.ABOUT, p.IDOK))
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        self.tap(p.control(p.MAIN, p.IDCANCEL))
        pg.wait(lambda: pg.exists(p.ENDED), "Exit to end the program")
        again = p.ENDED + " button"
        self.assertGreaterEqual(pg.rect(again)["height"], 44, "a finger's target")
        self.tap(again)
        pg.wait_started("the program started again by one tap")
        self.assertTrue(pg.exists(".tobrel-phone"), "in the phone presentation")

    def test_the_keyboard_asked_for_and_what_its_action_key_says(self):
        pg = self.page
        for control_id in (p.ATTENUATION, p.INPUT_SWR):
            edit = p.control(p.MAIN, control_id)
            self.assertEqual([pg.prop(edit, "inputMode"), pg.prop(edit, "enterKeyHint")],
                             ["text", "done"], control_id)
        # Its action key, Enter, ends the program as on Windows.
        pg.keys(Key.ENTER)
        pg.wait(lambda: pg.exists(p.ENDED), "Enter to end the program")

    def emulate(self, **features):
        try:
            self.engine.emulate_media({k.replace("_", "-"): v for k, v in features.items()})
        except engines.Unsupported as e:
            self.skipTest(str(e))
        self.addCleanup(self.engine.emulate_media, {k.replace("_", "-"): ""
                                                    for k in features})
        self.settle()

    # A colour's relative luminance, from the engine's rgb() or rgba().
    LUMINANCE = ("const c = getComputedStyle(document.querySelector(arguments[0]))[arguments[1]];"
                 "const v = c.match(/[0-9.]+/g).slice(0, 3).map((x) => x / 255)"
                 ".map((x) => x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4));"
                 "return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];")

    def test_a_dark_palette_where_the_system_asks_for_one(self):
        pg = self.page
        ok, why = self.a_phone()
        if not ok:
            self.skipTest(why)
        client = p.client(p.MAIN)
        for scheme, light_page in (("light", True), ("dark", False)):
            self.emulate(prefers_color_scheme=scheme)
            page = pg.js(self.LUMINANCE, client, "backgroundColor")
            text = pg.js(self.LUMINANCE, client, "color")
            field = pg.js(self.LUMINANCE, p.control(p.MAIN, p.ATTENUATION), "backgroundColor")
            self.assertEqual([page > 0.5, text > 0.5, field > 0.5], [light_page, not light_page,
                                                                     light_page], scheme)
            # Text and its page at least 4.5 : 1 apart (WCAG AA).
            lo, hi = sorted((page, text))
            self.assertGreaterEqual((hi + 0.05) / (lo + 0.05), 4.5, scheme)

    def test_in_forced_colours_the_active_window_is_told_from_the_disabled_one(self):
        pg = self.page
        for phone in (True, False):
            if phone:
                if not self.a_phone()[0]:
                    continue
            else:
                self.resize(*engines.VIEWPORT)
            self.emulate(forced_colors="active")
            pg.open()
            self.press(p.control(p.MAIN, p.ABOUT_BUTTON))
            pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
            captions = [pg.js("const s = getComputedStyle(document.querySelector(arguments[0]));"
                              "return [s.backgroundColor, s.color]", p.frame(d) + " .tobrel-caption")
                        for d in (p.ABOUT, p.MAIN)]
            system = pg.js("const e = document.createElement('div'); document.body.append(e);"
                           "const out = ['Highlight', 'HighlightText', 'GrayText'].map((c) => {"
                           " e.style.color = c; return getComputedStyle(e).color; });"
                           "e.remove(); return out;")
            self.assertEqual(captions[0], [system[0], system[1]], "the active caption, phone=%s" % phone)
            self.assertEqual(captions[1][1], system[2], "the disabled caption, phone=%s" % phone)
            self.assertNotEqual(captions[0][0], captions[1][0], "phone=%s" % phone)

    def test_installed_the_apps_title_bar_is_the_caption(self):
        # No engine's driver here emulates display-mode (Chromium's DevTools
        # protocol leaves it "browser"): the page is told it is installed by
        # its own query, answered as an installed app's would be.
        pg = self.page
        url = page_copy(self, "const own = window.matchMedia.bind(window);"
                              "window.matchMedia = (q) => q === '(display-mode: standalone)' ?"
                              " own('all') : own(q);")
        pg.url = url
        self.addCleanup(setattr, pg, "url", Path(PAGE_FILE).resolve().as_uri())
        caption = p.frame(p.MAIN) + " > .tobrel-caption"
        if self.a_phone()[0]:
            pg.open()
            self.assertTrue(pg.exists(".tobrel-phone"))
            self.assertEqual(pg.js("return getComputedStyle(document.querySelector(arguments[0]))"
                                   ".display", caption), "none")
            r = pg.rect(p.frame(p.MAIN))
            self.assertEqual([r["left"], r["top"], r["width"]],
                             [0, 0, pg.js("return document.getElementById('tobrel-desktop')"
                                          ".clientWidth")])
        self.resize(*engines.VIEWPORT)
        pg.open()
        self.assertFalse(pg.exists(".tobrel-phone"))
        self.assertEqual(pg.js("return getComputedStyle(document.querySelector(arguments[0]))"
                               ".display", caption), "none")
        r = pg.rect(p.frame(p.MAIN))
        self.assertEqual([r["left"], r["top"]], [0, 0], "the window alone, at the app window's corner")
        # Exit: the browser keeps a window it did not open, which then offers a start again.
        pg.click(p.control(p.MAIN, p.IDCANCEL))
        pg.wait(lambda: pg.exists(p.ENDED), "Exit to end the program")

    def test_axe_finds_no_violations_in_either_presentation(self):
        # axe-core, as npm installed it with the tests' other tools.
        axe = (Path(os.environ["TOBREL_NPM_DIR"]) / "node_modules" / "axe-core" /
               "axe.min.js").read_text(encoding="utf-8")
        run = ("return axe.run(document, { resultTypes: ['violations'] }).then((r) =>"
               " r.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' '))"
               ".join(', ')))")
        pg = self.page
        ok, why = self.a_phone()
        if not ok:
            self.skipTest(why)
        for fragment in ("", "#classic"):
            self.engine.get("about:blank")
            pg.open(pg.url + fragment)
            self.assertEqual(pg.exists(".tobrel-phone"), not fragment)
            pg.js(axe + "; return true")
            self.assertEqual(self.engine.js_await(run), [], "the main window " + fragment)
            self.press(p.control(p.MAIN, p.ABOUT_BUTTON))
            pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
            self.assertEqual(self.engine.js_await(run), [], "the About box " + fragment)

    def test_the_programs_geometry_is_the_classic_windows(self):
        # What the program reads back of its windows and controls is the
        # same in both presentations: only the page lays them out afresh.
        pg = self.page
        # The window's rectangle, as the program reads it back, is made of
        # these (frame.js frameRect).
        read = ("const f = document.querySelector(arguments[0]);"
                "const c = f.querySelector('.tobrel-client');"
                "return [parseInt(f.style.width), parseInt(c.style.height) + 24,"
                " Array.from(c.children, (e) => [e.dataset.controlId, e.style.left, e.style.top,"
                " e.style.width, e.style.height].join(' '))]")
        ok, why = self.a_phone()
        if not ok:
            self.skipTest(why)
        pg.open()
        self.assertTrue(pg.exists(".tobrel-phone"), "the phone presentation")
        phone = pg.js(read, p.frame(p.MAIN))
        self.engine.get("about:blank")
        pg.open(pg.url + "#classic")
        self.assertFalse(pg.exists(".tobrel-phone"), "the classic window")
        self.assertEqual(pg.js(read, p.frame(p.MAIN)), phone)
        self.assertEqual(phone[:2], [mul_div(214, 6, 4) + 6, mul_div(149, 13, 8) + 24])


class Typing(PageTest):
    def test_live_results_while_typing(self):
        pg = self.page
        pg.keys(Key.TAB, "2")  # SWR 2, attenuation 0
        self.wait_value(p.RESULT, expected_result(0.0, 2.0))
        pg.alt("a")
        typed = ""
        for ch in "-3.5":
            pg.keys(ch)
            typed += ch
            try:
                number = float(typed)
            except ValueError:
                number = 0.0
            self.wait_value(p.ATTENUATION, typed)
            self.wait_value(p.RESULT, expected_result(number, 2.0))
        pg.keys(Key.HOME, Key.ARROW_RIGHT, "1")  # -13.5: out of range
        self.wait_value(p.RESULT, "Wrong data!")
        pg.keys(Key.BACKSPACE)
        self.wait_value(p.RESULT, expected_result(-3.5, 2.0))

    def test_result_is_read_only(self):
        pg = self.page
        pg.keys(Key.TAB, Key.TAB)
        self.assertEqual(pg.focused_id(), p.RESULT)
        pg.keys("7", Key.BACKSPACE, Key.DELETE)
        self.assertEqual(pg.value(p.RESULT), "1.00")

    def test_alert_first_then_error(self):
        pg = self.page
        exact = "-3.0102999566398116"
        pg.alt("s")
        pg.keys("3")
        pg.alt("a")
        pg.keys(*exact[:-1])
        self.wait_value(p.ATTENUATION, exact[:-1])
        before = pg.value(p.RESULT)
        self.assertEqual(before, expected_result(float(exact[:-1]), 3.0))
        pg.keys(exact[-1])
        pg.wait(pg.alert, "the alert")
        # The text in the two lines USER32 breaks it into.
        lines = pg.texts(p.ALERT_BOX + " .tobrel-box-text .tobrel-line")
        self.assertEqual(len(lines), 2, lines)
        self.assertEqual(" ".join(line.strip() for line in lines), p.ALERT)
        self.assertEqual(pg.text(p.ALERT_BOX + " .tobrel-title"), "Tobrel")
        self.assertEqual(pg.attribute(p.ALERT_BOX + " svg", "aria-hidden"), "true",
                         "the warning sign is decoration: the alert role says it")
        self.assertTrue(pg.accessible(p.ALERT_BOX, "alertdialog", "Tobrel"))
        self.assertEqual(pg.js("const box = document.querySelector(arguments[0]);"
                               "return document.getElementById(box.getAttribute("
                               "'aria-describedby')).textContent", p.ALERT_BOX), p.ALERT)
        self.assertTrue(pg.inert(p.MAIN), "modal over the main window")
        self.assertEqual(pg.value(p.RESULT), before, "the result waits for the alert")
        self.assertEqual(pg.js("return document.activeElement.textContent"), "OK")
        for keys in ((Key.TAB,), (Key.SHIFT, Key.TAB)):  # the only button keeps the focus
            if len(keys) == 1:
                pg.keys(*keys)
            else:
                pg.chord(*keys)
            self.assertEqual(pg.js("return document.activeElement.textContent"), "OK", keys)
            self.assertTrue(pg.alert())
        pg.keys(Key.ENTER)
        pg.wait(lambda: not pg.alert(), "the alert to close")
        self.wait_value(p.RESULT, "Error!")
        self.assertEqual(pg.value(p.ATTENUATION), exact)
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        self.assertFalse(pg.inert(p.MAIN))


def pole_cases():
    """(attenuation, input SWR, result text) at the pole k == rho, the table
    the native unit tests check too (calc/tests/make_pole_cases.py)."""
    table = Path(__file__).resolve().parents[2] / "calc" / "tests" / "pole_cases.inc"
    return re.findall(r'^\{"([^"]*)", "([^"]*)", "([^"]*)"\},$', table.read_text(), re.M)


class Arithmetic(PageTest):
    def enter(self, mnemonic, text):
        """Puts text in a field with a single change: typed after an "x",
        which makes every text on the way read as no number, and the "x"
        then deleted."""
        pg = self.page
        pg.alt(mnemonic)
        pg.keys("x", *text, Key.HOME, Key.DELETE)

    def test_every_digit_at_the_pole(self):
        """The shipped page's own arithmetic, typed case by case: the same
        result texts as the Linux build, "Error!" with the alert included."""
        pg = self.page
        cases = pole_cases()
        self.assertGreater(len(cases), 300)
        wrong = []
        for attenuation, swr, want in cases:
            # Attenuation "x" (0 dB) while the input SWR changes: k is 1,
            # far from any rho; then the one change that meets the pole.
            pg.alt("a")
            pg.keys("x")
            self.enter("s", swr)
            away = expected_result(0.0, float(swr))
            self.wait_value(p.RESULT, away)
            self.assertEqual(pg.value(p.INPUT_SWR), swr)
            self.enter("a", attenuation)
            pg.wait(lambda: pg.alert() or pg.value(p.RESULT) != away,
                    "a result or the alert for %s, %s" % (attenuation, swr))
            if pg.alert():
                alert = pg.js("const box = document.querySelector(arguments[0]);"
                              "return document.getElementById(box.getAttribute("
                              "'aria-describedby')).textContent", p.ALERT_BOX)
                pg.keys(Key.ENTER)
                pg.wait(lambda: not pg.alert(), "the alert to close")
                self.wait_value(p.RESULT, "Error!")
                got = "Error!" if alert == p.ALERT else "alert %r" % alert
            else:
                got = pg.value(p.RESULT)
            self.assertEqual(pg.value(p.ATTENUATION), attenuation)
            if got != want:
                wrong.append("%s, %s: %s, want %s" % (attenuation, swr, got, want))
        self.assertEqual(wrong, [], "%d of %d cases differ" % (len(wrong), len(cases)))


class Pasting(PageTest):
    """Pastes with Ctrl+V into the attenuation field, the input SWR 2: the
    field keeps what the real edit control keeps."""

    def setUp(self):
        super().setUp()
        pg = self.page
        pg.alt("s")
        pg.keys("2")
        self.wait_value(p.RESULT, expected_result(0.0, 2.0))

    def copy(self, text):
        """Puts text with its line breaks on the clipboard with Ctrl+C, from a
        text area of the test's own outside the dialogs."""
        pg = self.page
        pg.js("const t = document.createElement('textarea'); t.id = 'test-source';"
              "t.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:60px';"
              "document.body.append(t); t.value = arguments[0];", text)
        pg.click("#test-source")
        pg.ctrl("a")
        pg.wait(lambda: pg.js("const t = document.getElementById('test-source');"
                              "return document.activeElement === t && t.selectionStart === 0"
                              " && t.selectionEnd === t.value.length"), "the text selected")
        pg.ctrl("c")
        pg.js("document.getElementById('test-source').remove()")

    def paste(self, text):
        pg = self.page
        self.copy(text)
        pg.click(p.control(p.MAIN, p.ATTENUATION))
        pg.alt("a")  # the label's mnemonic selects the whole field
        pg.wait(lambda: pg.focused_id() == p.ATTENUATION and pg.selection() == pg.value(
            p.ATTENUATION), "the attenuation field, all selected")
        pg.ctrl("v")

    def test_only_the_first_line(self):
        for pasted, kept, number in (("\n-3", "", 0.0), ("\r\n\r\n-2", "", 0.0),
                                     ("-1\r\n-5", "-1", -1.0), ("-4\n", "-4", -4.0),
                                     (" -3", " -3", -3.0)):
            with self.subTest(pasted=pasted):
                self.paste(pasted)
                self.wait_value(p.ATTENUATION, kept)
                self.wait_value(p.RESULT, expected_result(number, 2.0))

    def test_the_text_limit(self):
        pg = self.page
        long_text = "-3" + " " * 39998  # 40,000 characters
        self.paste(long_text)
        field = lambda: pg.value(p.ATTENUATION)
        pg.wait(lambda: field() == long_text[:30000],
                "the field to keep the first 30,000 characters (it has %d)" % len(field()))
        self.wait_value(p.RESULT, expected_result(-3.0, 2.0))
        pg.keys(Key.END, "5")  # at the limit a key adds nothing
        self.assertEqual(len(field()), 30000)
        self.assertEqual(pg.prop(p.control(p.MAIN, p.ATTENUATION), "maxLength"), 30000)


class Keyboard(PageTest):
    def test_a_long_text_stays_scrolled_as_the_focus_leaves(self):
        pg = self.page
        field = p.control(p.MAIN, p.ATTENUATION)
        pg.keys("-", "3", *([Key.SPACE] * 40), "x")
        pg.wait(lambda: pg.value(p.ATTENUATION).endswith("x"), "the long text typed")
        # Where the caret has brought the text to rest (Firefox scrolls on
        # after the key).
        reads = []
        pg.wait(lambda: reads.append(pg.prop(field, "scrollLeft")) or
                (len(reads) > 2 and reads[-1] == reads[-2] == reads[-3]), "the field at rest")
        scrolled = reads[-1]
        pg.keys(Key.TAB)
        pg.wait(lambda: pg.focused_id() == p.INPUT_SWR, "the focus on the input SWR")
        pg.wait(lambda: pg.prop(field, "scrollLeft") == scrolled,
                "the attenuation scrolled as it was (%d)" % scrolled)

    def test_tab_order_and_mnemonics(self):
        pg = self.page
        for control_id in (p.INPUT_SWR, p.RESULT, p.ABOUT_BUTTON, p.IDCANCEL, p.ATTENUATION):
            pg.keys(Key.TAB)
            pg.wait(lambda: pg.focused_id() == control_id, "the focus on %d" % control_id)
        self.assertEqual(pg.selection(), "0", "a tab into an edit selects its text")
        pg.chord(Key.SHIFT, Key.TAB)
        pg.wait(lambda: pg.focused_id() == p.IDCANCEL, "Shift+Tab back to Exit")
        pg.alt("s")
        pg.wait(lambda: pg.focused_id() == p.INPUT_SWR, "Alt+S to the SWR field")
        self.assertEqual(pg.selection(), "1")
        pg.alt("a")
        pg.wait(lambda: pg.focused_id() == p.ATTENUATION, "Alt+A to the attenuation field")
        # A letter typed into a field is text, not a mnemonic.
        pg.keys("s")
        self.wait_value(p.ATTENUATION, "s")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)

    def test_arrow_keys_within_a_group(self):
        pg = self.page
        pg.keys(Key.ARROW_DOWN)  # in an edit the arrows are the edit's
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        pg.keys(Key.TAB, Key.TAB, Key.TAB)
        pg.wait(lambda: pg.focused_id() == p.ABOUT_BUTTON, "the focus on About")
        for key, control_id in ((Key.ARROW_DOWN, p.IDCANCEL), (Key.ARROW_UP, p.ABOUT_BUTTON),
                                (Key.ARROW_RIGHT, p.IDCANCEL), (Key.ARROW_LEFT, p.ABOUT_BUTTON)):
            pg.keys(key)
            pg.wait(lambda: pg.focused_id() == control_id, "%s to %d" % (key, control_id))
        self.assertFalse(pg.dialog(p.ABOUT), "an arrow key clicks nothing")

    def layout_key(self, key, code, virtual_key):
        """Alt and a key as a keyboard of another layout sends them: the
        character it types and the physical key it is. Only Chromium's
        input (its DevTools protocol) can send a key of another layout."""
        cdp = lambda params: self.engine.driver.execute_cdp_cmd("Input.dispatchKeyEvent", params)
        cdp({"type": "rawKeyDown", "key": "Alt", "code": "AltLeft", "windowsVirtualKeyCode": 18,
             "modifiers": 1})
        cdp({"type": "rawKeyDown", "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
             "modifiers": 1})
        cdp({"type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": virtual_key,
             "modifiers": 1})
        cdp({"type": "keyUp", "key": "Alt", "code": "AltLeft", "windowsVirtualKeyCode": 18,
             "modifiers": 0})

    def test_mnemonics_with_other_layouts(self):
        if ENGINE != "chromium":
            self.skipTest("only Chromium's input sends the keys of another layout")
        pg = self.page
        for key, code, virtual_key, field, what in (
                ("\u044b", "KeyS", 83, p.INPUT_SWR, "Russian: Alt+S types yery"),
                ("\u0444", "KeyA", 65, p.ATTENUATION, "Russian: Alt+A types ef"),
                ("s", "Semicolon", 83, p.INPUT_SWR, "Dvorak: S where US has the semicolon"),
                ("a", "KeyQ", 65, p.ATTENUATION, "French: A where US has Q")):
            with self.subTest(what):
                pg.keys(Key.TAB, Key.TAB, Key.TAB)  # away from the field
                pg.wait(lambda: pg.focused_id() not in (p.ATTENUATION, p.INPUT_SWR), "away")
                self.layout_key(key, code, virtual_key)
                pg.wait(lambda: pg.focused_id() == field, "the focus on %d" % field)
        self.assertEqual(pg.value(p.ATTENUATION), "0")
        self.assertEqual(pg.value(p.INPUT_SWR), "1")


def tobrel_exe_lines():
    """Every static text's lines as Tobrel.EXE draws them under Wine, per
    window, in template order (tests/win/dialog_lines.txt, which
    tests/win/run.sh keeps true)."""
    lines = {}
    window = None
    path = Path(__file__).resolve().parent.parent / "win" / "dialog_lines.txt"
    for line in path.read_text(encoding="cp1252").splitlines():
        if line.startswith("# main window"):
            window = p.MAIN
        elif line.startswith("# About box"):
            window = p.ABOUT
        elif line.startswith("static "):
            text = line.split(" ", 3)[3]
            lines.setdefault(window, []).append([row.strip() for row in text.split("|")])
    return lines


def tobrel_exe_notice_lines():
    """The About box's notice in the lines Tobrel.EXE's edit control shows it
    in under Wine (tests/win/dialog_lines.txt)."""
    path = Path(__file__).resolve().parent.parent / "win" / "dialog_lines.txt"
    for line in path.read_text(encoding="cp1252").splitlines():
        if line.startswith("edit %d " % p.NOTICE):
            return line.split(" ", 3)[3].split("|")
    raise AssertionError("no notice in " + str(path))


class LineBreaks(PageTest):
    def drawn_lines(self, dialog_id):
        return self.page.js(screenshots.LINES, p.client(dialog_id) + " .tobrel-label")

    def test_static_texts_break_as_in_tobrel_exe(self):
        pg = self.page
        want = tobrel_exe_lines()
        self.assertEqual(self.drawn_lines(p.MAIN), want[p.MAIN])
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        self.assertEqual(self.drawn_lines(p.ABOUT), want[p.ABOUT])
        # The lines are drawn one base-unit height (13 pixels) apart.
        tops = pg.js("return Array.from(document.querySelectorAll(arguments[0]),"
                     " (row) => row.offsetTop)", p.client(p.MAIN) + " .tobrel-label .tobrel-line")
        self.assertEqual(tops, [0, 13, 0, 13, 0, 13, 0, 13, 26, 39])

    def test_a_label_is_named_by_its_whole_text(self):
        pg = self.page
        names = pg.js("return Array.from(document.querySelectorAll(arguments[0]),"
                      " (el) => el.textContent)", p.client(p.MAIN) + " .tobrel-label")
        self.assertEqual(names[2], "Actual antenna SWR:")
        self.assertTrue(names[3].startswith("Note: The cable attenuation (from 0 to -13 dB) and SWR "
                                            "at cable input (from 1.00 to 10)  are"), names[3])


class AboutBox(PageTest):
    def open_about(self):
        pg = self.page
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        pg.wait(lambda: pg.focused_dialog() == p.ABOUT, "the focus in the About box")
        self.assertTrue(pg.inert(p.MAIN), "the main window is inert under the About box")

    def put_on_the_clipboard(self, text):
        """Copies text from the attenuation field with Ctrl+C, as a user would."""
        pg = self.page
        pg.alt("a")
        pg.keys(*text)
        self.wait_value(p.ATTENUATION, text)
        pg.alt("s")
        pg.alt("a")  # selects the whole field
        pg.wait(lambda: pg.selection() == text, "the field's text selected")
        pg.ctrl("c")

    def assert_clipboard(self, text):
        """Pastes the clipboard into the attenuation field with Ctrl+V."""
        pg = self.page
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        pg.alt("a")
        pg.wait(lambda: pg.focused_id() == p.ATTENUATION and pg.selection() == pg.value(p.ATTENUATION),
                "the attenuation field's text selected")
        pg.ctrl("v")
        self.wait_value(p.ATTENUATION, text)

    def test_from_the_button_closed_with_ok(self):
        pg = self.page
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        self.open_about()
        self.assertEqual(pg.text(p.frame(p.ABOUT) + " .tobrel-title"), "About Tobrel")
        self.assertEqual(pg.value(p.ADDRESS, p.ABOUT), p.ADDRESS_TEXT)
        self.assertTrue(pg.value(p.NOTICE, p.ABOUT).startswith("This program is free"))
        self.assertEqual(pg.focused_id(), p.IDOK, "the first tab stop: OK")
        pg.click(p.control(p.ABOUT, p.IDOK))
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        self.assertFalse(pg.inert(p.MAIN))
        pg.wait(lambda: pg.focused_id() == p.ABOUT_BUTTON, "the focus back on the button clicked")

    def test_a_label_is_drawn_no_further_than_its_edge(self):
        pg = self.page
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        self.open_about()
        # "WARNINGS:" passes its 40 units in the dialog font: the colon is
        # not drawn, and the label's text stays whole.
        label = pg.js("return Array.from(document.querySelectorAll('.tobrel-label'))"
                      ".filter((l) => l.textContent === 'WARNINGS:').map((l) => {"
                      " const cut = l.querySelector('.tobrel-clipped');"
                      " return { cut: cut ? cut.textContent : null,"
                      " color: cut ? getComputedStyle(cut).color : null }; })")
        self.assertEqual(len(label), 1, "one \"WARNINGS:\" label")
        self.assertEqual(label[0]["cut"], ":")
        self.assertEqual(label[0]["color"], "rgba(0, 0, 0, 0)")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")

    def test_the_default_border_follows_the_focus(self):
        pg = self.page
        pg.keys(Key.TAB, Key.TAB, Key.TAB)
        pg.wait(lambda: pg.focused_id() == p.ABOUT_BUTTON, "the focus on About")
        pg.keys(Key.ENTER)
        self.open_about()
        drawn = lambda i: "tobrel-default" in pg.attribute(p.control(p.ABOUT, i), "class").split()
        for moves, focused, other in ((0, p.IDOK, p.COPY), (3, p.COPY, p.IDOK),
                                      (1, p.IDOK, p.COPY)):
            pg.keys(*([Key.TAB] * moves))
            pg.wait(lambda: pg.focused_id() == focused, "the focus on %d" % focused)
            self.assertTrue(drawn(focused), "%d drawn as the default" % focused)
            self.assertFalse(drawn(other), "%d drawn as any button" % other)
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")

    def test_from_the_button_with_space(self):
        pg = self.page
        pg.keys(Key.TAB, Key.TAB, Key.TAB)
        pg.wait(lambda: pg.focused_id() == p.ABOUT_BUTTON, "the focus on About")
        pg.keys(Key.SPACE)
        self.open_about()
        pg.keys(Key.SPACE)  # on OK
        pg.wait(lambda: not pg.dialog(p.ABOUT), "Space on OK to close the About box")
        pg.wait(lambda: pg.focused_id() == p.ABOUT_BUTTON, "the focus back on About")

    def test_from_the_system_menu_closed_with_escape(self):
        pg = self.page
        pg.right_click(p.client(p.MAIN), dx=-150, dy=100)  # the dialog's background, lower left
        pg.wait(pg.menu, "the system menu")
        self.assertEqual([t.strip() for t in pg.texts(p.MENU_ITEM + " .tobrel-item-text")],
                         ["Move", "Close", "About Tobrel..."])
        self.assertEqual(pg.count(p.MENU + ' [role="separator"]'), 1)
        pg.click(p.MENU_ITEM, 2)
        self.open_about()
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "Escape to close the About box")
        self.assertEqual(pg.focused_dialog(), p.MAIN)

    def test_the_notice_breaks_as_in_tobrel_exe_and_copies_whole(self):
        pg = self.page
        rows = tobrel_exe_notice_lines()
        whole = "".join(rows)
        notice = p.control(p.ABOUT, p.NOTICE)
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        self.open_about()
        # One row a line: the field breaks nowhere else.
        self.assertEqual(pg.value(p.NOTICE, p.ABOUT).split("\n"), rows)
        self.assertEqual(pg.attribute(notice, "wrap"), "off")
        # The whole text selected (Ctrl+A selects nothing in an edit), then a part across the
        # first break (from the middle of the first row into the second):
        # each copies with Ctrl+C without a break.
        cut = len(rows[0]) + 1
        for start, end in ((None, None), (10, cut + 5)):
            pg.click(notice)
            pg.wait(lambda: pg.focused_id() == p.NOTICE, "the focus in the notice")
            if start is None:
                pg.js("const el = document.activeElement; el.setSelectionRange(0, el.value.length)")
                shown = "\n".join(rows)
            else:
                pg.js("document.activeElement.setSelectionRange(arguments[0], arguments[1])",
                      start, end)
                shown = pg.value(p.NOTICE, p.ABOUT)[start:end]
            pg.wait(lambda: pg.selection() == shown, "the text selected")
            self.assertIn("\n", shown)
            pg.ctrl("c")
            pg.keys(Key.ESCAPE)
            self.assert_clipboard(shown.replace("\n", ""))
            pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
            self.open_about()

    def test_copy_puts_exactly_the_address_on_the_clipboard(self):
        pg = self.page
        self.put_on_the_clipboard("something")
        pg.keys(Key.TAB, Key.TAB, Key.TAB, Key.ENTER)  # Enter on the About button
        self.open_about()
        pg.click(p.control(p.ABOUT, p.COPY))
        pg.keys(Key.ENTER)  # the Copy button has the focus: Enter copies again, not OK
        self.assertTrue(pg.dialog(p.ABOUT))
        pg.click(p.control(p.ABOUT, p.IDOK))
        self.assert_clipboard(p.ADDRESS_TEXT)

    def test_pictures_hold_no_object_urls(self):
        pg = self.page
        # Counts the object URLs the page makes and has not revoked.
        pg.open(page_copy(self, "window.__liveUrls = 0;"
                                "const make = URL.createObjectURL, revoke = URL.revokeObjectURL;"
                                "URL.createObjectURL = (o) => { ++window.__liveUrls; return make(o); };"
                                "URL.revokeObjectURL = (u) => { --window.__liveUrls; revoke(u); };"))
        drawn = ("return Array.from(document.querySelectorAll('img:not([hidden])'))"
                 ".every((i) => i.complete && i.naturalWidth > 0)")
        pg.wait(lambda: pg.js(drawn), "the pictures drawn")
        for _ in range(3):
            pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
            self.open_about()
            pg.wait(lambda: pg.js(drawn), "the About box's icon drawn")
            self.assertEqual(pg.js("return window.__liveUrls"), 0)
            pg.keys(Key.ESCAPE)
            pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        self.assertEqual(pg.js("return window.__liveUrls"), 0)

    def test_copy_without_the_clipboard_api(self):
        pg = self.page
        # A browser without the clipboard API's writeText: the edit's own copy
        # command puts the address there.
        pg.open(page_copy(self, "if (window.Clipboard) Clipboard.prototype.writeText = undefined;"))
        self.assertFalse(pg.js("return !!(navigator.clipboard && navigator.clipboard.writeText)"))
        self.put_on_the_clipboard("something")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        self.open_about()
        pg.click(p.control(p.ABOUT, p.COPY))
        pg.wait(lambda: pg.focused_id() == p.COPY, "the focus on the button")
        pg.keys(Key.ESCAPE)
        self.assert_clipboard(p.ADDRESS_TEXT)


class SystemMenu(PageTest):
    def test_alt_space_opens_it_and_escape_closes_it(self):
        pg = self.page
        pg.alt(Key.SPACE)
        pg.wait(pg.menu, "the system menu from Alt+Space")
        self.assertEqual(pg.js("return document.activeElement.getAttribute('role')"), "menuitem")
        self.assertEqual(pg.attribute(p.MENU, "role"), "menu")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.menu(), "the menu to close")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        self.assertTrue(pg.dialog(p.MAIN), "Escape in the menu leaves the program running")

    def test_caption_icon_and_move(self):
        pg = self.page
        start = pg.offset_box(p.frame(p.MAIN))[:2]
        pg.right_click(p.frame(p.MAIN) + " .tobrel-caption-icon")
        pg.wait(pg.menu, "the system menu from the caption icon")
        x, y = pg.point(p.MENU_ITEM, 0)
        self.engine.click(x, y)  # Move
        pg.wait(lambda: pg.js("return document.activeElement.style.cursor") == "move", "moving")
        self.engine.move(x + 5, y + 5)
        self.engine.move(x + 45, y + 35)
        self.engine.click(x + 45, y + 35)
        pg.wait(lambda: pg.offset_box(p.frame(p.MAIN))[:2] == [start[0] + 40, start[1] + 30],
                "the window to follow the mouse")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)


class Ending(PageTest):
    def assert_ended_and_restart(self):
        pg = self.page
        line = pg.wait(pg.ended_line, "the page to say that Tobrel has ended")
        self.assertFalse(pg.dialog(p.MAIN))
        self.assertTrue(line.startswith("Tobrel has ended."), line)
        pg.click(p.ENDED + " button")
        pg.wait_started("Tobrel started again")
        self.assertIsNone(pg.ended_line())
        self.assertEqual(pg.value(p.RESULT), "1.00")

    def test_enter_in_a_field(self):
        self.page.keys(Key.ENTER)
        self.assert_ended_and_restart()

    def test_escape(self):
        self.page.keys(Key.ESCAPE)
        self.assert_ended_and_restart()

    def test_exit_button(self):
        self.page.click(p.control(p.MAIN, p.IDCANCEL))
        self.assert_ended_and_restart()

    def test_close_box(self):
        self.page.click(p.frame(p.MAIN) + " .tobrel-close")
        self.assert_ended_and_restart()

    def test_alt_f4(self):
        self.page.alt(Key.F4)
        self.assert_ended_and_restart()

    def test_close_from_the_system_menu(self):
        pg = self.page
        pg.alt(Key.SPACE)
        pg.wait(pg.menu, "the system menu")
        pg.keys("c")
        self.assert_ended_and_restart()


class History(PageTest):
    def test_back_brings_the_page_back_as_it_was_left(self):
        pg = self.page
        server = self.serve({"/next.html": NEXT_PAGE})
        pg.open(server.url(Path(PAGE_FILE).name))
        pg.keys("-", "3", Key.TAB, "2")
        self.wait_value(p.RESULT, expected_result(-3.0, 2.0))
        self.engine.get(server.url("next.html"))
        pg.wait(lambda: self.engine.title() == "Next", "the next page")
        self.engine.back()
        pg.wait(lambda: pg.dialog(p.MAIN), "the page back")
        pg.wait(lambda: pg.js("return document.readyState") == "complete", "the page shown")
        self.assertEqual([pg.value(c) for c in (p.ATTENUATION, p.INPUT_SWR, p.RESULT)],
                         ["-3", "2", expected_result(-3.0, 2.0)])
        # Typing computes from what the fields show.
        pg.alt("s")
        pg.keys("3")
        self.wait_value(p.RESULT, expected_result(-3.0, 3.0))
        self.assertEqual(pg.value(p.ATTENUATION), "-3")


# Records the policy's refusals; as a script of the test's ahead of the
# page's policy, it runs before the policy applies.
RECORD_REFUSALS = ("window.__refused = []; window.__ran = [];"
                   "document.addEventListener('securitypolicyviolation', (e) =>"
                   " window.__refused.push(e.effectiveDirective + ' ' + e.blockedURI));")

# What text slipped into the page might try, what it must not achieve, and
# the directive that refuses it. Each marks window.__ran if it gets through.
SLIPPED_IN = (
    ("an inline script", "script-src",
     "const s = document.createElement('script');"
     "s.textContent = 'window.__ran.push(\"inline script\")'; document.body.append(s);"),
    ("a script from a data: URL", "script-src",
     "const s = document.createElement('script');"
     "s.src = 'data:text/javascript,window.__ran.push(\"data: script\")'; document.body.append(s);"),
    ("a script from the server", "script-src",
     "const s = document.createElement('script'); s.src = arguments[0] + 'x.js';"
     "document.body.append(s);"),
    ("an event handler attribute", "script-src",
     "const b = document.createElement('button');"
     "b.setAttribute('onclick', 'window.__ran.push(\"handler\")'); document.body.append(b);"
     "b.click(); b.remove();"),
    ("a javascript: link", "script-src",
     "const a = document.createElement('a'); a.href = 'javascript:window.__ran.push(\"link\")';"
     "document.body.append(a); a.click(); a.remove();"),
    ("a string timer", "script-src",
     "setTimeout('window.__ran.push(\"string timer\")', 0);"),
    ("a style element", "style-src",
     "const s = document.createElement('style');"
     "s.textContent = '#tobrel-desktop { visibility: hidden }'; document.head.append(s);"),
    ("a picture from the server", "img-src",
     "const i = new Image(); i.src = arguments[0] + 'x.png'; document.body.append(i);"),
    ("a request to the server", "connect-src",
     "fetch(arguments[0] + 'x.json').catch(() => {});"),
    ("a frame", "frame-src",
     "const f = document.createElement('iframe'); f.src = arguments[0] + 'x.html';"
     "document.body.append(f);"),
    ("a form sent to the server", "form-action",
     "const f = document.createElement('form'); f.action = arguments[0] + 'x'; f.method = 'post';"
     "f.target = 'nowhere'; document.body.append(f);"
     "try { f.submit(); } catch (e) { /* Firefox also throws */ } f.remove();"),
)


class Policy(PageTest):
    """The page's Content-Security-Policy: the program works under it, and
    what someone might slip into the page is refused."""

    def setUp(self):
        self.page.open(page_copy(self, RECORD_REFUSALS))

    def refused(self):
        return self.page.js("return window.__refused")

    def test_the_program_runs_under_it(self):
        pg = self.page
        policy = pg.attribute('meta[http-equiv="Content-Security-Policy"]', "content")
        self.assertIn("default-src 'none'", policy)
        pg.keys("-", "3", Key.TAB, "2")
        self.wait_value(p.RESULT, "4.97")
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        pg.wait(lambda: pg.js("return Array.from(document.querySelectorAll('img:not([hidden])'))"
                              ".every((i) => i.complete && i.naturalWidth > 0)"),
                "the pictures and icons drawn")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        pg.alt(Key.SPACE)
        pg.wait(pg.menu, "the system menu")
        pg.keys(Key.ESCAPE)
        pg.wait(lambda: not pg.menu(), "the menu to close")
        self.assertTrue(pg.js("return document.fonts.check('11px \"Tobrel Sans\"')"),
                        "the dialog font")
        self.assertEqual(self.refused(), [])

    def test_what_is_slipped_in_is_refused(self):
        pg = self.page
        server = self.serve()
        base = server.url("")
        for what, directive, script in SLIPPED_IN:
            with self.subTest(what):
                before = len(self.refused())
                pg.js(script, base)
                pg.wait(lambda: any(r.startswith(directive) for r in self.refused()[before:]),
                        "the policy to refuse %s (refused: %s)" % (what, self.refused()[before:]))
        self.assertEqual(pg.js("return window.__ran"), [])
        self.assertEqual(pg.js("return getComputedStyle(document.getElementById('tobrel-desktop'))"
                               ".visibility"), "visible")
        self.assertEqual(server.paths, [], "nothing asked of the server")
        # The program carries on.
        pg.keys("-", "3", Key.TAB, "2")
        self.wait_value(p.RESULT, "4.97")


class Missing(unittest.TestCase):
    """The page says what it needs where the browser lacks it."""

    def assert_says(self, engine, url, message_id, words):
        pg = p.Page(engine, url)
        engine.get(url)
        shown = pg.wait(lambda: pg.js("const m = document.getElementById(arguments[0]);"
                                      "return m && m.offsetHeight > 0 ? m.innerText : null;",
                                      message_id), "the message " + message_id)
        self.assertIn(words, shown)
        # No window shows, not even the one drawn into the page.
        self.assertFalse(pg.js("return Array.from(document.querySelectorAll('.tobrel-frame'))"
                               ".some((f) => f.offsetHeight > 0)"))
        self.assertEqual(pg.js("return Array.from(document.querySelectorAll('.tobrel-missing'))"
                               ".filter((m) => m.offsetHeight > 0).length"), 1,
                         "one message, the one that applies")

    def test_without_javascript(self):
        engine = engines.start(ENGINE, javascript=False)
        try:
            self.assert_says(engine, Path(PAGE_FILE).resolve().as_uri(), "tobrel-no-script",
                             "Tobrel needs JavaScript")
        finally:
            engine.quit()

    def test_without_the_engines_decoders(self):
        # An engine without Uint8Array.fromBase64 decodes the WebAssembly
        # and the font the older way, one without DecompressionStream
        # inflates the WebAssembly with the page's own inflater, and the
        # program starts alike.
        for missing in ("Uint8Array.fromBase64", "window.DecompressionStream"):
            with self.subTest(missing=missing):
                engine = engines.start(ENGINE)
                try:
                    pg = p.Page(engine, page_copy(self, "delete %s;" % missing))
                    pg.open()
                    self.assertEqual([pg.value(c) for c in (p.ATTENUATION, p.INPUT_SWR, p.RESULT)],
                                     ["0", "1", "1.00"])
                    pg.keys("-", "3")
                    pg.wait(lambda: pg.value(p.RESULT) == expected_result(-3.0, 1.0), "the result")
                finally:
                    engine.quit()

    def test_without_webassembly(self):
        engine = engines.start(ENGINE)
        try:
            # A browser that offers no WebAssembly, or has it turned off.
            self.assert_says(engine, page_copy(self, "delete window.WebAssembly;"),
                             "tobrel-no-wasm", "Tobrel needs WebAssembly")
        finally:
            engine.quit()


if __name__ == "__main__":
    ENGINE = sys.argv.pop(1)
    PAGE_FILE = sys.argv.pop(1)
    unittest.main()
