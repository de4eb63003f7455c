"""End-to-end tests of the browser build: Tobrel.html in headless Chromium,
driven with real key and mouse events.

    e2e_test.py PATH/TO/Tobrel.html [unittest options]
"""
import math
import sys
import unittest
from pathlib import Path

from selenium.webdriver.common.keys import Keys

import page as p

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


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver, cls.profile = p.start_chromium()
        cls.page = p.Page(cls.driver, Path(PAGE_FILE).resolve().as_uri())

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        import shutil
        shutil.rmtree(cls.profile, ignore_errors=True)

    def setUp(self):
        self.page.open()

    def wait_value(self, control_id, text, dialog_id=p.MAIN):
        self.page.wait(lambda: self.page.value(control_id, dialog_id) == text,
                       "field %d to read %r (it reads %r)" % (
                           control_id, text, self.page.value(control_id, dialog_id)))


class StartUp(PageTest):
    def test_texts_focus_and_selection(self):
        pg = self.page
        self.assertEqual(self.driver.title, "Tobrel")
        self.assertEqual(pg.value(p.ATTENUATION), "0")
        self.assertEqual(pg.value(p.INPUT_SWR), "1")
        self.assertEqual(pg.value(p.RESULT), "1.00")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        self.assertEqual(pg.selection(), "0")
        frame = pg.frame(p.MAIN)
        self.assertEqual(frame.find_element("css selector", ".tobrel-title").text, "Tobrel")
        self.assertTrue(pg.js("return !arguments[0].querySelector('.tobrel-caption-icon').hidden"
                              " && arguments[0].querySelector('.tobrel-caption-icon').complete",
                              frame), "the small icon in the caption")

    def test_main_window_centred_and_laid_out_in_dialog_units(self):
        pg = self.page
        r = pg.js("const f = document.querySelector('.tobrel-frame[data-dialog-id=\"102\"]');"
                  "return [f.offsetLeft, f.offsetTop, f.offsetWidth, f.offsetHeight,"
                  " innerWidth, innerHeight];")
        left, top, width, height, vw, vh = r
        self.assertLessEqual(abs(left - (vw - width) // 2), 1)
        self.assertLessEqual(abs(top - (vh - height) // 2), 1)
        # Liberation Sans at 10 pixels: base units 6 x 13, as in the Qt build.
        client = pg.dialog(p.MAIN)
        self.assertEqual(client.size, {"width": mul_div(214, 6, 4), "height": mul_div(149, 13, 8)})
        edit = pg.control(p.MAIN, p.ATTENUATION)
        box = pg.js("const e = arguments[0]; return [e.offsetLeft, e.offsetTop, e.offsetWidth,"
                    " e.offsetHeight];", edit)
        self.assertEqual(box, [mul_div(77, 6, 4), mul_div(22, 13, 8), mul_div(55, 6, 4),
                               mul_div(14, 13, 8)])

    def test_page_contract_and_accessibility(self):
        pg = self.page
        result = pg.control(p.MAIN, p.RESULT)
        self.assertTrue(result.get_property("readOnly"))
        self.assertEqual(result.get_attribute("aria-live"), "polite")
        for control_id, label, shortcut in ((p.ATTENUATION, "Cable Attenuation (actual value in dB):",
                                             "Alt+A"),
                                            (p.INPUT_SWR, "Checked SWR at input of cable:", "Alt+S"),
                                            (p.RESULT, "Actual antenna SWR:", None)):
            edit = pg.control(p.MAIN, control_id)
            labelled = pg.js("return document.getElementById(arguments[0].getAttribute("
                             "'aria-labelledby')).textContent", edit)
            self.assertEqual(labelled, label)
            self.assertEqual(edit.get_attribute("aria-keyshortcuts"), shortcut)
            for attribute in ("autocomplete", "autocorrect", "autocapitalize", "spellcheck"):
                self.assertIn(edit.get_attribute(attribute), ("off", "none", "false"), attribute)
        underlined = pg.js("return Array.from(document.querySelectorAll("
                           "'.tobrel-client[data-dialog-id=\"102\"] .tobrel-label u'))"
                           ".map(u => u.textContent)")
        self.assertEqual(underlined, ["A", "S"])
        picture = pg.dialog(p.MAIN).find_element("css selector", "img.tobrel-picture")
        self.assertTrue(picture.get_attribute("alt"))
        self.assertTrue(pg.js("return arguments[0].complete && arguments[0].naturalWidth > 0",
                              picture), "the picture is drawn from its bitmap")
        self.assertEqual(pg.js("return document.querySelectorAll('[data-dialog-id]').length"), 2)

    def test_no_network_request(self):
        pg = self.page
        pg.network_requests()
        pg.open()
        pg.keys("-", "2")
        self.wait_value(p.RESULT, "1.00")
        pg.click(pg.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        pg.keys(Keys.ESCAPE)
        fetched = [u for u in pg.network_requests() if not u.startswith(("data:", "blob:"))]
        self.assertEqual(fetched, [pg.url])

    def test_served_by_a_web_server(self):
        import functools
        import http.server
        import threading
        pg = self.page
        handler = functools.partial(http.server.SimpleHTTPRequestHandler,
                                    directory=str(Path(PAGE_FILE).resolve().parent))
        handler.log_message = lambda *args: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            url = "http://127.0.0.1:%d/%s" % (server.server_port, Path(PAGE_FILE).name)
            pg.network_requests()
            self.driver.get(url)
            pg.wait(lambda: pg.dialog(p.MAIN) is not None and pg.focused_id() == p.ATTENUATION,
                    "the main window from the web server")
            pg.keys("-", "2")
            self.wait_value(p.RESULT, "1.00")
            fetched = [u for u in pg.network_requests() if not u.startswith(("data:", "blob:"))]
            self.assertEqual(fetched, [url])
        finally:
            server.shutdown()
            server.server_close()


class Typing(PageTest):
    def test_live_results_while_typing(self):
        pg = self.page
        pg.keys(Keys.TAB, "2")  # SWR 2, attenuation 0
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
        pg.keys(Keys.HOME, Keys.ARROW_RIGHT, "1")  # -13.5: out of range
        self.wait_value(p.RESULT, "Wrong data!")
        pg.keys(Keys.BACKSPACE)
        self.wait_value(p.RESULT, expected_result(-3.5, 2.0))

    def test_result_is_read_only(self):
        pg = self.page
        pg.keys(Keys.TAB, Keys.TAB)
        self.assertEqual(pg.focused_id(), p.RESULT)
        pg.keys("7", Keys.BACKSPACE, Keys.DELETE)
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
        box = pg.wait(pg.alert, "the alert")
        self.assertEqual(box.find_element("css selector", ".tobrel-box-body").text, p.ALERT)
        self.assertEqual(box.find_element("css selector", ".tobrel-title").text, "Tobrel")
        self.assertEqual(pg.js("return arguments[0].querySelector('[aria-label=\"Warning\"]')"
                               " !== null", box), True)
        self.assertEqual(pg.js("return document.getElementById(arguments[0].getAttribute("
                               "'aria-describedby')).textContent", box), p.ALERT)
        self.assertTrue(pg.inert(p.MAIN), "modal over the main window")
        self.assertEqual(pg.value(p.RESULT), before, "the result waits for the alert")
        self.assertEqual(pg.js("return document.activeElement.textContent"), "OK")
        pg.keys(Keys.ENTER)
        pg.wait(lambda: pg.alert() is None, "the alert to close")
        self.wait_value(p.RESULT, "Error!")
        self.assertEqual(pg.value(p.ATTENUATION), exact)
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        self.assertFalse(pg.inert(p.MAIN))


class Keyboard(PageTest):
    def test_tab_order_and_mnemonics(self):
        pg = self.page
        for control_id in (p.INPUT_SWR, p.RESULT, p.ABOUT_BUTTON, p.IDCANCEL, p.ATTENUATION):
            pg.keys(Keys.TAB)
            pg.wait(lambda: pg.focused_id() == control_id, "the focus on %d" % control_id)
        self.assertEqual(pg.selection(), "0", "a tab into an edit selects its text")
        pg.chord(Keys.SHIFT, Keys.TAB)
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


class AboutBox(PageTest):
    def open_about(self):
        pg = self.page
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")
        pg.wait(lambda: pg.focused_dialog() == p.ABOUT, "the focus in the About box")
        self.assertTrue(pg.inert(p.MAIN), "the main window is inert under the About box")

    def test_from_the_button_closed_with_ok(self):
        pg = self.page
        pg.click(pg.control(p.MAIN, p.ABOUT_BUTTON))
        self.open_about()
        self.assertEqual(pg.frame(p.ABOUT).find_element("css selector", ".tobrel-title").text,
                         "About Tobrel")
        self.assertEqual(pg.value(p.ADDRESS, p.ABOUT), "http://www.example.com/tobrel/")
        self.assertTrue(pg.value(p.NOTICE, p.ABOUT).startswith("This program is free"))
        self.assertEqual(pg.focused_id(), p.IDOK, "the first tab stop: OK")
        pg.click(pg.control(p.ABOUT, p.IDOK))
        pg.wait(lambda: pg.dialog(p.ABOUT) is None, "the About box to close")
        self.assertFalse(pg.inert(p.MAIN))
        pg.wait(lambda: pg.focused_id() == p.ABOUT_BUTTON, "the focus back on the button clicked")

    def test_from_the_system_menu_closed_with_escape(self):
        pg = self.page
        pg.right_click(pg.dialog(p.MAIN), -150, 100)  # the dialog's background, lower left
        menu = pg.wait(pg.menu, "the system menu")
        items = [i.find_element("css selector", ".tobrel-item-text").text
                 for i in menu.find_elements("css selector", '[role="menuitem"]')]
        self.assertEqual(items, ["Move", "Close", "About Tobrel..."])
        self.assertEqual(len(menu.find_elements("css selector", '[role="separator"]')), 1)
        about = menu.find_elements("css selector", '[role="menuitem"]')[2]
        pg.click(about)
        self.open_about()
        pg.keys(Keys.ESCAPE)
        pg.wait(lambda: pg.dialog(p.ABOUT) is None, "Escape to close the About box")
        self.assertEqual(pg.focused_dialog(), p.MAIN)

    def test_copy_puts_exactly_the_address_on_the_clipboard(self):
        pg = self.page
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        pg.js("return navigator.clipboard.writeText('something else')")
        pg.keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.ENTER)  # Enter on the About button
        self.open_about()
        pg.click(pg.control(p.ABOUT, p.COPY))
        clip = lambda: self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))")
        pg.wait(lambda: clip() == "http://www.example.com/tobrel/", "the address on the clipboard")
        pg.keys(Keys.ENTER)  # the Copy button has the focus: Enter copies again, not OK
        self.assertIsNotNone(pg.dialog(p.ABOUT))
        pg.click(pg.control(p.ABOUT, p.IDOK))
        pg.wait(lambda: pg.dialog(p.ABOUT) is None, "OK to close the About box")


    def test_copy_without_the_clipboard_api(self):
        pg = self.page
        # A browser without the clipboard API's writeText: the edit's own copy
        # command puts the address there. Reading stays, to check it.
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        pg.js("return navigator.clipboard.writeText('something else')")
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "Clipboard.prototype.writeText = undefined;"})
        try:
            pg.open()
            self.assertIsNone(pg.js("return navigator.clipboard.writeText"))
            pg.click(pg.control(p.MAIN, p.ABOUT_BUTTON))
            self.open_about()
            pg.click(pg.control(p.ABOUT, p.COPY))
            clip = lambda: self.driver.execute_async_script(
                "navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))")
            pg.wait(lambda: clip() == "http://www.example.com/tobrel/",
                    "the address on the clipboard")
            self.assertEqual(pg.focused_id(), p.COPY, "the focus stays on the button")
            pg.keys(Keys.ESCAPE)
            pg.wait(lambda: pg.dialog(p.ABOUT) is None, "Escape to close the About box")
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": script["identifier"]})


