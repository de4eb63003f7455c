#!/usr/bin/python3
"""What a user of the browser build waits for, measured in headless Chromium
side by side with two plain pages: bare.html (the same controls written by
hand) and plain.html (a calculator page as one writes it by hand: two
inputs, a result, the formula in a few lines).

Every load is cold: a fresh Chromium with a fresh profile (cold_chromium.py),
so that no load finds the code cache or the memory cache of another. The
pages are loaded in turn, over file:// and over http (127.0.0.1), with
Chromium on every core and pinned to two (taskset), RUNS times each:

  - first contentful paint (the page's own paint timing entry);
  - the complete window in pixels: the first screencast frame whose window
    (all of the page, for plain.html) is the window as it stands once the
    page has settled, icon and picture included; and the frames before it
    that showed a partial window (where the screencast dropped the frame
    that completed it, the load counts only for its first paint);
  - keystroke to result pixels: from a real key's event time to the first
    frame in which the result field has changed, "2" and Backspace in turn
    in the first field, and whether the typed character came in that same
    frame;
  - the size of each page and of its gzip.

    bench/web/bench_web.py [--runs N] [--keys N] [--only LOAD] [--viewport WxH] [--smoke]
        Tobrel.html [NAME=OTHER.html ...]

NAME=OTHER.html (another build, say the one before a change) is loaded in
the same turns. --smoke loads each page once over file:// and checks what
the benchmark relies on (the pages start, the window is found complete,
the keys give their results); it reads no time.
"""
import argparse
import gzip
import http.server
import statistics
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
from cold_chromium import VIEWPORT, ColdLoad, image, region  # noqa: E402
import confined  # noqa: E402 (tools/lib, on the path once cold_chromium is imported)

TOBREL = {"input": '[data-control-id="1000"]', "result": '[data-control-id="1002"]',
          "window": '.tobrel-frame[data-dialog-id="102"]'}
PLAIN = {"input": "#attenuation", "result": "#result", "window": None}

RECT = "(e => { const b = e.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; })"


def started(p):
    """True once the page shows its start-up result and its program runs:
    Tobrel's window drawn into the page (data-tobrel-first) taken over, and
    shown (a page may hold it hidden or transparent until its pictures are
    decoded)."""
    window = ("(() => { const w = document.querySelector(%r); const s = w && getComputedStyle(w);"
              " return s && s.visibility === 'visible' && s.opacity !== '0'; })()" % p["window"]
              if p["window"] else "true")
    return ("(() => { const r = document.querySelector(%r);"
            " return document.readyState === 'complete' && r !== null && r.value === '1.00' &&"
            " document.querySelector('[data-tobrel-first]') === null && %s;"
            " })()" % (p["result"], window))


def window_rect(load, p):
    if p["window"]:
        return load.js("%s(document.querySelector(%r))" % (RECT, p["window"]))
    return [0, 0, load.viewport[0], load.viewport[1]]


