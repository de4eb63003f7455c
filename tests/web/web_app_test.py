"""End-to-end tests of the installable web app, the folder that the browser
build makes for a static web server, served over http from 127.0.0.1 to a
real browser engine (engines.py).

    web_app_test.py ENGINE FOLDER PAGE ICONS [unittest options]

FOLDER is the web app, PAGE the Tobrel.html and ICONS the icons it was made
from: a test makes a new version of the app from them.
"""
import http.server
import json
import os
import re
import shutil
import struct
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import engines
import page as p
from engines import Key

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "providers" / "web"))
import make_web_app  # noqa: E402

ENGINE = FOLDER = PAGE = ICONS = None


def version(folder):
    """The version the folder's service worker keeps its files under."""
    worker = (Path(folder) / "service_worker.js").read_text(encoding="utf-8")
    return re.search(r"^const VERSION = '([0-9a-f]+)';$", worker, re.M).group(1)


TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
         ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".svg": "image/svg+xml"}
# The headers docs/hosting.md asks a server to add.
HOSTING_HEADERS = {"Content-Security-Policy": "frame-ancestors 'none'",
                   "X-Content-Type-Options": "nosniff"}


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser may drop a connection it no longer needs.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class AppServer:
    """Serves a folder over http on 127.0.0.1, as a static web server does,
    and keeps what it served, with the folder it came from. Another folder
    may take its place while it runs (folder), as an upload does; paths in
    `missing` are not found; `headers` go with every answer."""

    def __init__(self, folder, headers=None):
        self.folder = Path(folder)
        self.missing = set()
        self.headers = dict(headers or {})
        self.served = []
        self.served_at = []  # ms since the epoch, as the page's Date.now()
        lock = threading.Lock()
        server_self = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            # The types hosting.md asks for, whatever the system's list says.
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(server_self.folder), **kwargs)

            def send_head(self):
                with lock:
                    server_self.served_at.append(time.time() * 1000)
                    server_self.served.append((Path(self.directory), self.path))
                if self.path in server_self.missing:
                    self.send_error(404)
                    return None
                return super().send_head()

            def end_headers(self):
                for name, value in server_self.headers.items():
                    self.send_header(name, value)
                super().end_headers()

            def log_message(self, *args):
                pass

        self.server = _Server(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.server.server_port, path)

    def count(self, folder, path, since=0):
        """How often path was served from folder since served[since]."""
        return self.served[since:].count((Path(folder), path))

    def times(self, folder, path, since=0):
        """When path was served from folder since served[since], in order."""
        return [at for at, served in zip(self.served_at[since:], self.served[since:])
                if served == (Path(folder), path)]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# Follows the installs of new versions that the page's service worker
# registration sees from now on: when each began (ms since the epoch, on the
# clock the server reads too) and its states, the last one final.
WATCH_INSTALLS = """
return navigator.serviceWorker.getRegistration().then((registration) => {
  window.__installs = [];
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing, states = [worker.state];
    window.__installs.push({ start: Date.now(), states });
    worker.addEventListener('statechange', () => states.push(worker.state));
  });
  window.__registration = registration;
  return true;
});
"""
FINAL_STATES = ("activated", "redundant")
# The states of the page's registration's installing, waiting and active
# workers, and whether one controls the page.
REGISTRATION = """
return navigator.serviceWorker.getRegistration().then((r) => r && {
  workers: [r.installing, r.waiting, r.active].map((worker) => worker && worker.state),
  controlled: !!navigator.serviceWorker.controller,
});
"""


def version_files(folder):
    """The files the folder's service worker keeps."""
    worker = (Path(folder) / "service_worker.js").read_text(encoding="utf-8")
    return json.loads(re.search(r"^const FILES = (\{.*?\});$", worker, re.M | re.S).group(1))


# The shot the browser shows: its size, how many colours it holds, and the
# shares of the classic window's face grey and of the phone presentation's
# caption bar.
SHOT_COLOURS = """
const image = document.images[0];
return image.decode().then(() => {
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const colours = new Set();
  let face = 0, bar = 0;
  for (let i = 0; i < data.length; i += 4) {
    const colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    colours.add(colour);
    if (colour === 0xd4d0c8) face++;
    if (colour === 0x0a246a) bar++;
  }
  const pixels = data.length / 4;
  return { size: [canvas.width, canvas.height], colours: colours.size, face: face / pixels,
           bar: bar / pixels };
});
"""


