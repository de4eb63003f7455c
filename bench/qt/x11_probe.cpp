// Measures a dialog program as its user sees it on an X server: from the
// process start to the first painted pixels of its window, and from each key
// press (XTEST) to the first drawing (DAMAGE) inside its result field.
//
//   tobrel_x11_probe wm-ready
//       waits up to 10 s for a window manager to announce itself.
//   tobrel_x11_probe --size WxH --result X,Y,W,H --input X,Y,W,H
//                    [--keys N] [--warmup N] -- PROGRAM [ARGS...]
//       starts PROGRAM, waits for its window (of the client size WxH) to show
//       painted pixels, then types into the focused input field: "-", Tab,
//       "2", Shift+Tab, End, and then "3" and BackSpace in turn, which change
//       the result each time. Every keystroke is checked: the result field's
//       pixels differ after the drawing that is timed and stay so until the
//       next key, each key shows the same pixels each time, and on the first
//       one nothing changes outside the two fields. Prints
//           window 0x...            the program's window
//           startup_us T            start to first painted pixels
//           rss_kb N                resident memory at the first paint
//           focus_set_by_probe 0|1  1 when the probe had to give it the keyboard
//           plugins a.so b.so ...   the Qt plugins the process mapped
//           key_us T1 T2 ...        the N timed keystrokes (after the warm-up)
//       and exits with 1 and a message on stderr when any check fails.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/qt/x_session.h"

extern char** environ;

namespace {

constexpr long long kMs = 1000000;

struct Options {
    Rect size;
    Rect result;
    Rect input;
    int keys = 100;
    int warmup = 2;
    std::vector<char*> command;
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "tobrel_x11_probe: %s\n", message.c_str());
    return false;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    bool sized = false, resulted = false, inputted = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            o.command.assign(argv + i + 1, argv + argc);
            break;
        }
        if (i + 1 >= argc) return Fail("no value after " + arg);
        const char* value = argv[++i];
        if (arg == "--size")
            sized = std::sscanf(value, "%dx%d", &o.size.width, &o.size.height) == 2;
        else if (arg == "--result")
            resulted = std::sscanf(value, "%d,%d,%d,%d", &o.result.x, &o.result.y, &o.result.width,
                                   &o.result.height) == 4;
        else if (arg == "--input")
            inputted = std::sscanf(value, "%d,%d,%d,%d", &o.input.x, &o.input.y, &o.input.width,
                                   &o.input.height) == 4;
        else if (arg == "--keys")
            o.keys = std::atoi(value);
        else if (arg == "--warmup")
            o.warmup = std::atoi(value);
        else
            return Fail("unknown option " + arg);
    }
    if (!sized || !resulted || !inputted || o.command.empty() || o.keys < 1 || o.warmup < 1)
        return Fail("needs --size, --result, --input, --keys >= 1, --warmup >= 1 and a program");
    o.command.push_back(nullptr);
    return true;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::string QtPlugins(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> names;
    for (std::string line; std::getline(maps, line);)
        if (const auto at = line.find("/plugins/"); at != std::string::npos)
            names.insert(line.substr(line.rfind('/') + 1));
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    return list.empty() ? "none" : list;
}

// A painted window shows more than one colour; an unpainted one shows
// nothing or its background.
bool ShowsPaint(const std::vector<std::uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(),
                       [&](std::uint32_t p) { return p != pixels.front(); });
}

struct FirstPaint {
    ::Window window = 0;
    long long readNs = 0;
};

// Tracks every top-level window created from now on and returns the first
// of `pid`'s windows whose drawing leaves painted pixels.
std::optional<FirstPaint> AwaitFirstPaint(XSession& x, pid_t pid, long long deadlineNs) {
    std::map<::Window, bool> ofTheProgram;
    XEvent event;
    long long readNs = 0;
    for (;;) {
        // In short steps, so that a program that ends without a window ends the wait.
        if (!x.Next(event, readNs, std::min(deadlineNs, MonotonicNs() + 100 * kMs))) {
            if (MonotonicNs() >= deadlineNs || waitpid(pid, nullptr, WNOHANG) == pid) break;
            continue;
        }
        if (event.type == CreateNotify && event.xcreatewindow.parent == x.Root()) {
            x.TrackDamage(event.xcreatewindow.window);
            continue;
        }
        const ::Window window = x.DamagedWindow(event);
        if (window == 0) continue;
        auto [known, fresh] = ofTheProgram.try_emplace(window, false);
        if (fresh) known->second = x.WindowPid(window) == pid;
        if (!known->second) continue;
        bool viewable = false;
        const std::optional<Rect> geometry = x.Geometry(window, viewable);
        if (geometry && viewable && ShowsPaint(x.Pixels(window, *geometry)))
            return FirstPaint{window, readNs};
    }
    return std::nullopt;
}

// Presses `keysym` and returns the nanoseconds until the first drawing
// inside `field`, or -1 after 2 s; then releases it.
long long TimeKey(XSession& x, ::Window window, unsigned long keysym, const Rect& field) {
    const long long start = MonotonicNs();
    x.Key(keysym, true);
    XEvent event;
    long long readNs = 0;
    long long took = -1;
    while (x.Next(event, readNs, start + 2000 * kMs)) {
        const std::optional<Rect> area = x.DamageIn(event, window);
        if (area && area->Intersects(field)) {
            took = readNs - start;
            break;
        }
    }
    x.Key(keysym, false);
    return took;
}

