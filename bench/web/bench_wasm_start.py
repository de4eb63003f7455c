#!/usr/bin/python3
"""What the engine compiles of the program before the user can type: cold
loads in headless Chromium (cold_chromium.py) with a trace of its
WebAssembly work, up to the main window shown with the focus in its first
field.

Chromium compiles a WebAssembly function when it is first called (lazy
compilation, one wasm.CompileLazy each, on the page's thread): the count of
those is the number of the program's functions the start-up runs, the
same in every load of a page, and their time is what the start-up pays for
them. Also the module's compile (wasm.SyncCompile: decoding and validating
it as the page is read). The trace costs time of its own: compare pages
with each other, not with loads without it.

    bench/web/bench_wasm_start.py [--runs N] [--smoke] Tobrel.html [NAME=OTHER.html ...]

The pages are loaded in turn, RUNS times each (5 unless told), over file://.
--smoke loads each page once and checks what the benchmark relies on (the
trace shows the module compiled once and functions compiled lazily); it
reads no time.
"""
import argparse
import statistics
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
from cold_chromium import STARTED, ColdLoad  # noqa: E402

CATEGORIES = ["v8.wasm"]
EVENTS = ["wasm.CompileLazy", "wasm.SyncCompile"]


def one_load(url):
    """{event name: (count, total ms)} of one cold load up to the first input."""
    with ColdLoad(url, trace=CATEGORIES) as load:
        load.wait_for(STARTED, "the main window with the focus in its first field")
        events = load.end_trace()
    totals = {name: [0, 0.0] for name in EVENTS}
    for e in events:
        if e.get("ph") == "X" and e.get("name") in totals:
            totals[e["name"]][0] += 1
            totals[e["name"]][1] += e.get("dur", 0) / 1000
    if totals["wasm.SyncCompile"][0] != 1:
        raise AssertionError("%s: %d module compiles in the trace, not one" % (
            url, totals["wasm.SyncCompile"][0]))
    return totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("page")
    parser.add_argument("others", nargs="*", metavar="NAME=OTHER.html")
    args = parser.parse_args()
    pages = [("Tobrel.html", Path(args.page).resolve())]
    for other in args.others:
        name, _, path = other.partition("=")
        pages.append((name, Path(path).resolve()))
    if args.smoke:
        args.runs = 1
    loads = {name: [] for name, _ in pages}
    for run in range(args.runs):
        for name, path in pages:
            loads[name].append(one_load(path.as_uri()))
        print("run %d of %d done" % (run + 1, args.runs), file=sys.stderr, flush=True)

    if args.smoke:
        for name, _ in pages:
            if loads[name][0]["wasm.CompileLazy"][0] == 0:
                raise AssertionError(name + ": no function compiled lazily in the trace")
        print("smoke run: every page's trace shows its module and its functions compiled")
        return
    print("| page | functions compiled lazily | their time, median ms | min | max |"
          " module compile, median ms |")
    print("|---|---|---|---|---|---|")
    for name, _ in pages:
        series = loads[name]
        counts = sorted({x["wasm.CompileLazy"][0] for x in series})
        lazy = [x["wasm.CompileLazy"][1] for x in series]
        module = [x["wasm.SyncCompile"][1] for x in series]
        print("| %s | %s | %.2f | %.2f | %.2f | %.2f |" % (
            name, ", ".join(map(str, counts)), statistics.median(lazy), min(lazy), max(lazy),
            statistics.median(module)))


if __name__ == "__main__":
    main()
