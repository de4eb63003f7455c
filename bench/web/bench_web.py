#!/usr/bin/python3
"""What a user of the browser build waits for, in Chromium, Firefox and
WebKit, measured on the screen side by side with two plain pages: bare.html
(the same controls written by hand) and plain.html (a calculator page as
one writes it by hand: two inputs, a result, the formula in a few lines).

Every browser is a real window on an X server of the benchmark's own
(screen.py), whose framebuffer the benchmark reads about every 0.2 ms: the
times are those of the pixels as the X server has them, below one frame.
Keys and clicks go through the X server (XTest), as from a keyboard and a
mouse. Every load is a fresh browser with a fresh profile, pinned to two
cores (0 and 1; the watcher runs on a third), and the pages take turns:
for each engine, each way of opening (the file, and the served web app:
the page with its service worker, over http from 127.0.0.1) and each page,
one browser that makes

  - the first visit: from the navigation's start (the page's
    performance.timeOrigin) to the first pixels of the page, and to the
    complete window: the first look at the screen in which the window (all
    of the viewport, for plain.html) is the window as it stands once the
    page has settled (taken beforehand, from a load of the page's own in
    the same engine); the looks before it that showed a window, but a
    partial one;
  - time to interactive: at once when the window is complete the key "2"
    is typed into the first field (plain.html has no focused field: it is
    clicked first, as a user must), and the time is that of the first look
    showing the result changed;
  - keystroke to result pixels (file only): Backspace and "2" in turn, from
    the key sent to the first look showing the result changed, and whether
    the typed character came in that same look;
  - memory, once the keys are done: the JavaScript heap in use after a
    forced collection (Chromium, over the DevTools protocol; the other
    engines' drivers cannot collect), and the RSS and PSS of all the
    browser's processes;
  - the repeat visit in the same profile: the file opened again, or the web
    app opened again once its service worker controls it (from its cache).

And, in headless Chromium (cold_chromium.py), the heap after a forced
collection over --heap-keys keystrokes (10,000 unless told), at points
along the way: a heap that grows with the keys keeps something per key.

    bench/web/bench_web.py [--runs N] [--keys N] [--engines E,E] [--heap-keys N] [--smoke]
        Tobrel.html [--app FOLDER] [NAME=OTHER.html[,FOLDER] ...]

FOLDER is the web app made beside the page (the build's Tobrel-*-web);
without it the page is opened as a file only. NAME=OTHER.html (another
build, say the one before a change) takes the same turns. --smoke loads
each page once in each engine and checks what the benchmark relies on (the
windows are found complete, the keys give their results, the heap is read);
it reads no time.
"""
import argparse
import gzip
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
import browsers  # noqa: E402
from screen import Screen, _changed, alike  # noqa: E402

TOBREL = {"input": '[data-control-id="1000"]', "result": '[data-control-id="1002"]',
          "window": '.tobrel-frame[data-dialog-id="102"]', "click": False}
PLAIN = {"input": "#attenuation", "result": "#result", "window": None, "click": True}
CALIBRATION = (255, 0, 255)  # the blank page between loads, to find the viewport by
BLANK = b"<!DOCTYPE html><title>tobrel-bench-blank</title><body style='margin:0;background:#ff00ff'>"
BROWSER_CPUS, WATCHER_CPU = "0,1", 2

# The baselines as web apps: registered once loaded, served from their cache.
REGISTER = b"""<script>
if ("serviceWorker" in navigator) addEventListener("load", function () {
  navigator.serviceWorker.register("service_worker.js");
});
</script>"""
WORKER = b"""'use strict';
const CACHE = 'baseline';
self.addEventListener('install', (e) => e.waitUntil(caches.open(CACHE)
  .then((c) => c.addAll(['./', 'index.html'])).then(() => self.skipWaiting())));
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => e.respondWith(caches.open(CACHE)
  .then((c) => c.match(e.request, { ignoreSearch: true })).then((r) => r || fetch(e.request))));
"""
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
         ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".svg": "image/svg+xml"}


