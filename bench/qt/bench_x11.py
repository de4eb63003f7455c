#!/usr/bin/python3
"""What the user of the native program waits for, measured on a real X server.

    bench_x11.py [--rounds R] [--keys K] [--warmup W] [--wm none,openbox]
                 [--no-session-bus] [--program NAME=PATH ...] BUILD_DIR

For each window-manager setting (none, then openbox) the script starts its
own Xvfb (-noreset; on a display of TOBREL_X_DISPLAYS=FIRST-LAST when set)
and, unless told not to, its own session bus
(dbus-daemon --session), so that Qt finds one and does not try to launch
one at every start. Then, R rounds, each program once per round, in a
rotating order (program, bare, then bare, program...): tobrel_x11_probe
starts it, times process start to the first painted pixels of its window,
and times K keystrokes from the XTEST key press to the first DAMAGE inside
the result field (W more before them, checked but not counted). The field's
rectangle comes from the main dialog's template in res/tobrel.rc; the probe
checks it on every key (the pixels there change) and on the first (nothing
else changes outside the input field). The bare dialog
(tobrel_qt_bare_dialog) has the same layout. Prints medians and 99th
percentiles; one warm-up round before the R rounds is not counted.

The programs are BUILD_DIR/app/Tobrel and the bare dialog of BUILD_DIR, or
those given with --program (for instance an older build beside a newer
one). Exits with 1 when any probe run fails its checks. Standard library
only; needs Xvfb, openbox and dbus-daemon.
"""
import argparse
import math
import os
import re
import select
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "lib"))
import confined  # noqa: E402 (the displays a run may take: TOBREL_X_DISPLAYS)

RC_FILE = os.path.join(HERE, "..", "..", "res", "tobrel.rc")
# 8-point MS Sans Serif at 96 dpi, as the program draws it: 6 x 13 pixels.
BASE_UNITS = (6, 13)


def mul_div(a, b, c):
    """Rounds a * b / c to the nearest integer, halves away from zero."""
    q, r = divmod(abs(a * b), c)
    q += 1 if 2 * r >= c else 0
    return q if a * b >= 0 else -q


def to_pixels(x, y, cx, cy):
    ux, uy = BASE_UNITS
    return (mul_div(x, ux, 4), mul_div(y, uy, 8), mul_div(cx, ux, 4), mul_div(cy, uy, 8))


def main_dialog_layout():
    """The main dialog's client size and its result and attenuation fields, in pixels."""
    text = open(RC_FILE, encoding="latin-1").read()
    dialog = re.search(r"^IDD_MAIN\s+DIALOGEX\s+(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+)", text, re.M)
    main = text[dialog.end():text.index("\nEND", dialog.end())]

    def edit(name):
        m = re.search(r"EDITTEXT\s+" + name + r"\s*,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", main)
        return to_pixels(*map(int, m.groups()))

    size = to_pixels(*map(int, dialog.groups()))[2:]
    return size, edit("IDC_RESULT"), edit("IDC_ATTENUATION")