def png_size(path):
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("%s is no PNG" % path)
    return list(struct.unpack(">II", data[16:24]))


class WebAppTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.engine = engines.start(ENGINE)

    @classmethod
    def tearDownClass(cls):
        cls.engine.quit()

    def serve(self, folder):
        """A server of its own for each test: a fresh origin, with nothing
        kept from another test."""
        server = AppServer(folder)
        self.addCleanup(server.close)
        return server

    def open(self, pg):
        """Opens the page afresh: a new document, whatever the engine keeps."""
        self.engine.js("window.__earlier = true")
        pg.open()
        self.assertIsNone(pg.js("return window.__earlier"), "a new document")

    def kept(self, pg):
        """The names of the caches that the app's service worker keeps."""
        return self.engine.js_await("return caches.keys()")

    def wait_kept(self, pg, folder, server=None, since=0):
        """Waits until the service worker controls the page and keeps the
        folder's version, and only that. Giving up, it tells what there was
        then: the caches, the registration's workers and, given the server,
        what it served since served[since] and from which folder."""
        wanted = version(folder)
        try:
            pg.wait(lambda: pg.js("return !!navigator.serviceWorker.controller")
                    and [name.rsplit(" ", 1)[-1] for name in self.kept(pg)] == [wanted],
                    "the service worker to keep version %s" % wanted,
                    # A give-up bound, not a speed: under a full test run's load
                    # Firefox took 29 s to fetch, install and activate a version.
                    timeout=90)
        except AssertionError as e:
            served = server and [("%+.1f s" % ((at - server.served_at[since]) / 1000),
                                  "this version" if f == Path(folder) else "another", path)
                                 for at, (f, path) in zip(server.served_at[since:], server.served[since:])]
            raise AssertionError("%s (kept: %s; registration: %s; served: %s)" % (
                e, self.kept(pg), self.engine.js_await(REGISTRATION), served)) from None

    def new_version(self):
        """The app made again from a page that differs by one meta element."""
        folder = Path(tempfile.mkdtemp(prefix="tobrel-web-app-")) / "Tobrel-web"
        self.addCleanup(shutil.rmtree, folder.parent, ignore_errors=True)
        page = Path(PAGE).read_text(encoding="utf-8")
        page = page.replace("</title>", '</title>\n<meta name="tobrel-test" content="new">', 1)
        description = json.loads((Path(FOLDER) / "manifest.webmanifest").read_text())["description"]
        make_web_app.write(str(folder), str(folder) + ".zip",
                           make_web_app.files(page, ICONS, description))
        self.assertNotEqual(version(folder), version(FOLDER))
        return folder

    def is_new(self, pg):
        return pg.js("return !!document.querySelector('meta[name=\"tobrel-test\"]')")

    def compute(self, pg):
        pg.keys("-", "3", Key.TAB, "2")
        pg.wait(lambda: pg.value(p.RESULT) == "4.97",
                "the result 4.97 (it reads %r)" % pg.value(p.RESULT))


class Offline(WebAppTest):
    def test_after_one_visit_it_opens_and_computes_with_the_server_stopped(self):
        server = self.serve(FOLDER)
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.wait_kept(pg, FOLDER)
        server.close()
        self.open(pg)
        self.compute(pg)
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT), "the About box")

    def test_a_new_version_is_picked_up(self):
        newer = self.new_version()
        server = self.serve(FOLDER)
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.wait_kept(pg, FOLDER)
        published = len(server.served)
        server.folder = newer  # published
        # Opened again, the page's service worker finds the new version and
        # keeps it in place of the old. (Which of the two this opening shows
        # depends on when the browser looked for it.)
        self.open(pg)
        self.wait_kept(pg, newer, server, published)
        self.open(pg)
        self.assertTrue(self.is_new(pg), "the new version")
        server.close()
        self.open(pg)
        self.assertTrue(self.is_new(pg), "the new version, offline")
        self.compute(pg)

    def test_the_folders_page_from_a_file(self):
        pg = p.Page(self.engine, (Path(FOLDER) / "index.html").resolve().as_uri())
        self.open(pg)
        self.compute(pg)


