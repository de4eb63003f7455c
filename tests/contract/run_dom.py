"""Runs the Win32 contract on the page's driver (contract.html) in a browser
engine, pressing the keys the checks ask for through the engine's own
input, and prints the suite's report; exits 1 unless every check passed.

    run_dom.py ENGINE PATH/TO/contract.html
"""
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "web"))
import engines  # noqa: E402
from engines import Key  # noqa: E402

# The page's console output, kept from the start (the program binds
# console.log as it starts).
CAPTURE = ("<script>window.__output = [];"
           "const log = console.log;"
           "console.log = function () { window.__output.push(Array.from(arguments).join(' '));"
           " log.apply(console, arguments); };</script>")

KEYS = {0x08: Key.BACKSPACE, 0x09: Key.TAB, 0x0D: Key.ENTER, 0x1B: Key.ESCAPE, 0x20: Key.SPACE,
        0x25: Key.ARROW_LEFT, 0x26: Key.ARROW_UP, 0x27: Key.ARROW_RIGHT, 0x28: Key.ARROW_DOWN,
        0x73: Key.F4, 0xBD: "-", 0xBE: "."}

TAKE = ("const c = window.tobrelContract; if (!c) return null;"
        "const r = c.requests.shift(); if (r) ++c.pressing; return r || null;")

# A paste as the user makes it: the text copied to the clipboard with Ctrl+C
# from an element of the runner's own outside the dialogs (its copy event
# gives the text exactly), then Ctrl+V in the focused control. The runner
# first pastes into a field of its own, to see what the engine's clipboard
# carries: where it changes the text (Firefox drops a NUL, WebKit turns a
# lone CR into LF), the control gets the text as the clipboard held it in a
# paste event of the runner's, and the runner says so.
COPY_FROM = ("const r = arguments[0]; const t = document.createElement('textarea');"
             "t.style.cssText = 'position:fixed;left:0;top:0;width:20px;height:20px';"
             "t.value = 'x'; t.id = 'contract-source';"
             "t.addEventListener('copy', (e) => { e.preventDefault();"
             " e.clipboardData.setData('text/plain', r.paste); });"
             "window.__contractBack = document.activeElement;"
             "document.body.append(t); t.focus(); t.select();")
PROBE = ("const t = document.getElementById('contract-source'); window.__contractGot = null;"
         "t.addEventListener('paste', (e) => { e.preventDefault();"
         " window.__contractGot = e.clipboardData.getData('text/plain'); });")
BACK = ("document.getElementById('contract-source').remove();"
        "window.__contractBack.focus(); return window.__contractGot;")
EXACT = ("const e = new Event('paste', { bubbles: true, cancelable: true });"
         "const text = arguments[0].paste;"
         "Object.defineProperty(e, 'clipboardData', { value: { getData: () => text } });"
         "document.activeElement.dispatchEvent(e);")


def paste(engine, request):
    engine.js(COPY_FROM, request)
    engine.chord(Key.CONTROL, "c")
    engine.js(PROBE)
    engine.chord(Key.CONTROL, "v")
    carried = engine.js(BACK)
    if carried == request["paste"]:
        engine.chord(Key.CONTROL, "v")
        return
    print("note: the engine's clipboard gives %r for %r: pasted as the clipboard held it"
          % (carried, request["paste"][:40]), flush=True)
    engine.js(EXACT, request)


def key_of(vk, shift):
    if vk in KEYS:
        return KEYS[vk]
    if ord("A") <= vk <= ord("Z"):
        return chr(vk) if shift else chr(vk).lower()
    if ord("0") <= vk <= ord("9"):
        return chr(vk)
    raise ValueError("no key for virtual key 0x%02X" % vk)


def press(engine, request):
    key = key_of(request["vk"], request["shift"])
    held = [m for m, on in ((Key.CONTROL, request["control"]), (Key.ALT, request["alt"]),
                            (Key.SHIFT, request["shift"] and (len(key) > 1 or request["control"])))
            if on]
    if held:
        engine.chord(held if len(held) > 1 else held[0], key)
    else:
        engine.press([key])


def main():
    engine_name, page = sys.argv[1], Path(sys.argv[2]).resolve()
    folder = Path(tempfile.mkdtemp(prefix="tobrel-contract-"))
    try:
        copy = folder / page.name
        copy.write_text(page.read_text(encoding="utf-8").replace("<head>", "<head>" + CAPTURE, 1),
                        encoding="utf-8")
        engine = engines.start(engine_name)
        try:
            engine.get(copy.as_uri())
            printed = 0
            deadline = time.monotonic() + 180
            while True:
                request = engine.js(TAKE)
                if request and "paste" in request:
                    paste(engine, request)
                    engine.js("--window.tobrelContract.pressing;")
                    continue
                if request:
                    press(engine, request)
                    engine.js("--window.tobrelContract.pressing;")
                    continue
                output = engine.js("return window.__output || []")
                for line in output[printed:]:
                    print(line, flush=True)
                printed = len(output)
                summary = [l for l in output if re.fullmatch(r"\d+ passed, \d+ failed", l)]
                if summary:
                    return 0 if summary[-1].endswith(" 0 failed") else 1
                if time.monotonic() > deadline:
                    print("the contract did not finish in time\n0 passed, 1 failed")
                    return 1
                time.sleep(0.01)
        finally:
            engine.quit()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
