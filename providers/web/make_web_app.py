"""Makes the installable web app: a folder to put on any static web server,
and the same as a zip.

    make_web_app.py PAGE ICONS OUTDIR ZIP DESCRIPTION [CHROMIUM]

PAGE is the finished Tobrel.html, ICONS the folder where extract_icons.py
wrote the program's icon (<n>x<n>/apps/tobrel.png and
scalable/apps/tobrel.svg). OUTDIR becomes the folder, emptied first:

    index.html             the page, with its description, its manifest
                           and the registration of its service worker, its
                           policy widened to them
    manifest.webmanifest   name, description, categories, language, icons,
                           screenshots, standalone display, colours
    service_worker.js      keeps the files but the screenshots for use
                           offline, each checked against its hash (a
                           request's integrity)
    icons/tobrel-<n>.png   48 to 512 px, and icons/tobrel.svg
    icons/tobrel-maskable-<n>.png
                           192 and 512 px: the icon on the window's grey,
                           whole inside the central circle that a round or
                           any other mask keeps
    screenshots/<form>.png the page in a phone's viewport (narrow) and a
                           desktop's (wide), where CHROMIUM is given:
                           headless, it shows the page to the program's start

ZIP holds the folder under its own name, in name order; the build then
gives it fixed times (normalize_zip.py). The output depends on nothing but
the inputs (and the screenshots on the Chromium).
"""
import base64
import fcntl
import hashlib
import html
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_policy  # noqa: E402

sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, "packaging", "scripts"))
from extract_icons import png, scaled  # noqa: E402

ICON_SIZES = (48, 64, 96, 128, 192, 256, 384, 512)
# The caption's blue and the desktop's, as the page draws them.
THEME_COLOUR, BACKGROUND_COLOUR = "#0a246a", "#3a6ea5"
MASKABLE_SIZES = (192, 512)
# The window's face, on which the icon is drawn: its black outlines are lost
# on the caption's blue.
MASKABLE_BACKGROUND = "#d4d0c8"
# What a mask may cut: all but the central circle of 80 % of the width.
SAFE_ZONE = 0.8
# The bitmap the maskable icons are drawn from, as extract_icons.py wrote it.
ICON_BITMAP = 32
CATEGORIES = ["utilities"]
# Viewports of the screenshots: a phone held upright and a desktop.
SCREENSHOTS = {"narrow": (390, 844), "wide": (1280, 800)}
# The manifest, its icons (which the browser fetches under the page's
# policy) and the service worker come from the app's own folder.
OWN_FOLDER = ("img", "manifest", "worker")


def _template(name):
    with open(os.path.join(HERE, "web_app", name), encoding="utf-8") as f:
        return f.read()


def web_app_page(page, description):
    """The page as the folder has it."""
    head_end, body_end = page.count("</head>"), page.count("</body>")
    if head_end != 1 or body_end != 1:
        raise ValueError("the page should have one </head> and one </body>")
    own = page_policy.policy(page)
    head = ('<meta name="description" content="%s">\n'
            '<link rel="manifest" href="manifest.webmanifest">\n'
            '<meta name="theme-color" content="%s">\n</head>' % (html.escape(description), THEME_COLOUR))
    script = "<script>%s</script>\n</body>" % _template("register_service_worker.js")
    page = page.replace("</head>", head).replace("</body>", script)
    # The page's policy, computed again with the script added, and widened.
    if page.count('content="%s"' % own) != 1:
        raise ValueError("the page does not hold its own policy")
    return page.replace('content="%s"' % own, 'content="%s"' % page_policy.policy(page, OWN_FOLDER))