def mixed(test, base, other, *names):
    """A copy of the folder base with the named files from the folder other:
    an upload of other over base that has got that far."""
    folder = Path(tempfile.mkdtemp(prefix="tobrel-web-app-mixed-")) / "Tobrel-web"
    test.addCleanup(shutil.rmtree, folder.parent, ignore_errors=True)
    shutil.copytree(base, folder)
    for name in names:
        shutil.copyfile(Path(other) / name, folder / name)
    return folder


class Updates(WebAppTest):
    def installs(self, pg, server, folder):
        """Asks for an update until the browser has fetched the service
        worker from folder, then waits until every install that started
        since has ended: each one's states."""
        self.engine.js_await(WATCH_INSTALLS)
        mark = len(server.served)

        def ended():
            fetched = server.times(folder, "/service_worker.js", since=mark)
            if not fetched:
                self.engine.js_await("return window.__registration.update().then(() => 0, () => 0)")
                return None
            # An install begins after its worker has come; the browser's
            # updates run one after the other, so one that began after the
            # last fetch is that fetch's (and an earlier one may be seen too).
            installs = pg.js("return window.__installs")
            return (any(i["start"] >= fetched[-1] for i in installs)
                    and all(i["states"][-1] in FINAL_STATES for i in installs)
                    and [i["states"] for i in installs])

        try:
            return pg.wait(ended, "the installs from %s to end" % folder, timeout=90)
        except AssertionError as e:
            raise AssertionError("%s (the service worker fetched at %s, installs %s)" % (
                e, server.times(folder, "/service_worker.js", since=mark),
                pg.js("return window.__installs"))) from None

    def assert_kept_only(self, pg, folder):
        self.assertEqual([name.rsplit(" ", 1)[-1] for name in self.kept(pg)], [version(folder)])

    def test_a_half_finished_upload_is_never_kept(self):
        newer = self.new_version()
        # Each row: how far the upload of the new version has got.
        cases = [
            ("the new service worker, the old page",
             lambda: (mixed(self, FOLDER, newer, "service_worker.js"), set())),
            ("the new version, an icon still missing", lambda: (newer, {"/icons/tobrel-512.png"})),
        ]
        for what, upload in cases:
            with self.subTest(what):
                server = self.serve(FOLDER)
                pg = p.Page(self.engine, server.url(""))
                self.open(pg)
                self.wait_kept(pg, FOLDER)
                server.folder, server.missing = upload()
                installs = self.installs(pg, server, server.folder)
                self.assertEqual({states[-1] for states in installs}, {"redundant"}, installs)
                self.assert_kept_only(pg, FOLDER)
                # Opened again, the page is still the old version, kept
                # whole, whatever its service worker tries meanwhile.
                self.open(pg)
                self.assertFalse(self.is_new(pg))
                self.compute(pg)
                self.installs(pg, server, server.folder)
                self.assert_kept_only(pg, FOLDER)
                self.assertIsNone(pg.js("return window.__registration.waiting"))
                # Once the upload is complete, the next look takes it up.
                server.folder, server.missing = newer, set()
                self.open(pg)
                self.wait_kept(pg, newer)
                self.open(pg)
                self.assertTrue(self.is_new(pg), "the new version")

    def test_a_first_visit_during_an_upload_keeps_nothing(self):
        newer = self.new_version()
        server = self.serve(newer)
        server.missing = {"/icons/tobrel-512.png"}
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.compute(pg)
        # The registration is made before its worker is fetched; an install
        # that fails with no version before it takes the registration away.
        registration = ("return navigator.serviceWorker.getRegistration().then((r) => r &&"
                        " [!!r.installing, !!r.waiting, !!r.active])")
        try:
            pg.wait(lambda: server.count(newer, "/service_worker.js")
                    and self.engine.js_await(registration) is None, "the install to fail", timeout=90)
        except AssertionError as e:
            raise AssertionError("%s (registration: %s)" % (
                e, self.engine.js_await(registration))) from None
        self.assertEqual(self.kept(pg), [])
        self.assertIsNone(pg.js("return navigator.serviceWorker.controller"))
        # Once the upload is complete, the next visit keeps it.
        server.missing = set()
        self.open(pg)
        self.wait_kept(pg, newer)

    def test_a_new_version_is_fetched_past_the_http_cache(self):
        # Every answer may be kept a day: the old page is in the browser's
        # HTTP cache when the new version is published.
        newer = self.new_version()
        server = AppServer(FOLDER, {"Cache-Control": "max-age=86400"})
        self.addCleanup(server.close)
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.wait_kept(pg, FOLDER)
        server.folder = newer
        self.open(pg)
        self.wait_kept(pg, newer)
        self.open(pg)
        self.assertTrue(self.is_new(pg), "the new version")