def percentile(values, p):
    """Nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p / 100 * len(ordered)) - 1)]


class Desktop:
    """An Xvfb of our own, optionally with openbox and a session bus."""

    def __init__(self, probe, wm, session_bus):
        self.processes = []
        self.runtime = tempfile.TemporaryDirectory(prefix="tobrel-bench-")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime.name
        try:
            self.env["DISPLAY"] = self._start_xvfb()
            if session_bus:
                self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
            if wm == "openbox":
                self._spawn(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                subprocess.run([probe, "wm-ready"], env=self.env, check=True, timeout=30)
        except BaseException:
            self.close()
            raise

    def _spawn(self, command, **kwargs):
        process = subprocess.Popen(command, env=self.env, **kwargs)
        self.processes.append(process)
        return process

    def _read_line(self, fd, what):
        data = b""
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], 20)
            chunk = os.read(fd, 256) if ready else b""
            if not chunk:
                raise RuntimeError(f"{what} did not start")
            data += chunk
        return data.decode().strip()

    def _start_xvfb(self):
        process, display = confined.start_xvfb(
            ["-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return display

    def _start_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return self._read_line(bus.stdout.fileno(), "dbus-daemon")

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            if process.stdout:
                process.stdout.close()
        self.processes = []
        self.runtime.cleanup()


def run_probe(probe, layout, args, exe, env):
    size, result, attenuation = layout
    command = [probe, "--size", "%dx%d" % size, "--result", "%d,%d,%d,%d" % result,
               "--input", "%d,%d,%d,%d" % attenuation, "--keys", str(args.keys),
               "--warmup", str(args.warmup), "--", exe]
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
    fields = {}
    for line in done.stdout.splitlines():
        name, _, value = line.partition(" ")
        fields[name] = value
    if done.returncode != 0:
        return None, done.stderr.strip() or f"probe exit status {done.returncode}"
    return fields, None


def report(wm, session_bus, names, results):
    print(f"\nwindow manager: {wm}; session bus: {'dbus-daemon of its own' if session_bus else 'none'}")
    print(f"{'':10s} {'start-up ms':>24s}   {'key to pixels ms':>24s}   {'rss kB':>7s}")
    print(f"{'':10s} {'median':>8s} {'p99':>8s} {'n':>6s}   {'median':>8s} {'p99':>8s} {'n':>6s}")
    for name in names:
        r = results[name]
        if not r["startup"]:
            print(f"{name:10s} no successful run")
            continue
        s, k = r["startup"], r["keys"]
        print(f"{name:10s} {statistics.median(s):8.2f} {percentile(s, 99):8.2f} {len(s):6d}   "
              f"{statistics.median(k):8.3f} {percentile(k, 99):8.3f} {len(k):6d}   "
              f"{int(statistics.median(r['rss'])):7d}")
    if results["bare"]["startup"]:
        bare = results["bare"]
        for name in names[:-1]:
            r = results[name]
            if r["startup"]:
                print(f"  {name} / bare, medians: start-up "
                      f"{statistics.median(r['startup']) / statistics.median(bare['startup']):.2f}, "
                      f"key to pixels "
                      f"{statistics.median(r['keys']) / statistics.median(bare['keys']):.2f}")
    for name in names:
        print(f"  {name}: Qt plugins mapped: {' '.join(sorted(results[name]['plugins'])) or '?'};"
              f" keyboard focus set by the probe in {results[name]['focus_set']} runs")


def measure(args, probe, programs, layout, wm):
    names = list(programs)
    results = {n: {"startup": [], "keys": [], "rss": [], "plugins": set(), "focus_set": 0}
               for n in names}
    failures = []
    desktop = Desktop(probe, wm, not args.no_session_bus)
    try:
        for round_no in range(-1, args.rounds):  # round -1 warms the caches
            shift = max(round_no, 0) % len(names)
            for name in names[shift:] + names[:shift]:
                fields, error = run_probe(probe, layout, args, programs[name], desktop.env)
                if error:
                    failures.append(f"{wm}/{name}: {error}")
                    print(f"FAIL {wm}/{name}: {error}", file=sys.stderr)
                    continue
                if round_no < 0:
                    continue
                r = results[name]
                r["startup"].append(int(fields["startup_us"]) / 1000)
                r["keys"] += [int(t) / 1000 for t in fields["key_us"].split()]
                r["rss"].append(int(fields["rss_kb"]))
                r["plugins"].update(fields["plugins"].split())
                r["focus_set"] += int(fields["focus_set_by_probe"])
    finally:
        desktop.close()
    report(wm, not args.no_session_bus, names, results)
    print("  load average (1 min) at the end: %.1f on %d processors" % (os.getloadavg()[0],
                                                                      os.cpu_count()))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--keys", type=int, default=50, help="timed keystrokes per run")
    parser.add_argument("--warmup", type=int, default=2, help="untimed keystrokes per run")
    parser.add_argument("--wm", default="none,openbox")
    parser.add_argument("--no-session-bus", action="store_true")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH")
    args = parser.parse_args()

    build = os.path.abspath(args.build_dir)
    probe = os.path.join(build, "bench", "qt", "tobrel_x11_probe")
    programs = dict(p.split("=", 1) for p in args.program) or {
        "program": os.path.join(build, "app", "Tobrel")}
    programs["bare"] = os.path.join(build, "bench", "qt", "tobrel_qt_bare_dialog")
    layout = main_dialog_layout()
    size, result, attenuation = layout
    print(f"dialog {size[0]}x{size[1]} px; result field {result}; input field {attenuation}; "
          f"{args.rounds} rounds of {args.keys} timed keystrokes (+{args.warmup} untimed) each")
    failures = []
    for wm in args.wm.split(","):
        failures += measure(args, probe, programs, layout, wm)
    if failures:
        print(f"\n{len(failures)} probe runs failed", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
