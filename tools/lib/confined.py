"""The X displays and TCP ports that the tests and benchmarks take, kept
within ranges given in the environment, so that several runs can share a
machine without meeting:

    TOBREL_X_DISPLAYS=FIRST-LAST  displays for the Xvfb servers they start
    TOBREL_PORTS=FIRST-LAST       ports on 127.0.0.1 for their web servers
                                  and browser drivers

Unset, an Xvfb takes the lowest free display and a port is the system's
choice. tools/lib/harness.sh does the same for the shell scripts' Xvfb.

    xvfb, display = start_xvfb(["-screen", "0", "1024x768x24"])
    server = http_server(Handler)      # a ThreadingHTTPServer, serving
    port = driver_port()               # 0: the driver's own choice
"""
import collections
import fcntl
import http.server
import os
import select
import socket
import subprocess
import tempfile

# Ports this process holds against other processes (a lock file each, held
# until it ends); it takes them again itself once they are free.
_claims = {}


def _range(name):
    value = os.environ.get(name, "")
    if not value:
        return None
    first, _, last = value.partition("-")
    if not (first.isdigit() and last.isdigit()) or int(first) > int(last):
        raise RuntimeError("%s=%s is not a range FIRST-LAST" % (name, value))
    return range(int(first), int(last) + 1)


def _read_display(fd):
    """The display number Xvfb writes once it accepts connections; empty
    when it ends first (its display was taken)."""
    data = b""
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], 30)
        chunk = os.read(fd, 64) if ready else b""
        if not chunk:
            break
        data += chunk
    return data.decode().strip()


def start_xvfb(arguments, **popen):
    """An Xvfb with ARGUMENTS on a free display (of TOBREL_X_DISPLAYS when
    set): (the process, ":N")."""
    displays = _range("TOBREL_X_DISPLAYS")
    for display in ([None] if displays is None else [":%d" % n for n in displays]):
        read_end, write_end = os.pipe()
        command = ["Xvfb"] + ([display] if display else []) + ["-displayfd", str(write_end)]
        process = subprocess.Popen(command + list(arguments), pass_fds=(write_end,), **popen)
        os.close(write_end)
        try:
            number = _read_display(read_end)
        finally:
            os.close(read_end)
        if number:
            return process, ":" + number
        process.kill()
        process.wait()
    raise RuntimeError("Xvfb found no free display"
                       + ("" if displays is None else " in TOBREL_X_DISPLAYS=%s"
                          % os.environ["TOBREL_X_DISPLAYS"]))


def _claim(port):
    """Whether this process holds PORT against the other processes that take
    their ports from the same range."""
    if port in _claims:
        return True
    path = os.path.join(tempfile.gettempdir(), "tobrel-port-%d.lock" % port)
    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o666)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        os.close(fd)
        return False
    _claims[port] = fd
    return True


def http_server(handler):
    """A ThreadingHTTPServer on 127.0.0.1, on a port of TOBREL_PORTS when set
    (not one just handed to a driver, which may not be listening yet)."""
    ports = _range("TOBREL_PORTS")
    if ports is None:
        return http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    for port in ports:
        if port in _driver_ports or not _claim(port):
            continue
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            continue  # in use, by this process or one outside the scheme
    raise RuntimeError("no free port in TOBREL_PORTS=%s" % os.environ["TOBREL_PORTS"])


# The last ports handed to drivers, which a server leaves to them.
_driver_ports = collections.deque(maxlen=16)
_driver_turn = [0]


def driver_port():
    """A port of TOBREL_PORTS, free now and held against the other runs'
    claims, for a browser driver to listen on; 0 when unset. The ports go
    round the range from the top: one handed out is not handed out again
    before the others, by when the driver it went to has long taken it or
    gone."""
    ports = _range("TOBREL_PORTS")
    if ports is None:
        return 0
    ports = list(reversed(ports))
    for i in range(len(ports)):
        port = ports[(_driver_turn[0] + i) % len(ports)]
        if not _claim(port):
            continue
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", port))
            except OSError:
                continue
        _driver_turn[0] += i + 1
        _driver_ports.append(port)
        return port
    raise RuntimeError("no free port in TOBREL_PORTS=%s" % os.environ["TOBREL_PORTS"])