class Hosting(WebAppTest):
    def test_served_with_the_hosting_headers_it_works_and_offline(self):
        server = AppServer(FOLDER, HOSTING_HEADERS)
        self.addCleanup(server.close)
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.compute(pg)
        self.wait_kept(pg, FOLDER)
        server.close()
        self.open(pg)
        self.compute(pg)

    def test_framed_by_another_site(self):
        # Another origin (another port) that puts the app in a frame.
        framing = Path(tempfile.mkdtemp(prefix="tobrel-framing-"))
        self.addCleanup(shutil.rmtree, framing, ignore_errors=True)
        cases = [("with the hosting headers", HOSTING_HEADERS, False),
                 ("without them", {}, True)]
        for what, headers, shown in cases:
            with self.subTest(what):
                server = AppServer(FOLDER, headers)
                self.addCleanup(server.close)
                (framing / "index.html").write_text(
                    '<!DOCTYPE html><title>Another site</title>'
                    '<iframe src="%s" width="600" height="400" '
                    'onload="window.__framed = true"></iframe>' % server.url(""), encoding="utf-8")
                other = AppServer(framing)
                self.addCleanup(other.close)
                pg = p.Page(self.engine, other.url(""))
                self.engine.get(pg.url)
                pg.wait(lambda: pg.js("return window.__framed === true"), "the frame to load")
                self.assertIn((Path(FOLDER), "/"), server.served, "the app was asked for")
                # The first frame is in the HTML: once loaded, the window is
                # there, unless the browser refused the page.
                app = self.engine.frame_js("return !!document.querySelector(%s)"
                                           % json.dumps(p.client(p.MAIN)))
                self.assertEqual(bool(app), shown)