def uniform(data):
    return data == data[:3] * (len(data) // 3)


def cold_load(url, p, cpus, viewport):
    """One cold load: (first contentful paint, complete window, partial
    frames); the complete window None where the screencast did not send the
    frame that completed it (see ColdLoad.current_frame)."""
    with ColdLoad(url, cpus=cpus, viewport=viewport) as load:
        load.wait_for(started(p), "the page started")
        frames = load.settle()
        now = load.current_frame()
        fcp = load.js("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime")
        rect = window_rect(load, p)
    if fcp is None:
        raise AssertionError("%s: no first contentful paint" % url)
    final = region(image(now), rect)
    if uniform(final):
        raise AssertionError("%s: the settled page shows no window" % url)
    partial = 0
    for t, png in frames:
        shown = region(image(png), rect)
        if shown == final:
            return fcp, t, partial
        if not uniform(shown):
            partial += 1
            print("%s: a partial window at %.1f ms" % (url, t), file=sys.stderr)
    print("%s: the screencast did not send the frame that completed the window" % url,
          file=sys.stderr)
    return fcp, None, partial


def keystrokes(url, p, count, viewport):
    """Key event to result pixels, per key; and how many came with the character."""
    times, together = [], 0
    with ColdLoad(url, viewport=viewport) as load:
        load.wait_for(started(p), "the page started")
        load.js("(() => { const f = document.querySelector(%r);"
                " if (document.activeElement !== f) { f.focus(); f.select(); }"
                " addEventListener('keydown', e => { window.__keyTime = e.timeStamp; }, true);"
                " })()" % p["input"])
        load.settle(quiet_ms=200)
        result_rect = load.js("%s(document.querySelector(%r))" % (RECT, p["result"]))
        input_rect = load.js("%s(document.querySelector(%r))" % (RECT, p["input"]))
        before = load.frames[-1][1]
        for i in range(count):
            typed = i % 2 == 0
            mark = load.frame_count()
            if typed:
                load.key("2", text="2", code="Digit2", vk=50)
            else:
                load.key("Backspace", vk=8)
            expected = "Wrong data!" if typed else "1.00"
            load.wait_for("document.querySelector(%r).value === %r" % (p["result"], expected),
                          "the result " + expected)
            key_time = load.js("window.__keyTime")
            old = image(before)
            old_result, old_input = region(old, result_rect), region(old, input_rect)
            seen, deadline = 0, time.monotonic() + 20
            while True:
                frames = load.frames_since(mark)
                changed = next((f for f in frames[seen:]
                                if region(image(f[1]), result_rect) != old_result), None)
                if changed:
                    break
                if time.monotonic() > deadline:
                    raise AssertionError("%s: no frame shows the new result %r" % (url, expected))
                seen = len(frames)
                time.sleep(0.02)
            times.append(changed[0] - key_time)
            together += region(image(changed[1]), input_rect) != old_input
            load.settle(quiet_ms=150)
            before = load.frames_since(mark)[-1][1]
    return times, together


class Server:
    """The pages over http on 127.0.0.1, each at /NAME.html."""

    def __init__(self, files):
        routes = {"/%d.html" % i: Path(f) for i, f in enumerate(files)}

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = routes.get(self.path)
                if path is None:
                    self.send_error(404)
                    return
                body = path.read_bytes()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = confined.http_server(Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def url(self, index):
        return self.base + "%d.html" % index


def stats(values):
    ordered = sorted(values)
    p90 = ordered[min(len(ordered) - 1, -(-9 * len(ordered) // 10) - 1)]
    return statistics.median(ordered), p90


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page", help="Tobrel.html")
    parser.add_argument("others", nargs="*", help="NAME=OTHER.html, loaded in the same turns")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--keys", type=int, default=8, help="keys per keystroke load")
    parser.add_argument("--only", help="the loads to make, say 'file://' (default: all four)")
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--viewport", default="%dx%d" % VIEWPORT,
                        help="WIDTHxHEIGHT in CSS pixels, say 390x844 for a phone's")
    args = parser.parse_args()
    viewport = tuple(int(n) for n in args.viewport.split("x"))

    pages = [("Tobrel.html", Path(args.page).resolve(), TOBREL)]
    for other in args.others:
        name, _, path = other.partition("=")
        pages.append((name, Path(path).resolve(), TOBREL))
    pages += [("bare.html", HERE / "bare.html", TOBREL), ("plain.html", HERE / "plain.html", PLAIN)]
    server = Server([path for _, path, _ in pages])
    configs = [("file://", None), ("http", None), ("file://, 2 cores", "0,1"),
               ("http, 2 cores", "0,1")]
    if args.only:
        configs = [c for c in configs if c[0] == args.only]
    if args.smoke:
        configs, args.runs, args.keys = configs[:1], 1, 2
    loads = {(name, c): [] for name, _, _ in pages for c, _ in configs}
    keys = {name: ([], 0) for name, _, _ in pages}
    for run in range(args.runs):
        for config, cpus in configs:
            for i, (name, path, p) in enumerate(pages):
                url = server.url(i) if config.startswith("http") else path.as_uri()
                loads[(name, config)].append(cold_load(url, p, cpus, viewport))
        for name, path, p in pages:
            times, together = keystrokes(path.as_uri(), p, args.keys, viewport)
            keys[name] = (keys[name][0] + times, keys[name][1] + together)
        print("run %d of %d done" % (run + 1, args.runs), file=sys.stderr, flush=True)
    server.httpd.shutdown()

    for name, path, _ in pages:
        data = path.read_bytes()
        print("%-12s %7d bytes, %6d gzipped (gzip -9)" % (name, len(data),
                                                         len(gzip.compress(data, 9))))
    if args.smoke:
        for name, _, _ in pages:
            if keys[name][1] == 0 and not keys[name][0]:
                raise AssertionError(name + ": no keystroke measured")
        print("smoke run: every page started, settled whole and answered its keys")
        return
    def plain(config, what):
        return statistics.median(x[what] for x in loads[("plain.html", config)]
                                 if x[what] is not None)

    print()
    print("| page | load | FCP median | FCP p90 | FCP / plain | complete median | complete p90 |"
          " complete / own FCP | complete / plain FCP | loads with a partial frame |"
          " complete frame not sent |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for config, _ in configs:
        for name, _, _ in pages:
            series = loads[(name, config)]
            fcp, fcp90 = stats([x[0] for x in series])
            sent = [x[1] for x in series if x[1] is not None]
            done, done90 = stats(sent)
            print("| %s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f | %.2f | %d of %d | %d |" % (
                name, config, fcp, fcp90, fcp / plain(config, 0), done, done90, done / fcp,
                done / plain(config, 0), sum(1 for x in series if x[2]), len(series),
                len(series) - len(sent)))
    print()
    print("| page | key to result pixels, median | p90 | / plain | result with the character |")
    print("|---|---|---|---|---|")
    plain_keys = statistics.median(keys["plain.html"][0])
    for name, _, _ in pages:
        times, together = keys[name]
        median, p90 = stats(times)
        print("| %s | %.1f | %.1f | %.2f | %d of %d |" % (name, median, p90, median / plain_keys,
                                                        together, len(times)))


if __name__ == "__main__":
    main()