def read_png(data):
    """The RGBA rows of a PNG as png() writes it: 8-bit RGBA, unfiltered."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if (depth, kind, interlace) != (8, 6, 0):
        raise ValueError("not an 8-bit RGBA PNG without interlace")
    pixels, at = b"", 8
    while at < len(data):
        length, chunk = struct.unpack(">I4s", data[at:at + 8])
        if chunk == b"IDAT":
            pixels += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride = zlib.decompress(pixels), 1 + 4 * width
    if len(raw) != stride * height or any(raw[y * stride] for y in range(height)):
        raise ValueError("not unfiltered rows")
    return width, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def maskable(size, rows, background):
    """The icon on the background, scaled by the largest whole factor that
    keeps every pixel of it inside the safe zone, centred."""
    width = len(rows)
    solid = [(x, y) for y, row in enumerate(rows) for x in range(width) if row[4 * x + 3]]
    if not solid:
        raise ValueError("the icon is empty")

    def fits(factor):
        # Each pixel's farthest corner from the centre, in output pixels.
        reach = max(max(abs(x - width / 2), abs(x + 1 - width / 2)) ** 2
                    + max(abs(y - width / 2), abs(y + 1 - width / 2)) ** 2
                    for x, y in solid) ** 0.5 * factor
        return reach <= SAFE_ZONE * size / 2 and (size - width * factor) % 2 == 0

    factor = max((f for f in range(1, size // width + 1) if fits(f)), default=0)
    if not factor:
        raise ValueError("the icon does not fit a %d-px safe zone" % size)
    back = bytes.fromhex(background[1:]) + b"\xff"
    margin = (size - width * factor) // 2
    out = []
    for row in scaled(rows, factor):
        pixels = b"".join(bytes((c * row[x + 3] + b * (255 - row[x + 3]) + 127) // 255
                                for c, b in zip(row[x:x + 3], back)) + b"\xff"
                          for x in range(0, len(row), 4))
        out.append(back * margin + pixels + back * margin)
    return png(size, size, [back * size] * margin + out + [back * size] * margin)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


class DevTools:
    """Headless Chromium driven over its DevTools protocol on a pipe: JSON
    messages, each ended by a NUL byte, in on fd 3 and out on fd 4."""

    def __init__(self, chromium, profile):
        # Above 4, so that moving one to 3 or 4 closes none of the others.
        ends = os.pipe() + os.pipe()
        to_browser, self._send, self._receive, from_browser = (
            fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10) for fd in ends)
        for fd in ends:
            os.close(fd)
        def to_fds():
            os.dup2(to_browser, 3)
            os.dup2(from_browser, 4)
        # Without the sandbox, which refuses to run as root: the page is our
        # own and fetches nothing. The browser gets fds 3 and 4 and no other
        # (the others are not inherited).
        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-extensions", "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "about:blank"],
            preexec_fn=to_fds, close_fds=False, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self._buffer, self._id = b"", 0

    def call(self, method, session=None, **params):
        self._id += 1
        message = {"id": self._id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._send, json.dumps(message).encode("utf-8") + b"\0")
        while True:
            while b"\0" not in self._buffer:
                chunk = os.read(self._receive, 1 << 20)
                if not chunk:
                    raise OSError("Chromium ended")
                self._buffer += chunk
            line, self._buffer = self._buffer.split(b"\0", 1)
            answer = json.loads(line)
            if answer.get("id") == self._id:
                if "error" in answer:
                    raise ValueError("%s: %s" % (method, answer["error"].get("message")))
                return answer["result"]

    def close(self):
        try:
            self.call("Browser.close")
        except (OSError, ValueError):
            pass
        os.close(self._send)
        os.close(self._receive)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# The program has started: the page's first frame handed over to it, and
# its first field focused.
STARTED = ("document.readyState === 'complete' && !document.querySelector('[data-tobrel-first]')"
           " && document.activeElement instanceof HTMLInputElement")


def take_screenshots(chromium, page_path):
    """The page as Chromium shows it once the program has started, in each
    viewport (the narrow one a phone's, with touch): form factor -> PNG."""
    url = pathlib.Path(os.path.abspath(page_path)).as_uri()
    shots = {}
    with tempfile.TemporaryDirectory(prefix="tobrel-screenshots-") as profile:
        browser = DevTools(chromium, profile)
        try:
            for form, (width, height) in SCREENSHOTS.items():
                target = browser.call("Target.createTarget", url="about:blank")["targetId"]
                session = browser.call("Target.attachToTarget", targetId=target,
                                       flatten=True)["sessionId"]
                phone = form == "narrow"
                browser.call("Emulation.setDeviceMetricsOverride", session, width=width,
                             height=height, deviceScaleFactor=1, mobile=phone)
                browser.call("Emulation.setTouchEmulationEnabled", session, enabled=phone,
                             maxTouchPoints=5 if phone else 1)
                browser.call("Emulation.setFocusEmulationEnabled", session, enabled=True)
                browser.call("Page.navigate", session, url=url)
                deadline = time.monotonic() + 60
                while not browser.call("Runtime.evaluate", session, expression=STARTED,
                                       returnByValue=True)["result"].get("value"):
                    if time.monotonic() > deadline:
                        raise ValueError("the program did not start in the %s viewport" % form)
                    time.sleep(0.05)
                # Two frames on, the window as the program drew it is painted.
                browser.call("Runtime.evaluate", session, awaitPromise=True, expression=(
                    "document.fonts.ready.then(() => new Promise((done) =>"
                    " requestAnimationFrame(() => requestAnimationFrame(done))))"))
                shot = browser.call("Page.captureScreenshot", session, format="png")
                shots[form] = base64.b64decode(shot["data"])
                browser.call("Target.closeTarget", targetId=target)
                if png_size(shots[form]) != (width, height):
                    raise ValueError("the %s screenshot is %d x %d" % ((form,) + png_size(shots[form])))
        finally:
            browser.close()
    return shots


def manifest(description, screenshots=None):
    icons = [{"src": "icons/tobrel-%d.png" % n, "sizes": "%dx%d" % (n, n), "type": "image/png"}
             for n in ICON_SIZES]
    icons.append({"src": "icons/tobrel.svg", "sizes": "any", "type": "image/svg+xml"})
    icons += [{"src": "icons/tobrel-maskable-%d.png" % n, "sizes": "%dx%d" % (n, n),
               "type": "image/png", "purpose": "maskable"} for n in MASKABLE_SIZES]
    return {
        "id": "./",
        "name": "Tobrel",
        "short_name": "Tobrel",
        "description": description,
        "categories": CATEGORIES,
        "lang": "en",
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "theme_color": THEME_COLOUR,
        "background_color": BACKGROUND_COLOUR,
        "icons": icons,
        **({"screenshots": [
            {"src": "screenshots/%s.png" % form, "sizes": "%dx%d" % png_size(shot),
             "type": "image/png", "form_factor": form,
             "label": "Tobrel, the program's window as it opens"}
            for form, shot in sorted(screenshots.items())]} if screenshots else {}),
    }


def integrity(data):
    """The file's hash as a request's integrity (Subresource Integrity)."""
    return "sha384-" + base64.b64encode(hashlib.sha384(data).digest()).decode("ascii")


def files(page, icons, description, screenshots=None):
    """The folder's files: relative name -> bytes. screenshots: form factor
    -> PNG, or None."""
    out = {"index.html": web_app_page(page, description).encode("utf-8"),
           "manifest.webmanifest": (json.dumps(manifest(description, screenshots), indent=2)
                                    + "\n").encode("utf-8")}
    for form, shot in (screenshots or {}).items():
        out["screenshots/%s.png" % form] = shot
    sources = {"icons/tobrel-%d.png" % n: os.path.join(icons, "%dx%d" % (n, n), "apps", "tobrel.png")
               for n in ICON_SIZES}
    sources["icons/tobrel.svg"] = os.path.join(icons, "scalable", "apps", "tobrel.svg")
    for name, path in sources.items():
        with open(path, "rb") as f:
            out[name] = f.read()
    bitmap = os.path.join(icons, "%dx%d" % (ICON_BITMAP, ICON_BITMAP), "apps", "tobrel.png")
    with open(bitmap, "rb") as f:
        width, rows = read_png(f.read())
    if width != ICON_BITMAP or len(rows) != width:
        raise ValueError("the icon bitmap is not %d x %d" % (ICON_BITMAP, ICON_BITMAP))
    for n in MASKABLE_SIZES:
        out["icons/tobrel-maskable-%d.png" % n] = maskable(n, rows, MASKABLE_BACKGROUND)
    # The version: a hash over every file's name and contents. The
    # screenshots are for the browser's install dialog, which needs the
    # network anyway: not kept for use offline.
    digest = hashlib.sha256()
    for name in sorted(out):
        digest.update(b"%s\0%d\0" % (name.encode("utf-8"), len(out[name])) + out[name])
    kept = [name for name in sorted(out) if not name.startswith("screenshots/")]
    worker = (_template("service_worker.js")
              .replace("@TOBREL_WEB_APP_VERSION@", digest.hexdigest()[:20])
              .replace("@TOBREL_WEB_APP_FILES@",
                       json.dumps({name: integrity(out[name]) for name in kept}, indent=2)))
    out["service_worker.js"] = worker.encode("utf-8")
    return out


def write(folder, zip_path, contents):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    top = os.path.basename(os.path.normpath(folder))
    os.makedirs(os.path.dirname(os.path.abspath(zip_path)), exist_ok=True)
    with zipfile.ZipFile(zip_path + ".new", "w") as z:
        for name in sorted(contents):
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(contents[name])
            z.writestr(top + "/" + name, contents[name], zipfile.ZIP_DEFLATED)
    os.replace(zip_path + ".new", zip_path)


def main():
    if len(sys.argv) not in (6, 7):
        sys.exit("usage: make_web_app.py PAGE ICONS OUTDIR ZIP DESCRIPTION [CHROMIUM]")
    page_path, icons, folder, zip_path, description = sys.argv[1:6]
    chromium = sys.argv[6] if len(sys.argv) == 7 else None
    with open(page_path, encoding="utf-8", newline="") as f:
        page = f.read()
    try:
        screenshots = take_screenshots(chromium, page_path) if chromium else None
        contents = files(page, icons, description, screenshots)
    except (ValueError, OSError) as e:
        sys.exit("%s: %s" % (page_path, e))
    write(folder, zip_path, contents)


if __name__ == "__main__":
    main()