class SystemMenu(PageTest):
    def test_alt_space_opens_it_and_escape_closes_it(self):
        pg = self.page
        pg.alt(Keys.SPACE)
        menu = pg.wait(pg.menu, "the system menu from Alt+Space")
        self.assertEqual(pg.js("return document.activeElement.getAttribute('role')"), "menuitem")
        self.assertEqual(menu.get_attribute("role"), "menu")
        pg.keys(Keys.ESCAPE)
        pg.wait(lambda: pg.menu() is None, "the menu to close")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)
        self.assertIsNotNone(pg.dialog(p.MAIN), "Escape in the menu leaves the program running")

    def test_caption_icon_and_move(self):
        pg = self.page
        frame = pg.frame(p.MAIN)
        start = (frame.location["x"], frame.location["y"])
        pg.right_click(frame.find_element("css selector", ".tobrel-caption-icon"))
        menu = pg.wait(pg.menu, "the system menu from the caption icon")
        move = menu.find_elements("css selector", '[role="menuitem"]')[0]
        pg.click(move)
        pg.wait(lambda: pg.js("return document.activeElement.style.cursor") == "move",
                "moving")
        pg.actions().move_by_offset(5, 5).move_by_offset(40, 30).click().perform()
        pg.wait(lambda: (frame.location["x"], frame.location["y"]) == (start[0] + 40, start[1] + 30),
                "the window to follow the mouse")
        self.assertEqual(pg.focused_id(), p.ATTENUATION)