class Installable(WebAppTest):
    def setUp(self):
        if ENGINE != "chromium":
            self.skipTest("only Chromium tells what keeps a page from being installed")

    def cdp(self, command):
        return self.engine.driver.execute_cdp_cmd(command, {})

    def test_no_installability_errors(self):
        server = self.serve(FOLDER)
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.wait_kept(pg, FOLDER)
        manifest = self.cdp("Page.getAppManifest")
        self.assertEqual(manifest["url"], server.url("manifest.webmanifest"))
        self.assertEqual(manifest["errors"], [])
        self.assertEqual(self.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        self.compute(pg)

    def test_the_manifest_and_its_icons(self):
        manifest = json.loads((Path(FOLDER) / "manifest.webmanifest").read_text(encoding="utf-8"))
        self.assertEqual((manifest["name"], manifest["display"]), ("Tobrel", "standalone"))
        self.assertRegex(manifest["theme_color"], "^#[0-9a-f]{6}$")
        sizes = []
        for icon in manifest["icons"]:
            path = Path(FOLDER) / icon["src"]
            if icon["type"] == "image/svg+xml":
                self.assertEqual(icon["sizes"], "any")
                self.assertIn("<svg", path.read_text(encoding="ascii"))
                continue
            self.assertEqual(icon["type"], "image/png")
            width, height = (int(n) for n in icon["sizes"].split("x"))
            self.assertEqual(png_size(path), [width, height], icon["src"])
            sizes.append(width)
        self.assertEqual((min(sizes), max(sizes)), (48, 512))
        self.assertIn(192, sizes)
        self.assertEqual((manifest["lang"], manifest["dir"]), ("en", "ltr"))
        self.assertTrue(manifest["description"] and manifest["categories"])

    def test_the_screenshots_show_the_window(self):
        # Taken where the build asked for them; otherwise none is listed.
        manifest = json.loads((Path(FOLDER) / "manifest.webmanifest").read_text(encoding="utf-8"))
        shots = {shot["form_factor"]: shot for shot in manifest.get("screenshots", [])}
        if os.environ.get("TOBREL_WEB_SCREENSHOTS") != "1":
            self.assertEqual(shots, {}, "screenshots the build did not ask for")
            self.assertFalse((Path(FOLDER) / "screenshots").exists())
            return
        self.assertEqual(sorted(shots), ["narrow", "wide"])
        server = self.serve(FOLDER)
        for form, shot in sorted(shots.items()):
            with self.subTest(form):
                width, height = (int(n) for n in shot["sizes"].split("x"))
                self.assertEqual(png_size(Path(FOLDER) / shot["src"]), [width, height])
                self.assertNotIn(shot["src"], version_files(FOLDER), "only for the install dialog")
                # Read by the browser: the colours drawn, and how much of the
                # shot is the window's face or, in a phone's viewport, the
                # phone presentation's caption bar across its top.
                self.engine.get(server.url(shot["src"]))
                seen = self.engine.js_await(SHOT_COLOURS)
                self.assertEqual(seen["size"], [width, height])
                self.assertGreaterEqual(seen["colours"], 16, "text and controls drawn")
                if form == "narrow":
                    self.assertGreater(seen["bar"], 0.03, "the phone presentation's caption bar")
                    self.assertLess(seen["face"], 0.01, "not the classic window")
                else:
                    self.assertGreater(seen["face"], 0.05, "the window's face")

    def test_the_maskable_icons_keep_the_icon_inside_the_safe_zone(self):
        manifest = json.loads((Path(FOLDER) / "manifest.webmanifest").read_text(encoding="utf-8"))
        maskable = [icon for icon in manifest["icons"] if icon.get("purpose") == "maskable"]
        self.assertEqual(sorted(icon["sizes"] for icon in maskable), ["192x192", "512x512"])
        width, source = make_web_app.read_png((Path(ICONS) / "32x32/apps/tobrel.png").read_bytes())
        for icon in maskable:
            with self.subTest(icon["src"]):
                size, rows = make_web_app.read_png((Path(FOLDER) / icon["src"]).read_bytes())
                self.assertEqual([size, len(rows)], png_size(Path(FOLDER) / icon["src"]))
                pixels = [[row[x:x + 4] for x in range(0, len(row), 4)] for row in rows]
                background = pixels[0][0]
                self.assertEqual(background[3], 255, "an opaque background")
                # Nothing but the background where a round mask cuts (all
                # outside the central circle of 80 % of the width).
                radius = 0.4 * size
                for y in range(size):
                    for x in range(size):
                        far = (max(abs(x - size / 2), abs(x + 1 - size / 2)) ** 2
                               + max(abs(y - size / 2), abs(y + 1 - size / 2)) ** 2) ** 0.5
                        if far > radius and pixels[y][x] != background:
                            self.fail("pixel %d,%d is cut by a round mask" % (x, y))
                # The 32-px bitmap, each pixel a square of whole pixels, centred.
                solid = [x for row in pixels for x in range(size) if row[x] != background]
                drawn = [x for row in source for x in range(width) if row[4 * x + 3]]
                factor = ((max(solid) - min(solid) + 1) // (max(drawn) - min(drawn) + 1)
                          if solid else 0)
                self.assertGreaterEqual(factor, size // 64, "the icon drawn large enough")
                margin = (size - width * factor) // 2
                for y in range(size):
                    for x in range(size):
                        sx, sy = (x - margin) // factor, (y - margin) // factor
                        inside = 0 <= sx < width and 0 <= sy < width and source[sy][4 * sx + 3]
                        want = source[sy][4 * sx:4 * sx + 3] + b"\xff" if inside else background
                        if pixels[y][x] != want:
                            self.fail("pixel %d,%d is %s, not %s" % (x, y, pixels[y][x], want))


if __name__ == "__main__":
    ENGINE, FOLDER, PAGE, ICONS = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
