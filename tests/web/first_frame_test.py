"""The main window is whole in its first frame, and the first frame is the
page's own: in cold loads of Tobrel.html in headless Chromium, no frame the
compositor presents shows the window without its caption icon, its picture
or any other part of it, the first that shows it is presented before the
program has taken the window over (it is the window drawn into the page
when it was built), and the window never changes after it.

Each load is a fresh Chromium (cold_chromium.py) with the screencast on;
every frame is compared, within the window's rectangle, with the window
once the page has settled. A frame may show no window yet (one colour
there: the desktop, or the blank page before it); any other frame must be
that settled window.

One more load has the page arrive over http in two parts, a second apart:
the markup up to the page's first script, then the rest. The engine paints
what it has meanwhile, which must not be the window before that script has
placed it and made it whole.

    first_frame_test.py PATH/TO/Tobrel.html [LOADS]
"""
import http.server
import sys
import threading
import time
from pathlib import Path

from cold_chromium import MAIN, STARTED, ColdLoad, image, region
import confined  # noqa: I100 (on the path once cold_chromium is imported)

RECTS = """(() => {
  const rect = (e) => { const b = e.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; };
  const w = document.querySelector('%s');
  return { window: rect(w), icon: rect(w.querySelector('.tobrel-caption-icon')),
           picture: rect(w.querySelector('.tobrel-picture')) };
})()""" % MAIN
TAKEN_OVER = "performance.getEntriesByName('tobrel-taken-over').map((m) => m.startTime)[0] || null"


def uniform(data):
    return data == data[:3] * (len(data) // 3)


def check_load(url):
    """The faults of one cold load, as lines; none when it was whole."""
    with ColdLoad(url) as load:
        load.wait_for(STARTED, "the main window with the focus in its first field")
        frames = load.settle()
        settled = image(load.current_frame())
        rects = load.js(RECTS)
        taken_over = load.js(TAKEN_OVER)
    faults = []
    for part in ("icon", "picture"):
        if uniform(region(settled, rects[part])):
            faults.append("the settled window has no %s" % part)
    whole = region(settled, rects["window"])
    shown = [t for t, png in frames if not uniform(region(image(png), rects["window"]))]
    if taken_over is None:
        faults.append("the program did not take the first frame's window over")
    elif not shown or shown[0] >= taken_over:
        faults.append("no frame showed the window before the program took it over at %.1f ms"
                      % taken_over)
    for t, png in frames:
        shown = region(image(png), rects["window"])
        if shown != whole and not uniform(shown):
            shot = image(png)
            missing = [part for part in ("icon", "picture")
                       if region(shot, rects[part]) != region(settled, rects[part])]
            faults.append("the frame at %.1f ms shows the window %s" % (
                t, "without its " + " and ".join(missing) if missing else "unlike its settled self"))
    return faults


def serve_in_two_parts(path, pause=1.0):
    """An http server on 127.0.0.1 sending the page up to its first script,
    then, `pause` seconds later, the rest; its page's address."""
    body = path.read_bytes()
    cut = body.index(b"<script", body.index(b"<body"))

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:cut])
            self.wfile.flush()
            time.sleep(pause)
            self.wfile.write(body[cut:])

        def log_message(self, *args):
            pass

    server = confined.http_server(Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/Tobrel.html" % server.server_address[1]


def main():
    path = Path(sys.argv[1]).resolve()
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    server, slow = serve_in_two_parts(path)
    runs = [("load %d" % (i + 1), path.as_uri()) for i in range(loads)]
    runs.append(("the page in two parts", slow))
    failed = 0
    for name, url in runs:
        faults = check_load(url)
        for fault in faults:
            print("%s: %s" % (name, fault))
        failed += bool(faults)
    server.shutdown()
    if failed:
        sys.exit("%d of %d cold loads showed a partial window, or a first one not the page's own"
                 % (failed, len(runs)))
    print("%d cold loads, each whole in every frame" % len(runs))


if __name__ == "__main__":
    main()
