"""Tests confined.py: the displays and ports a run takes stay within the
ranges the environment gives, a taken one is passed over, two processes
never take the same port, and a value that is no range is refused.

    confined_test.py
"""
import http.server
import os
import socket
import subprocess
import sys
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import confined  # noqa: E402


# The run's own range, if it is confined (the cases set their own).
RUN_DISPLAYS = confined._range("TOBREL_X_DISPLAYS")


def display_held(display):
    """A lock file here or an X socket anywhere on the network namespace
    (another root's /tmp: a chroot, a container)."""
    if Path("/tmp/.X%d-lock" % display).exists() or Path("/tmp/.X11-unix/X%d" % display).exists():
        return True
    try:
        sockets = Path("/proc/net/unix").read_text(encoding="utf-8").split()
    except OSError:
        return False
    return "@/tmp/.X11-unix/X%d" % display in sockets


def free_displays(count):
    """The first of COUNT displays in a row that no X server holds: in a
    confined run the top ones of its range (its other servers take the
    lowest), else apart from another run's."""
    if RUN_DISPLAYS is not None:
        for first in range(RUN_DISPLAYS[-1] - count + 1, RUN_DISPLAYS[0] - 1, -1):
            if not any(display_held(first + i) for i in range(count)):
                return first
        raise AssertionError("no %d free displays in TOBREL_X_DISPLAYS" % count)
    first = 1000 + os.getpid() % 200 * count
    while any(display_held(first + i) for i in range(count)):
        first += count
    return first


def free_ports(count):
    """The first of COUNT ports in a row that nothing listens on, below the
    system's range for outgoing connections (32768 on)."""
    first = 20000 + os.getpid() % 1000 * count
    while True:
        try:
            for port in range(first, first + count):
                with socket.socket() as probe:
                    probe.bind(("127.0.0.1", port))
            return first
        except OSError:
            first = 20000 + (first - 20000 + count) % 12000


def answers(display):
    """Returns once the X server of DISPLAY accepts connections."""
    for _ in range(200):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return
        time.sleep(0.05)
    raise AssertionError("no X server answers on " + display)


class Confined(unittest.TestCase):
    def setUp(self):
        confined._driver_turn[0] = 0
        confined._driver_ports.clear()

    def tearDown(self):
        os.environ.pop("TOBREL_PORTS", None)
        os.environ.pop("TOBREL_X_DISPLAYS", None)


class Ranges(Confined):
    def test_values_that_are_no_range_are_refused(self):
        for value in ("5", "x-y", "9-8", "-3", "3-", "1-2-3"):
            with self.subTest(value=value):
                os.environ["TOBREL_PORTS"] = value
                with self.assertRaisesRegex(RuntimeError, "not a range FIRST-LAST"):
                    confined.driver_port()


class Displays(Confined):
    def test_the_lowest_free_display_of_the_range(self):
        first = free_displays(2)
        os.environ["TOBREL_X_DISPLAYS"] = "%d-%d" % (first, first + 1)
        holder = subprocess.Popen(["Xvfb", ":%d" % first, "-nolisten", "tcp"],
                                  stderr=subprocess.DEVNULL)
        try:
            answers(":%d" % first)
            xvfb, display = confined.start_xvfb(["-nolisten", "tcp"], stderr=subprocess.DEVNULL)
            try:
                self.assertEqual(display, ":%d" % (first + 1))
                subprocess.run(["xdpyinfo", "-display", display], check=True,
                               stdout=subprocess.DEVNULL)
                with self.assertRaisesRegex(RuntimeError, "no free display"):
                    confined.start_xvfb(["-nolisten", "tcp"], stderr=subprocess.DEVNULL)
            finally:
                xvfb.terminate()
                xvfb.wait()
        finally:
            holder.terminate()
            holder.wait()


class Ports(Confined):
    def test_servers_and_drivers_stay_in_the_range_and_apart(self):
        first = free_ports(8)
        os.environ["TOBREL_PORTS"] = "%d-%d" % (first, first + 7)
        # Another process holds the top port of the range: it is passed over.
        other = subprocess.Popen([sys.executable, "-c", (
            "import sys; sys.path.insert(0, %r); import confined; print(confined.driver_port());"
            " sys.stdout.flush(); sys.stdin.read()") % str(HERE)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            held = int(other.stdout.readline())
            self.assertEqual(held, first + 7)
            drivers = [confined.driver_port() for _ in range(3)]
            server = confined.http_server(http.server.BaseHTTPRequestHandler)
            try:
                port = server.server_address[1]
                self.assertEqual(drivers, [first + 6, first + 5, first + 4])
                self.assertEqual(port, first)
                # A second server while the first listens: the next port.
                second = confined.http_server(http.server.BaseHTTPRequestHandler)
                self.assertEqual(second.server_address[1], first + 1)
                second.server_close()
            finally:
                server.server_close()
        finally:
            other.stdin.close()
            other.wait()

    def test_unset_the_system_chooses(self):
        self.assertEqual(confined.driver_port(), 0)
        server = confined.http_server(http.server.BaseHTTPRequestHandler)
        self.assertNotEqual(server.server_address[1], 0)
        server.server_close()


if __name__ == "__main__":
    unittest.main()