def started(p):
    """True once the page shows its start-up result and its program runs:
    Tobrel's window drawn into the page (data-tobrel-first) taken over, and
    shown (a page may hold it hidden or transparent until its pictures are
    decoded)."""
    window = ("(() => { const w = document.querySelector(%r); const s = w && getComputedStyle(w);"
              " return s && s.visibility === 'visible' && s.opacity !== '0'; })()" % p["window"]
              if p["window"] else "true")
    result = "r.value" if p["window"] else "r.textContent"
    return ("(() => { const r = document.querySelector(%r);"
            " return document.readyState === 'complete' && r !== null && %s === '1.00' &&"
            " document.querySelector('[data-tobrel-first]') === null && %s;"
            " })()" % (p["result"], result, window))


RECT = "(e => { const b = e.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; })"


def wait_js(browser, expression, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = browser.js(expression)
        except Exception:  # between documents
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("%s: timed out waiting for %s" % (browser.name, what))
        time.sleep(0.02)


class Server:
    """The calibration page at /blank.html and each page's web app at
    /N/ (the page is its index.html)."""

    def __init__(self, folders):
        self.folders = folders  # N -> {name: bytes}

        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?")[0]
                body = BLANK if path == "/blank.html" else None
                parts = path.strip("/").split("/", 1)
                if body is None and parts[0].isdigit() and int(parts[0]) in outer.folders:
                    files = outer.folders[int(parts[0])]
                    body = files.get(parts[1] if len(parts) > 1 and parts[1] else "index.html")
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", TYPES.get(Path(path).suffix, TYPES[".html"]))
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]


def folder_files(folder):
    root = Path(folder)
    return {str(f.relative_to(root)): f.read_bytes() for f in root.rglob("*") if f.is_file()}


def baseline_app(page):
    html = page.read_bytes().replace(b"</body>", REGISTER + b"\n</body>")
    return {"index.html": html, "service_worker.js": WORKER}


