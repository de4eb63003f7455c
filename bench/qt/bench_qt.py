#!/usr/bin/python3
"""Start-up, keystroke and memory figures of the Qt build of Tobrel.

    bench_qt.py BUILD_DIR [RUNS]

Start-up: the time from just before exec to the first paint of the main
window, for the program and for a bare Qt dialog with the same controls,
run alternately RUNS times each (default 20); min and median of each and
their ratio. Keystroke: one key into the attenuation field until the result
field has repainted, median of 400. Memory: resident set at the first paint.
All on the offscreen platform. Standard library only.
"""
import os
import statistics
import subprocess
import sys
import time


def first_paint(exe, args=()):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic_ns()
    out = subprocess.run([exe, *args], env=env, capture_output=True, text=True, timeout=30).stdout
    fields = out.split()
    painted = int(fields[fields.index("painted") + 1])
    rss = int(fields[fields.index("rss_kb") + 1])
    return (painted - start) / 1e6, rss, out


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    program = os.path.join(build, "bench", "qt", "program", "Tobrel")
    bare = os.path.join(build, "bench", "qt", "tobrel_qt_bare_probe")
    times = {"program": [], "bare": []}
    rss = {}
    first_paint(program)  # warm the caches once for both
    first_paint(bare)
    for _ in range(runs):
        for name, exe in (("program", program), ("bare", bare)):
            ms, kb, _ = first_paint(exe)
            times[name].append(ms)
            rss[name] = kb
    for name in ("program", "bare"):
        t = times[name]
        print(f"start-up {name:8s} min {min(t):6.2f} ms  median {statistics.median(t):6.2f} ms  "
              f"rss {rss[name]} kB")
    ratio_min = min(times["program"]) / min(times["bare"])
    ratio_median = statistics.median(times["program"]) / statistics.median(times["bare"])
    print(f"start-up ratio program / bare: min {ratio_min:.2f}  median {ratio_median:.2f}")
    _, _, out = first_paint(program, ["keys"])
    for line in out.splitlines():
        if line.startswith("keystroke"):
            print(line)


if __name__ == "__main__":
    main()
