#!/usr/bin/python3
"""Benchmarks of the browser build, in headless Chromium, side by side with a
bare page that holds the same controls (bare.html): the two are loaded in
turn, RUNS times each.

  - start-up: from the start of the navigation to the main window painted
    (two animation frames after its frame is shown), performance.now();
  - keystroke: from the keydown of one real key in the attenuation field
    (and from its input event, which the driver's separate key and character
    events come apart from) to the result field's text set, performance.now()
    in the page, whose resolution is 0.1 ms;
  - the size of Tobrel.html and of its gzip.

    bench/web/bench_web.py build-web/app/Tobrel.html [RUNS [OTHER.html]]

With OTHER.html (another build of the page, say the one before a change),
it is loaded in the same turns, so that the two compare side by side.
"""
import gzip
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import engines  # noqa: E402
import page as p  # noqa: E402

# Installed before any of the page's scripts run: marks the main window
# painted, the keydown and the moment the result field's text is set.
PROBE = r"""
(function () {
  window.__bench = {};
  const descriptor = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
  Object.defineProperty(HTMLInputElement.prototype, 'value', {
    get: descriptor.get,
    set: function (v) {
      descriptor.set.call(this, v);
      if (this.dataset && this.dataset.controlId === '1002' && window.__bench.keyDown !== undefined
          && window.__bench.resultSet === undefined) window.__bench.resultSet = performance.now();
    },
  });
  addEventListener('keydown', () => { window.__bench.keyDown = performance.now(); }, true);
  addEventListener('input', () => { window.__bench.input = performance.now(); }, true);
  function painted() {
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.__bench.painted = performance.now();
    }));
  }
  function check() {
    const f = document.querySelector('.tobrel-frame[data-dialog-id="102"]');
    if (f && getComputedStyle(f).visibility === 'visible') {
      observer.disconnect();
      painted();
      return true;
    }
    return false;
  }
  const observer = new MutationObserver(check);
  document.addEventListener('DOMContentLoaded', () => {
    if (!check()) observer.observe(document.body, { subtree: true, childList: true,
                                                    attributes: true });
  });
})();
"""


def measure(pg, url):
    pg.engine.get(url)
    painted = pg.wait(lambda: pg.js("return window.__bench.painted"), "the main window painted")
    pg.wait(lambda: pg.focused_id() == p.ATTENUATION, "the focus in the first field")
    pg.keys("2")  # replaces the selected "0": out of range
    pg.wait(lambda: pg.value(p.RESULT) == "Wrong data!", "the result")
    key, work = pg.js("const b = window.__bench;"
                      "return [b.resultSet - b.keyDown, b.resultSet - b.input];")
    return painted, key, work


def summary(values):
    ordered = sorted(values)
    p99 = ordered[min(len(ordered) - 1, max(0, -(-99 * len(ordered) // 100) - 1))]
    return "median %8.3f ms   p99 %8.3f ms" % (statistics.median(ordered), p99)


def main():
    page_file = Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    bare = (Path(__file__).resolve().parent / "bare.html").as_uri()
    pages = [("Tobrel.html", page_file.as_uri()), ("bare page", bare)]
    if len(sys.argv) > 3:
        pages.insert(1, ("other page", Path(sys.argv[3]).resolve().as_uri()))
    engine = engines.start("chromium")
    try:
        engine.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        pg = p.Page(engine, page_file.as_uri())
        results = {name: ([], [], []) for name, _ in pages}
        for _, url in pages:
            measure(pg, url)  # warm the browser's caches alike for all
        for _ in range(runs):
            for name, url in pages:
                for series, value in zip(results[name], measure(pg, url)):
                    series.append(value)
    finally:
        engine.quit()
    data = page_file.read_bytes()
    print("Tobrel.html: %d bytes, %d bytes gzipped (gzip -9)" % (
        len(data), len(gzip.compress(data, 9))))
    for name, (painted, key, work) in results.items():
        print("%-12s start-up to painted: %s" % (name, summary(painted)))
        print("%-12s keydown to result:   %s" % (name, summary(key)))
        print("%-12s input to result:     %s" % (name, summary(work)))
    ratio = statistics.median(results["Tobrel.html"][0]) / statistics.median(results["bare page"][0])
    print("start-up, Tobrel.html / bare page (medians): %.2f" % ratio)


if __name__ == "__main__":
    main()
