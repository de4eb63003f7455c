"""One small adapter per browser engine, so that the same test cases run in
Chromium, Firefox and WebKit.

Every adapter offers the same few operations, in CSS pixels of the viewport
and in W3C key names ("Tab", "Enter", "ArrowRight", "Alt", a character...):

    get(url)  back()  title()  js(body, *args)  js_await(body, *args)  frame_js(body)
    press(keys)  chord(modifier or [modifiers], key)  click(x, y, button)  move(x, y)
    screenshot(path, selector=None)  requests()  quit()
    resize(width, height, touch=False, pixel_ratio=1)
    tap(x, y)  touch_drag(points)  long_press(x, y, seconds)
    visible_height(height)

resize() gives the page a viewport of that many CSS pixels (a turned phone,
a narrow screen; pixel_ratio 2 with half the size is the page zoomed to
200 %), as a touch screen where `touch` is set; an engine that cannot
raises Unsupported. The touch operations are the engine's own touch input
(Chromium: Input.dispatchTouchEvent over the DevTools protocol; Firefox: BiDi
pointer actions of type touch); WebKitGTK's driver has none (Unsupported).

visible_height() leaves the layout viewport as it is and makes the visual
viewport (what the user sees of the page) that many CSS pixels high, as an
on-screen keyboard does; None gives it back its whole height. Headless
Chromium has no on-screen keyboard: over the DevTools protocol the page is
pinched (Emulation.setPageScaleFactor) until the visual viewport is that
high. Firefox's and WebKitGTK's drivers cannot (Unsupported): the nearest
they give is resize() to a lower viewport.

Keys and clicks are input actions of the engine's WebDriver (classic or
BiDi), which the engine turns into real, trusted key and mouse events.
js() runs a function body with JSON arguments; js_await() waits for the
promise it may return; frame_js() runs one in the page's first frame, of
any origin. requests() lists the URLs the engine loaded since the
last call, or None where the engine does not tell.

emulate_media(features) gives the page's media queries those values
(prefers-color-scheme, forced-colors, display-mode): Chromium over the
DevTools protocol; the others raise Unsupported.

    start("chromium" | "firefox" | "webkit", javascript=True, minimum_font=None)

minimum_font: the browser's setting of a minimum font size, in CSS pixels
(Chromium's and Firefox's preferences; WebKitGTK's MiniBrowser offers none
among its options: Unsupported).
"""

import sys
from pathlib import Path

# tools/lib/confined.py: the displays and ports a run may take.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "lib"))

ENGINES = ("chromium", "firefox", "webkit")
VIEWPORT = (900, 700)


class Unsupported(Exception):
    """What this engine's driver cannot do."""


class Key:
    TAB, ENTER, ESCAPE, SPACE = "Tab", "Enter", "Escape", " "
    BACKSPACE, DELETE, HOME, END = "Backspace", "Delete", "Home", "End"
    ARROW_LEFT, ARROW_RIGHT, ARROW_UP, ARROW_DOWN = "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"
    F4 = "F4"
    ALT, SHIFT, CONTROL = "Alt", "Shift", "Control"


def start(name, javascript=True, minimum_font=None):
    if name == "chromium":
        from engine_chromium import Chromium as engine
    elif name == "firefox":
        from engine_firefox import Firefox as engine
    elif name == "webkit":
        from engine_webkit import WebKit as engine
    else:
        raise ValueError("no such engine: %r (one of %s)" % (name, ", ".join(ENGINES)))
    if minimum_font is None:
        return engine(javascript=javascript)
    return engine(javascript=javascript, minimum_font=minimum_font)
