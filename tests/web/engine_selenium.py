"""What the two engines driven through classic WebDriver (Selenium) share:
Chromium through chromedriver and WebKitGTK through WebKitWebDriver."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from engines import Key

_KEYS = {
    Key.TAB: Keys.TAB, Key.ENTER: Keys.ENTER, Key.ESCAPE: Keys.ESCAPE,
    Key.BACKSPACE: Keys.BACKSPACE, Key.DELETE: Keys.DELETE, Key.HOME: Keys.HOME, Key.END: Keys.END,
    Key.ARROW_LEFT: Keys.ARROW_LEFT, Key.ARROW_RIGHT: Keys.ARROW_RIGHT,
    Key.ARROW_UP: Keys.ARROW_UP, Key.ARROW_DOWN: Keys.ARROW_DOWN, Key.F4: Keys.F4,
    Key.ALT: Keys.ALT, Key.SHIFT: Keys.SHIFT, Key.CONTROL: Keys.CONTROL,
}
_BUTTONS = {"left": MouseButton.LEFT, "right": MouseButton.RIGHT}


def _key(name):
    if name in _KEYS:
        return _KEYS[name]
    if len(name) != 1:
        raise ValueError("no such key: %r" % name)
    return name


class SeleniumEngine:
    driver = None

    def get(self, url):
        self.driver.get(url)

    def back(self):
        self.driver.back()

    def title(self):
        return self.driver.title

    def js(self, body, *args):
        return self.driver.execute_script(body, *args)

    def frame_js(self, body):
        self.driver.switch_to.frame(0)
        try:
            return self.driver.execute_script(body)
        finally:
            self.driver.switch_to.default_content()

    def js_await(self, body, *args):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const args = Array.prototype.slice.call(arguments, 0, -1);"
            "Promise.resolve().then(() => (function () {" + body + "}).apply(null, args))"
            ".then(done, (e) => done({ error: String(e) }));", *args)

    def press(self, keys):
        chain = ActionChains(self.driver)
        for k in keys:
            chain.send_keys(_key(k))
        chain.perform()

    def chord(self, modifier, key):
        held = list(modifier) if isinstance(modifier, (list, tuple)) else [modifier]
        chain = ActionChains(self.driver)
        for m in held:
            chain.key_down(_key(m))
        chain.send_keys(_key(key))
        for m in reversed(held):
            chain.key_up(_key(m))
        chain.perform()

    def click(self, x, y, button="left"):
        chain = ActionChains(self.driver)
        pointer = chain.w3c_actions.pointer_action
        pointer.move_to_location(int(round(x)), int(round(y)))
        pointer.click(button=_BUTTONS[button])
        chain.w3c_actions.perform()

    def move(self, x, y):
        chain = ActionChains(self.driver)
        chain.w3c_actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
        chain.w3c_actions.perform()

    def computed(self, selector):
        """The role and name the engine's accessibility computes for the
        element (WebDriver's Get Computed Role and Label)."""
        element = self.driver.find_element(By.CSS_SELECTOR, selector)
        return element.aria_role, element.accessible_name

    def screenshot(self, path, selector=None):
        if selector is None:
            self.driver.save_screenshot(str(path))
        else:
            self.driver.find_element(By.CSS_SELECTOR, selector).screenshot(str(path))