void Type(XSession& x, unsigned long keysym, bool shifted = false) {
    if (shifted) x.Key(XK_Shift_L, true);
    x.Key(keysym, true);
    x.Key(keysym, false);
    if (shifted) x.Key(XK_Shift_L, false);
    x.Drain(40);
}

// Where two pictures of `area` differ, as one bounding rectangle in window
// coordinates, leaving out the pixels inside `ignored`.
Rect ChangedOutside(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                    const Rect& area, const Rect& ignored) {
    int left = area.width, top = area.height, right = -1, bottom = -1;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * area.width + x;
            if (a[i] == b[i] || ignored.Contains(area.x + x, area.y + y)) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return {area.x + left, area.y + top, right - left + 1, bottom - top + 1};
}

std::string Str(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The keystrokes into the input field, each timed to the result field and
// checked; the first `warmup` ones are left out of the figures.
bool TimeKeystrokes(XSession& x, ::Window window, const Options& o, std::vector<long long>& us) {
    const Rect whole{0, 0, o.size.width, o.size.height};
    // "-" in place of the selected start-up value, SWR 2, then back to the
    // end of the input: "-3" and "-" give two different results.
    Type(x, XK_minus);
    Type(x, XK_Tab);
    Type(x, XK_2);
    Type(x, XK_Tab, true);
    Type(x, XK_End);
    x.Drain(200);
    std::mt19937 random(12345);
    std::vector<std::uint32_t> shown[2];  // the settled field after "3", after BackSpace
    std::vector<std::uint32_t> drawn;     // the field just after the timed drawing
    const int total = o.warmup + o.keys;
    for (int i = 0; i <= total; ++i) {
        // Apart by a varying pause, so that no timer of the program keeps step.
        x.Drain(10 + static_cast<int>(random() % 15));
        const std::vector<std::uint32_t> settled = x.Pixels(window, o.result);
        if (i > 0) {
            // The timed drawing was the whole repaint, and a key shows what it
            // showed the last time.
            const std::string key = "keystroke " + std::to_string(i - 1);
            if (settled != drawn)
                return Fail(key + ": the result field changed again after the timed drawing");
            std::vector<std::uint32_t>& last = shown[(i - 1) % 2];
            if (!last.empty() && last != settled)
                return Fail(key + ": the result field differs from the last time of that key");
            last = settled;
        }
        if (i == total) break;
        const std::vector<std::uint32_t> wholeBefore = i == 0 ? x.Pixels(window, whole) : settled;
        const long long took = TimeKey(x, window, i % 2 == 0 ? XK_3 : XK_BackSpace, o.result);
        if (took < 0)
            return Fail("keystroke " + std::to_string(i) +
                        ": no drawing inside the result field within 2 s");
        drawn = x.Pixels(window, o.result);
        if (drawn == settled)
            return Fail("keystroke " + std::to_string(i) +
                        ": the drawing left the result field's pixels as they were");
        if (i == 0) {
            x.Drain(150);
            const Rect changed =
                ChangedOutside(wholeBefore, x.Pixels(window, whole), whole, o.input);
            if (changed.Empty() || !o.result.Contains(changed))
                return Fail("the first keystroke changed " + Str(changed) +
                            " outside the input field, not inside the result field " +
                            Str(o.result));
        }
        if (i >= o.warmup) us.push_back(took / 1000);
    }
    return true;
}

bool Measure(XSession& x, const Options& o, pid_t& child) {
    x.WatchTopLevel();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const long long start = MonotonicNs();
    const int spawned =
        posix_spawn(&child, o.command[0], &actions, nullptr, o.command.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        child = 0;
        return Fail(std::string("cannot start ") + o.command[0] + ": " + std::strerror(spawned));
    }
    const std::optional<FirstPaint> paint = AwaitFirstPaint(x, child, start + 20000 * kMs);
    if (!paint) {
        if (kill(child, 0) != 0) child = 0;  // reaped already
        return Fail("no painted window within 20 s, or the program ended first");
    }
    const long rss = ResidentKb(child);
    bool viewable = false;
    const std::optional<Rect> geometry = x.Geometry(paint->window, viewable);
    if (!geometry || geometry->width != o.size.width || geometry->height != o.size.height)
        return Fail("the window is " + (geometry ? Str(*geometry) : std::string("gone")) +
                    ", not of the dialog's size " + Str(o.size));
    std::printf("window 0x%lx\nstartup_us %lld\nrss_kb %ld\n", paint->window,
                (paint->readNs - start) / 1000, rss);
    bool focused = false;
    for (int i = 0; i < 200 && !(focused = x.HasFocus(paint->window)); ++i) x.Drain(10);
    if (!focused) x.SetFocus(paint->window);
    std::printf("focus_set_by_probe %d\n", focused ? 0 : 1);
    std::vector<long long> us;
    if (!TimeKeystrokes(x, paint->window, o, us)) return false;
    std::printf("plugins %s\nkey_us", QtPlugins(child).c_str());
    for (long long t : us) std::printf(" %lld", t);
    std::printf("\n");
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
        child = 0;
        return Fail("the program ended during the measurement");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    XSession x;
    std::string error;
    if (!x.Open(error)) return Fail(error), 1;
    if (argc == 2 && std::strcmp(argv[1], "wm-ready") == 0) {
        for (int i = 0; i < 1000; ++i) {
            if (x.WindowManagerPresent()) return 0;
            usleep(10000);
        }
        return Fail("no window manager within 10 s"), 1;
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    pid_t child = 0;
    const bool measured = Measure(x, options, child);
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    std::fflush(stdout);
    return measured ? 0 : 1;
}