class Engine:
    """One engine's screen, watcher and what is known of each page in it."""

    def __init__(self, name, screen, watcher, scratch):
        self.name, self.screen, self.watcher, self.scratch = name, screen, watcher, scratch
        self.viewport = None
        self.refs = {}  # page name -> what its settled window looks like, and where things are

    def blank(self, browser, server, first):
        """The calibration page on the screen; on the first, the window is
        given the keyboard by a click into its page."""
        browser.navigate(server.base + "blank.html")
        deadline = time.monotonic() + 30
        seen = None  # the first load's viewport as looked at, and since when
        while True:
            found = self.screen.fb.find(CALIBRATION)
            if found and found[2] > 300 and found[3] > 300 and (
                    self.viewport is None or found == self.viewport):
                if self.screen.grab(found) == self.screen.grab(found)[:4] * (found[2] * found[3]):
                    if self.viewport is not None:
                        break
                    # A look may catch the page half drawn (its lower part
                    # only): the viewport is where it stays.
                    if seen is None or seen[0] != found:
                        seen = (found, time.monotonic())
                    elif time.monotonic() - seen[1] >= 0.5:
                        break
            if time.monotonic() > deadline:
                raise AssertionError("%s: the blank page did not show (found %r, viewport %r)"
                                     % (self.name, found, self.viewport))
            time.sleep(0.02)
        if self.viewport is None:
            self.viewport = found
        if first:
            x, y, w, h = self.viewport
            self.screen.focus_at(x + w // 2, y + h // 2, "tobrel-bench-blank")

    def to_screen(self, rect):
        x, y, w, h = (int(round(v)) for v in rect)
        return [x + self.viewport[0], y + self.viewport[1], w, h]

    def reference(self, name, url, p, server, tries=4):
        """Loads of the page, settled, until two in turn show the same: its
        window's pixels and where its window, field and result are. (The
        first browser on a new screen may draw a few pixels otherwise than
        all after it.)"""
        before = None
        for _ in range(tries):
            ref = self._reference(name, url, p, server)
            with open(ref["complete"], "rb") as f:
                shown = f.read()
            if before is not None and alike(shown, before):
                self.refs[name] = ref
                return
            before = shown
        raise AssertionError("%s: %s settles otherwise in each load" % (self.name, name))

    def _reference(self, name, url, p, server):
        browser = browsers.start(self.name, self.screen.display, BROWSER_CPUS)
        try:
            self.blank(browser, server, True)
            browser.navigate(url)
            wait_js(browser, started(p), name + " started")
            window = (self.to_screen(browser.js("%s(document.querySelector(%r))"
                                                % (RECT, p["window"])))
                      if p["window"] else list(self.viewport))
            field = self.to_screen(browser.js("%s(document.querySelector(%r))" % (RECT, p["input"])))
            result = self.to_screen(browser.js("%s(document.querySelector(%r))"
                                               % (RECT, p["result"])))
            self.screen.settle(list(self.viewport))
            complete = self.screen.grab(window)
        finally:
            browser.quit()
        path = os.path.join(self.scratch, "%s-%s.raw" % (self.name, name))
        with open(path, "wb") as f:
            f.write(complete)
        click = [field[0] + field[2] // 2, field[1] + field[3] // 2] if p["click"] else None
        return {"complete": path, "window": window, "field": field, "result": result,
                "click": click, "input": p["input"]}

    def visit(self, browser, server, url, name, key="2"):
        """One navigation to the page, watched: ms after the navigation's
        start of the first pixels, the complete window, the result of the
        key typed at once; looks with a partial window."""
        ref = self.refs[name]
        self.blank(browser, server, False)
        self.watcher.send(op="load", viewport=list(self.viewport), window=ref["window"],
                          complete=ref["complete"], result=ref["result"], click=ref["click"],
                          field=ref["field"],
                          key=key, timeout=30)
        self.watcher.answer()  # watching
        browser.navigate(url)
        seen = self.watcher.answer()
        origin = wait_js(browser, "document.readyState === 'complete' &&"
                         " document.URL !== %r && performance.timeOrigin" %
                         (server.base + "blank.html"), "the page's clock")
        if seen.get("complete") is None:
            with open(ref["complete"], "rb") as f:
                wanted = f.read()
            shown = self.screen.grab(ref["window"])
            differs = _changed(wanted, shown, ref["window"][2])
            if os.environ.get("TOBREL_BENCH_KEEP"):
                import PIL.Image
                for what, data in (("wanted", wanted), ("shown", shown)):
                    PIL.Image.frombytes("RGB", tuple(ref["window"][2:]), data, "raw", "BGRX").save(
                        os.path.join(os.environ["TOBREL_BENCH_KEEP"], what + ".png"))
            raise AssertionError("%s: %s: the window was not seen complete (%r); it differs"
                                 " from its settled self within %r" % (self.name, url, seen, differs))
        if seen.get("result") is None and seen.get("field_changed"):
            raise AssertionError("%s: %s: the typed key gave no result on the screen (%r)"
                                 % (self.name, url, seen))
        ms = lambda t: t * 1000 - origin  # noqa: E731
        # A key the browser took no notice of (Chromium, at times, in the
        # served loads, of a key or a click given within a millisecond of
        # the page's first frame: its key down or its click never reaches
        # the page): the user types it again, not timed, first clicking
        # into the field again where it has not the focus; the load has no
        # time to interactive.
        lost = seen.get("result") is None
        if lost and key is not None:
            focused = "document.activeElement === document.querySelector(%r)" % ref["input"]
            if ref["click"] and not browser.js(focused):
                self.watcher.ask(op="click", click=ref["click"], field=ref["field"], timeout=20)
            self.watcher.ask(op="keys", keys=[key], result=ref["result"], field=ref["field"],
                             timeout=20, quiet=0.15)
        return {"first": ms(seen["first"]), "complete": ms(seen["complete"]),
                "interactive": None if lost else ms(seen["result"]), "partial": seen["partial"]}

    def keys(self, count):
        ref = self.refs_current
        keys = ["BackSpace" if i % 2 == 0 else "2" for i in range(count)]
        seen = self.watcher.ask(op="keys", keys=keys, result=ref["result"], field=ref["field"],
                                timeout=20, quiet=0.15)
        return [t * 1000 for t in seen["times"]], seen["together"]

    def load(self, server, name, urls, keys):
        """A fresh browser: first visit (with keys and memory where asked),
        then the repeat visit."""
        browser = browsers.start(self.name, self.screen.display, BROWSER_CPUS)
        try:
            self.blank(browser, server, True)
            first = self.visit(browser, server, urls[0], name)
            self.refs_current = self.refs[name]
            time.sleep(0.3)
            typed = self.keys(keys) if keys else ([], 0)
            heap = browser.heap()
            rss, pss = browser.memory()
            if urls[0].startswith("http"):
                wait_js(browser, "!!(navigator.serviceWorker && navigator.serviceWorker.controller)",
                        "the service worker to control the page", timeout=90)
            repeat = self.visit(browser, server, urls[1], name)
        finally:
            browser.quit()
        return {"first": first, "repeat": repeat, "keys": typed, "heap": heap, "rss": rss,
                "pss": pss}


def heap_over_keys(url, p, count, points):
    """Headless Chromium: the JS heap in use after a forced collection, at
    each of `points` keys typed (Input.dispatchKeyEvent, each key's result
    awaited), as (keys, bytes)."""
    from cold_chromium import ColdLoad

    def heap(load):
        load.send("HeapProfiler.collectGarbage")
        load.send("HeapProfiler.collectGarbage")
        return load.send("Runtime.getHeapUsage")["usedSize"]

    value = "r.value" if p["window"] else "r.textContent"
    series = []
    with ColdLoad(url) as load:
        load.wait_for(started(p), "the page started")
        load.js("(() => { const f = document.querySelector(%r);"
                " if (document.activeElement !== f) { f.focus(); f.select(); } })()" % p["input"])
        series.append((0, heap(load)))
        for i in range(count):
            typed = i % 2 == 0
            if typed:
                load.key("2", text="2", code="Digit2", vk=50)
            else:
                load.key("Backspace", vk=8)
            expected = "Wrong data!" if typed else "1.00"
            load.wait_for("(r => %s === %r)(document.querySelector(%r))"
                          % (value, expected, p["result"]), "the result " + expected)
            if i + 1 in points:
                series.append((i + 1, heap(load)))
    return series


def stats(values):
    ordered = sorted(values)
    if not ordered:
        return float("nan"), float("nan")
    p90 = ordered[min(len(ordered) - 1, -(-9 * len(ordered) // 10) - 1)]
    return statistics.median(ordered), p90


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page", help="Tobrel.html")
    parser.add_argument("--app", help="the web app's folder (Tobrel-*-web)")
    parser.add_argument("others", nargs="*", help="NAME=OTHER.html[,FOLDER], in the same turns")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--keys", type=int, default=8, help="keys per load, file only")
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("--heap-keys", type=int, default=10000)
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_intermixed_args()

    pages = [("Tobrel.html", Path(args.page).resolve(), args.app, TOBREL)]
    for other in args.others:
        name, _, rest = other.partition("=")
        path, _, folder = rest.partition(",")
        pages.append((name, Path(path).resolve(), folder or None, TOBREL))
    pages += [("bare.html", HERE / "bare.html", "", TOBREL),
              ("plain.html", HERE / "plain.html", "", PLAIN)]
    folders = {}
    for i, (name, path, folder, _) in enumerate(pages):
        if folder == "":
            folders[i] = baseline_app(path)
        elif folder:
            folders[i] = folder_files(folder)
    server = Server(folders)
    engines = args.engines.split(",")
    if args.smoke:
        args.runs, args.keys, args.heap_keys = 1, 2, 20
    modes = ["file", "served"]
    print("load average at the start: %s" % load_average(), file=sys.stderr, flush=True)

    results = {}  # (engine, mode, page) -> [load]
    failed = []  # (engine, mode, page, why)
    with Screen() as screen, tempfile.TemporaryDirectory(prefix="tobrel-bench-") as scratch:
        watcher = screen.watcher(WATCHER_CPU)
        try:
            known = {}
            for e in engines:
                known[e] = Engine(e, screen, watcher, scratch)
                for name, path, _, p in pages:
                    t = time.monotonic()
                    known[e].reference(name, path.as_uri(), p, server)
                    print("%s: %s settled in %.1f s" % (e, name, time.monotonic() - t),
                          file=sys.stderr, flush=True)
            for run in range(args.runs):
                for e in engines:
                    for mode in modes:
                        for i, (name, path, _, p) in enumerate(pages):
                            if mode == "served":
                                if i not in folders:
                                    continue
                                url = server.base + "%d/" % i
                            else:
                                url = path.as_uri()
                            try:
                                results.setdefault((e, mode, name), []).append(known[e].load(
                                    server, name, [url, url], args.keys if mode == "file" else 0))
                            except (AssertionError, RuntimeError) as x:
                                # Counted and told, and the turns go on.
                                if args.smoke:
                                    raise
                                failed.append((e, mode, name, str(x).splitlines()[0]))
                                print("failed: %s" % (failed[-1],), file=sys.stderr, flush=True)
                print("run %d of %d done, load average %s" % (run + 1, args.runs, load_average()),
                      file=sys.stderr, flush=True)
        finally:
            watcher.close()
            server.httpd.shutdown()

    points = sorted({min(args.heap_keys, n) for n in (100, 1000, 2000, 5000, args.heap_keys)})
    heaps = {name: heap_over_keys(path.as_uri(), p, args.heap_keys, set(points))
             for name, path, _, p in pages}
    print("load average at the end: %s" % load_average(), file=sys.stderr, flush=True)

    for name, path, _, _ in pages:
        data = path.read_bytes()
        print("%-12s %7d bytes, %6d gzipped (gzip -9)" % (name, len(data),
                                                         len(gzip.compress(data, 9))))
    if args.smoke:
        for key, series in results.items():
            for x in series:
                if len(x["keys"][0]) != (args.keys if key[1] == "file" else 0):
                    raise AssertionError("%s: keys without their results" % (key,))
                if key[0] == "chromium" and not x["heap"]:
                    raise AssertionError("%s: no heap read" % (key,))
        for name, series in heaps.items():
            if len(series) != len(points) + 1 or not all(b > 0 for _, b in series):
                raise AssertionError(name + ": the heap was not read along the keys")
        print("smoke run: every page opened whole in %s, first and repeat visits, and answered"
              " its keys" % ", ".join(engines))
        return
    report(results, heaps, pages, engines, modes)
    print()
    print("%d loads failed%s" % (len(failed), ":" if failed else ""))
    for f in failed:
        print("- %s, %s, %s: %s" % f)


def report(results, heaps, pages, engines, modes):
    names = [name for name, _, _, _ in pages]
    print()
    print("| engine | opened | visit | page | first pixels, median ms | complete window, median |"
          " p90 | / plain.html | interactive, median | p90 | / plain.html |"
          " key dropped by the browser | loads with a partial window |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for e in engines:
        for mode in modes:
            for visit in ("first", "repeat"):
                plain = results.get((e, mode, "plain.html"))
                base = stats([x[visit]["complete"] for x in plain])[0] if plain else None
                base_i = stats([x[visit]["interactive"] for x in plain
                                if x[visit]["interactive"] is not None])[0] if plain else None
                for name in names:
                    series = results.get((e, mode, name))
                    if not series:
                        continue
                    v = [x[visit] for x in series]
                    first = stats([x["first"] for x in v])[0]
                    done, done90 = stats([x["complete"] for x in v])
                    inter, inter90 = stats([x["interactive"] for x in v
                                            if x["interactive"] is not None])
                    print("| %s | %s | %s | %s | %.1f | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |"
                          " %d | %d of %d |" % (e, mode, visit, name, first, done, done90,
                                                done / base, inter, inter90, inter / base_i,
                                                sum(1 for x in v if x["interactive"] is None),
                                                sum(1 for x in v if x["partial"]), len(v)))
    print()
    print("| engine | page | key to result pixels, median ms | p90 | / plain.html |"
          " result with the character | JS heap after GC, median KB | RSS, median MB |"
          " PSS, median MB |")
    print("|---|---|---|---|---|---|---|---|---|")
    for e in engines:
        plain = [t for x in results[(e, "file", "plain.html")] for t in x["keys"][0]]
        for name in names:
            series = results[(e, "file", name)]
            times = [t for x in series for t in x["keys"][0]]
            together = sum(x["keys"][1] for x in series)
            median, p90 = stats(times)
            heap = [x["heap"] for x in series if x["heap"]]
            print("| %s | %s | %.2f | %.2f | %.2f | %d of %d | %s | %.1f | %.1f |" % (
                e, name, median, p90, median / stats(plain)[0], together, len(times),
                "%.0f" % (statistics.median(heap) / 1024) if heap else "-",
                statistics.median(x["rss"] for x in series) / 2**20,
                statistics.median(x["pss"] for x in series) / 2**20))
    print()
    points = [k for k, _ in next(iter(heaps.values()))]
    print("| page (headless Chromium) | " + " | ".join("heap after %d keys, KB" % k for k in points)
          + " | growth over the first %d keys | growth after them |" % points[2])
    print("|---|" + "---|" * (len(points) + 2))
    for name, series in heaps.items():
        by = dict(series)
        print("| %s | %s | %+.1f KB | %+.1f KB |" % (
            name, " | ".join("%.1f" % (b / 1024) for _, b in series),
            (by[points[2]] - by[0]) / 1024, (by[points[-1]] - by[points[2]]) / 1024))


if __name__ == "__main__":
    main()
