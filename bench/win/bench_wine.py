#!/usr/bin/python3
"""Tobrel.EXE's start under Wine as its user sees it, against a bare dialog.

    bench_wine.py [--rounds R] [--wm none,openbox] [--settle MS]
                  [--program NAME=PATH ...] [--frames DIR] [--verbose] BUILD_DIR

BUILD_DIR is the mingw cross build; the script builds Tobrel.EXE and the
bare dialog there (target tobrel_win_bare_dialog, bench/win/bare_dialog.cpp:
the main dialog's template run by DialogBoxParamA with a dialog procedure of
a few lines, showing the same start-up values and icon). For each
window-manager setting (none, as the tests have it; openbox, as a desktop
user of tools/win/wine-run.sh has it) it starts its own Xvfb (-displayfd,
-noreset), makes a 32-bit prefix with tools/win/wine-prefix.sh (headless or
desktop) and turns the caret's blinking off there, then keeps one persistent
wineserver (wineserver -p) and Wine's services running for all the starts,
so that a start measures the process alone, not the prefix's server and
services coming up. Then R rounds, each program once a round in a rotating
order (program, bare, then bare, program, ...), after one round that is not
counted.

A start: the clock starts just before `wine PROGRAM` is spawned. The window
is the first one shown whose _NET_WM_PID is the spawned process's, at the
top level or inside the window manager's frame ("mapped": when that
top-level window was mapped). From then on every drawing on the screen
inside the window (DAMAGE on the root window) is followed by a read of the
window's pixels on the screen (XGetImage of the root), once the drawing
reported meanwhile has been read: each read is a frame as the screen showed
it. The window has settled once nothing has been drawn into it for --settle
ms (default 500) and it shows the same picture as the first start, which is
given 2 s to settle; the first frame of the start that shows that picture is
the complete window, its time that of the last drawing it holds (or of its
read, when drawing reported after the read was sent is in it too). The
frames before it are partial windows; how many are seen depends on how fast
they come. The program is then ended (SIGTERM) and its process and window
waited for before the next start.

Prints, in ms from the spawn, the medians and 90th percentiles of when the
window was mapped, its first pixels and the complete window, the partial
frames seen, and the ratios of the medians to the bare dialog's. A start
that shows no window, or does not settle as the first start's picture,
within 20 s fails the run (exit status 1). --frames DIR writes every frame
as a PNG file there, --verbose prints every start's figures. Standard
library only (libX11 and libXdamage through ctypes); needs Xvfb, openbox,
wine, wine32:i386 and fonts-wine.
"""
import argparse
import math
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import x_screen  # noqa: E402

MS = 1_000_000


