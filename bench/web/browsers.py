"""The three engines as a user has them: a browser window on an X display
(screen.py), a fresh profile each, driven only to navigate and to read the
page; what the user sees is read from the screen, and keys and clicks go
through the X server.

    browser = start("chromium" | "firefox" | "webkit", display, cpus="0,1")
    browser.navigate(url)      # answers at once; the screen tells the rest
    browser.js(expression)     # its value
    browser.heap()             # JS heap in use after a forced collection, or None
    browser.memory()           # RSS and PSS of all the browser's processes, bytes
    browser.quit()
"""
import glob
import os
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "web"))
from cold_chromium import ColdLoad  # noqa: E402

WINDOW = (800, 640)  # the browser's window, in screen pixels


def start(name, display, cpus=None):
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    return {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[name](env, cpus)


def _children():
    """pid -> its children's pids, of every process now."""
    tree = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        tree.setdefault(ppid, []).append(int(entry))
    return tree


def process_memory(root):
    """RSS and PSS summed over the process and all below it, in bytes."""
    tree, pids, rss, pss = _children(), [root], 0, 0
    while pids:
        pid = pids.pop()
        pids += tree.get(pid, [])
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1]) * 1024
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1]) * 1024
        except OSError:
            pass  # ended meanwhile
    return rss, pss


class Chromium(ColdLoad):
    """Chromium's window on the display, over the DevTools protocol (a pipe)."""
    name = "chromium"

    def __init__(self, env, cpus):
        super().__init__("about:blank", cpus=cpus, viewport=WINDOW, headless=False, env=env,
                         flags=["--ozone-platform=x11", "--window-position=0,0", "--test-type",
                                "--disable-features=Translate,MediaRouter"])
        targets = self.send("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.send("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True})["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def heap(self):
        self.send("HeapProfiler.collectGarbage")
        self.send("HeapProfiler.collectGarbage")
        return self.send("Runtime.getHeapUsage")["usedSize"]

    def memory(self):
        return process_memory(self._process.pid)

    def quit(self):
        self.__exit__(None, None, None)


class Firefox:
    """Firefox ESR's window on the display, over WebDriver BiDi."""
    name = "firefox"

    def __init__(self, env, cpus):
        from engine_firefox import Firefox as Bridge
        self.bridge = Bridge(headless=False, viewport=None, env=env, cpus=cpus,
                             args=["--width=%d" % WINDOW[0], "--height=%d" % WINDOW[1]])
        self._pid = self.bridge.pid()

    def navigate(self, url):
        self.bridge.navigate(url)

    def js(self, expression):
        return self.bridge.js("return (%s);" % expression)

    def heap(self):
        return None  # nothing of BiDi's collects garbage

    def memory(self):
        return process_memory(self._pid)

    def quit(self):
        self.bridge.quit()


class WebKit:
    """WebKitGTK's MiniBrowser on the display, through WebKitWebDriver."""
    name = "webkit"

    def __init__(self, env, cpus):
        from selenium import webdriver
        from selenium.webdriver.remote.webdriver import WebDriver
        from selenium.webdriver.webkitgtk.service import Service
        found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
        if not found:
            raise RuntimeError("no MiniBrowser (Debian: webkit2gtk-driver)")
        options = webdriver.WebKitGTKOptions()
        options.binary_location = found[-1]
        options.add_argument("--automation")
        options.page_load_strategy = "none"
        self.service = Service("/usr/bin/WebKitWebDriver", env=env)
        self.service.start()
        if cpus:
            # The driver starts the browser once asked: it is pinned with it.
            os.sched_setaffinity(self.service.process.pid, [int(c) for c in cpus.split(",")])
        self.driver = None
        try:
            self.driver = WebDriver(command_executor=self.service.service_url, options=options)
            self.driver.set_window_rect(x=0, y=0, width=WINDOW[0], height=WINDOW[1])
        except BaseException:
            self.quit()
            raise

    def navigate(self, url):
        self.driver.get(url)

    def js(self, expression):
        return self.driver.execute_script("return (%s);" % expression)

    def heap(self):
        return None  # WebKitWebDriver collects no garbage on request

    def memory(self):
        return process_memory(self.service.process.pid)

    def quit(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            self.service.stop()