class Ending(PageTest):
    def assert_ended_and_restart(self):
        pg = self.page
        line = pg.wait(pg.ended_line, "the page to say that Tobrel has ended")
        self.assertIsNone(pg.dialog(p.MAIN))
        self.assertTrue(line.text.startswith("Tobrel has ended."))
        button = line.find_element("css selector", "button")
        pg.click(button)
        pg.wait(lambda: pg.dialog(p.MAIN) is not None and pg.focused_id() == p.ATTENUATION,
                "Tobrel started again")
        self.assertIsNone(pg.ended_line())
        self.assertEqual(pg.value(p.RESULT), "1.00")

    def test_enter_in_a_field(self):
        self.page.keys(Keys.ENTER)
        self.assert_ended_and_restart()

    def test_escape(self):
        self.page.keys(Keys.ESCAPE)
        self.assert_ended_and_restart()

    def test_exit_button(self):
        self.page.click(self.page.control(p.MAIN, p.IDCANCEL))
        self.assert_ended_and_restart()

    def test_close_box(self):
        self.page.click(self.page.frame(p.MAIN).find_element("css selector", ".tobrel-close"))
        self.assert_ended_and_restart()

    def test_alt_f4(self):
        self.page.alt(Keys.F4)
        self.assert_ended_and_restart()

    def test_close_from_the_system_menu(self):
        pg = self.page
        pg.alt(Keys.SPACE)
        pg.wait(pg.menu, "the system menu")
        pg.keys("c")
        self.assert_ended_and_restart()


if __name__ == "__main__":
    PAGE_FILE = sys.argv.pop(1)
    unittest.main()