def percentile(values, p):
    """Nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p / 100 * len(ordered)) - 1)]


def write_png(path, width, height, pixels):
    """An RGB PNG of 32-bit little-endian BGRX pixels."""
    rows = b"".join(
        b"\0" + bytes(c for i in range(y * width * 4, (y + 1) * width * 4, 4)
                      for c in (pixels[i + 2], pixels[i + 1], pixels[i]))
        for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8,
                                                                   2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Desktop:
    """An Xvfb of our own, a prefix and its persistent wineserver."""

    def __init__(self, wm):
        self.processes = []
        self.dir = tempfile.mkdtemp(prefix="tobrel-bench-wine-")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
        self.env.update(WINEPREFIX=os.path.join(self.dir, "prefix"), WINEARCH="win32",
                        WINEDEBUG="-all")
        self.server_started = False
        try:
            self.env["DISPLAY"] = ":" + self._start_xvfb()
            if wm == "openbox":
                self._start_openbox()
            # As the tests have it without a window manager, as a desktop
            # user's (tools/win/wine-run.sh) with one.
            subprocess.run(["bash", os.path.join(ROOT, "tools", "win", "wine-prefix.sh"),
                            self.env["WINEPREFIX"]] + (["desktop"] if wm == "openbox" else []),
                           env=self.env, check=True, timeout=300, stdin=subprocess.DEVNULL)
            # A caret that does not blink: after the start, nothing is drawn
            # until something changes.
            subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                            "CursorBlinkRate", "/t", "REG_SZ", "/d", "-1", "/f"], env=self.env,
                           check=True, timeout=120, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, check=True, timeout=120,
                           stdin=subprocess.DEVNULL)
            # Persistent: the server and Wine's services stay between starts.
            subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.server_started = True
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self):
        read, write = os.pipe()
        try:
            self.processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp", "-screen",
                 "0", "1024x768x24"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL))
            os.close(write)
            write = -1
            data = b""
            while not data.endswith(b"\n"):
                ready, _, _ = select.select([read], [], [], 20)
                chunk = os.read(read, 64) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                data += chunk
            return data.decode().strip()
        finally:
            os.close(read)
            if write >= 0:
                os.close(write)

    def _start_openbox(self):
        ready = os.path.join(self.dir, "wm-ready")
        self.processes.append(subprocess.Popen(
            ["openbox", "--startup", f"touch {ready}"],
            env={"PATH": "/usr/bin:/bin", "HOME": self.dir, "DISPLAY": self.env["DISPLAY"]},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + 20
        while not os.path.exists(ready):
            if time.monotonic() > deadline:
                raise RuntimeError("openbox did not start")
            time.sleep(0.05)

    def close(self):
        if self.server_started:
            # Ends the prefix's server and services before the X server goes.
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=60,
                           stdin=subprocess.DEVNULL)
            self.server_started = False
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        shutil.rmtree(self.dir, ignore_errors=True)


class Start:
    """One start's figures (ms from the spawn) and frames."""

    def __init__(self):
        self.mapped = self.first_pixels = self.complete = None
        self.partial_frames = 0
        self.frames = []  # (ms, pixels)
        self.rect = None
        self.round = None


def start_once(screen, env, exe, settle_ms, picture, log_path):
    """Starts exe under Wine and follows its window until it settles (as
    picture, when given)."""
    run = Start()
    actions = [(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, log_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644),
               (os.POSIX_SPAWN_DUP2, 1, 2)]
    start = time.monotonic_ns()
    pid = os.posix_spawnp("wine", ["wine", exe], env, file_actions=actions)
    window = top_level = None
    shown = []  # the top-level windows mapped since the spawn
    try:
        deadline = start + 20_000 * MS
        while window is None:
            event = screen.next(min(deadline, time.monotonic_ns() + 100 * MS))
            if isinstance(event, x_screen.Mapped):
                shown.append(event)
            window, top_level = find_window(screen, shown, pid)
            if window is not None:
                run.mapped = (top_level.read_ns - start) / MS
            elif event is None:
                if time.monotonic_ns() >= deadline:
                    raise RuntimeError("no window within 20 s")
                if os.waitpid(pid, os.WNOHANG)[0] == pid:
                    pid = None
                    raise RuntimeError("the program ended without a window")
        run.rect = screen.geometry(window)
        if run.rect is None:
            raise RuntimeError("the window went as it was shown")
        follow(screen, run, start, settle_ms, picture, deadline)
        return run
    finally:
        if pid is not None:
            end_program(screen, pid, top_level.window if window is not None else None)


def find_window(screen, shown, pid):
    """The program's window, shown, in one of the top-level windows mapped
    (itself, or inside a window manager's frame), and when that was mapped."""
    for mapped in shown:
        for window in screen.windows_in(mapped.window):
            if screen.window_pid(window) == pid:
                rect = screen.geometry(window)
                if rect is not None and rect[2] > 1 and rect[3] > 1:
                    return window, mapped
    return None, None


def drawn_in(event, rect):
    return isinstance(event, x_screen.Drawn) and x_screen.intersects(event.rect, rect)


