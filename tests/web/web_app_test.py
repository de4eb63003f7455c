"""End-to-end tests of the installable web app, the folder that the browser
build makes for a static web server, served over http from 127.0.0.1 to a
real browser engine (engines.py).

    web_app_test.py ENGINE FOLDER PAGE ICONS [unittest options]

FOLDER is the web app, PAGE the Tobrel.html and ICONS the icons it was made
from: a test makes a new version of the app from them.
"""
import json
import re
import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

import engines
import page as p
from e2e_test import PageServer
from engines import Key

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "providers" / "web"))
import make_web_app  # noqa: E402

ENGINE = FOLDER = PAGE = ICONS = None


def version(folder):
    """The version the folder's service worker keeps its files under."""
    worker = (Path(folder) / "service_worker.js").read_text(encoding="utf-8")
    return re.search(r"^const VERSION = '([0-9a-f]+)';$", worker, re.M).group(1)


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
        server = PageServer(Path(folder))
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

    def wait_kept(self, pg, folder):
        """Waits until the service worker controls the page and keeps the
        folder's version, and only that."""
        wanted = version(folder)
        pg.wait(lambda: pg.js("return !!navigator.serviceWorker.controller")
                and [name.rsplit(" ", 1)[-1] for name in self.kept(pg)] == [wanted],
                "the service worker to keep version %s (kept: %s)" % (wanted, self.kept(pg)),
                # A give-up bound, not a speed: under a full test run's load
                # Firefox took 29 s to fetch, install and activate a version.
                timeout=90)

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

    def test_a_new_version_is_picked_up(self):
        newer = self.new_version()
        is_new = "return !!document.querySelector('meta[name=\"tobrel-test\"]')"
        server = self.serve(FOLDER)
        pg = p.Page(self.engine, server.url(""))
        self.open(pg)
        self.wait_kept(pg, FOLDER)
        server.folder = newer  # published
        # Opened again, the page's service worker finds the new version and
        # keeps it in place of the old. (Which of the two this opening shows
        # depends on when the browser looked for it.)
        self.open(pg)
        self.wait_kept(pg, newer)
        self.open(pg)
        self.assertTrue(pg.js(is_new), "the new version")
        server.close()
        self.open(pg)
        self.assertTrue(pg.js(is_new), "the new version, offline")
        self.compute(pg)

    def test_the_folders_page_from_a_file(self):
        pg = p.Page(self.engine, (Path(FOLDER) / "index.html").resolve().as_uri())
        self.open(pg)
        self.compute(pg)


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


if __name__ == "__main__":
    ENGINE, FOLDER, PAGE, ICONS = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