def follow(screen, run, start, settle_ms, picture, deadline):
    """Reads a frame after each drawing into the window until settle_ms pass
    with none, showing picture if given (a start held up longer than that
    goes on)."""
    quiet_until = time.monotonic_ns() + settle_ms * MS
    while True:
        event = screen.next(min(quiet_until, deadline))
        if event is None:
            if time.monotonic_ns() >= deadline:
                raise RuntimeError("the window did not settle within 20 s" +
                                   (" as the first start's" if picture else ""))
            if run.frames and (picture is None or run.frames[-1][1] == picture):
                if screen.pixels(run.rect) == run.frames[-1][1]:
                    break
                # Drawn just now: its report is on the way.
                quiet_until = time.monotonic_ns() + settle_ms * MS
                continue
            quiet_until = deadline
            continue
        if not drawn_in(event, run.rect):
            continue
        last_ns = event.read_ns
        if run.first_pixels is None:
            run.first_pixels = (last_ns - start) / MS
        # The drawing reported meanwhile goes into the same frame.
        while (more := screen.next(0)) is not None:
            if drawn_in(more, run.rect):
                last_ns = more.read_ns
        serial = screen.next_serial()
        sent_ns = time.monotonic_ns()
        pixels = screen.pixels(run.rect)
        if pixels is None:
            raise RuntimeError("the window's pixels cannot be read")
        # Drawing reported after the read was sent but done before the server
        # read the pixels is in this frame too, which is then as late as the
        # read; the drawing after it makes the next frame.
        frame_ns = last_ns
        while (more := screen.next(0)) is not None:
            if not drawn_in(more, run.rect):
                continue
            if more.serial >= serial:
                screen.unread(more)
                break
            frame_ns = sent_ns
        run.frames.append(((frame_ns - start) / MS, pixels))
        quiet_until = time.monotonic_ns() + settle_ms * MS
    final = run.frames[-1][1]
    for ms, pixels in run.frames:
        if pixels == final:
            run.complete = ms
            break
        run.partial_frames += 1


def end_program(screen, pid, window):
    """Ends the program and waits for it and its top-level window (its own,
    or the window manager's frame around it) to go."""
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    if window is None:
        return
    deadline = time.monotonic_ns() + 10_000 * MS
    while True:
        event = screen.next(deadline)
        if event is None:
            raise RuntimeError("the window stayed 10 s after its program ended")
        if isinstance(event, x_screen.Destroyed) and event.window == window:
            return


def report(names, results, rounds):
    print(f"{rounds} rounds; ms from the spawn of wine PROGRAM, medians (p90)")
    print(f"{'':10s} {'mapped':>16s} {'first pixels':>16s} {'complete window':>16s} "
          f"{'partial frames':>16s} {'n':>4s}")

    def cell(values):
        return f"{statistics.median(values):7.1f} ({percentile(values, 90):6.1f})"

    for name in names:
        r = results[name]
        if not r:
            print(f"{name:10s} no successful start")
            continue
        print(f"{name:10s} {cell([s.mapped for s in r]):>16s} "
              f"{cell([s.first_pixels for s in r]):>16s} {cell([s.complete for s in r]):>16s} "
              f"{cell([s.partial_frames for s in r]):>16s} {len(r):4d}")
    bare = results["bare"]
    for name in names[:-1]:
        r = results[name]
        if not r or not bare:
            continue

        def ratio(figure):
            return (statistics.median([figure(s) for s in r]) /
                    statistics.median([figure(s) for s in bare]))

        # Alternating, each round has both: the rounds' own ratios follow
        # the machine's load less than the ratio of the medians does.
        bare_of_round = {s.round: s for s in bare}
        rounds = [(s.complete, bare_of_round[s.round].complete) for s in r
                  if s.round in bare_of_round]
        print(f"  {name} / bare: complete window {ratio(lambda s: s.complete):.3f} (medians), "
              f"{statistics.median(a / b for a, b in rounds):.3f} (median of the rounds' "
              f"ratios); first pixels {ratio(lambda s: s.first_pixels):.3f} (medians)")
        print(f"  {name}: first pixels to complete window "
              f"{statistics.median([s.complete - s.first_pixels for s in r]):.1f} ms, bare "
              f"{statistics.median([s.complete - s.first_pixels for s in bare]):.1f} (medians); "
              f"fastest complete window {min(s.complete for s in r):.1f} ms, bare "
              f"{min(s.complete for s in bare):.1f}")
    print("  load average (1 min) at the end: %.1f on %d processors" % (os.getloadavg()[0],
                                                                      os.cpu_count()))


def save_frames(directory, name, number, run):
    _, _, width, height = run.rect
    for i, (ms, pixels) in enumerate(run.frames):
        write_png(os.path.join(directory, f"{name}-{number:02d}-{i:02d}-{ms:07.2f}ms.png"), width,
                  height, pixels)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--settle", type=int, default=500, metavar="MS")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH")
    parser.add_argument("--frames", metavar="DIR")
    parser.add_argument("--wm", default="none,openbox")
    parser.add_argument("--verbose", action="store_true", help="prints every start's figures")
    args = parser.parse_args()

    build = os.path.abspath(args.build_dir)
    subprocess.run(["cmake", "--build", build, "--target", "tobrel", "tobrel_win_bare_dialog"],
                   check=True, stdout=subprocess.DEVNULL, timeout=600)
    programs = dict(p.split("=", 1) for p in args.program) or {
        "program": os.path.join(build, "app", "Tobrel.EXE")}
    programs["bare"] = os.path.join(build, "bench", "win", "bare_dialog.exe")
    programs = {name: os.path.abspath(path) for name, path in programs.items()}
    for path in programs.values():
        if not os.path.isfile(path):
            sys.exit(f"no {path}")
    if args.frames:
        os.makedirs(args.frames, exist_ok=True)
    names = list(programs)
    failures = []
    for wm in args.wm.split(","):
        failures += measure(args, programs, names, wm)
    if failures:
        print(f"\n{len(failures)} starts failed", file=sys.stderr)
        sys.exit(1)


def measure(args, programs, names, wm):
    """R rounds on a desktop of one window-manager setting; the failures."""
    results = {name: [] for name in names}
    failures = []
    picture = None  # the window as every start must leave it
    desktop = Desktop(wm)
    try:
        log = os.path.join(desktop.dir, "programs.log")
        screen = x_screen.Screen(desktop.env["DISPLAY"])
        try:
            for round_no in range(-1, args.rounds):  # round -1 warms the caches
                shift = max(round_no, 0) % len(names)
                for name in names[shift:] + names[:shift]:
                    # The first start shows the picture, settled for long.
                    settle = args.settle if picture else max(args.settle, 2000)
                    try:
                        run = start_once(screen, desktop.env, programs[name], settle, picture,
                                         log)
                    except RuntimeError as error:
                        failures.append(f"{wm}/{name}, round {round_no}: {error}")
                        print(f"FAIL {failures[-1]}", file=sys.stderr)
                        continue
                    if picture is None:
                        picture = run.frames[-1][1]
                        size = run.rect[2:]
                    if args.verbose:
                        print(f"{wm}/{name}, round {round_no}: mapped {run.mapped:.1f}, first "
                              f"pixels {run.first_pixels:.1f}, complete {run.complete:.1f} ms, "
                              f"{run.partial_frames} partial frames", flush=True)
                    if args.frames:
                        save_frames(args.frames, f"{wm}-{name}", round_no + 1, run)
                    if round_no >= 0:
                        run.round = round_no
                        results[name].append(run)
        finally:
            screen.close()
    finally:
        desktop.close()
    shown = f"{size[0]}x{size[1]} px" if picture else "none shown"
    print(f"\nwindow manager: {wm}; window {shown}; one persistent wineserver for all the starts")
    report(names, results, args.rounds)
    return failures


if __name__ == "__main__":
    main()
