#!/usr/bin/env python3
"""Start-up time and memory of Zantoro against the floor program, measured from outside, under an X server.

The floor runs twice over: as a bare browser starts by default ("floor", compositing through whatever OpenGL the
machine has, llvmpipe without a GPU) and as a well-set bare browser on the software compositor ("floor-sw",
QT_QUICK_BACKEND=software QT_XCB_GL_INTEGRATION=none); the goals are against floor-sw.
All programs are started the same way and measured the same way, alternating, so that none needs to report
anything itself. Each round starts every program twice on directories of its own: a first start on fresh ones
(no profile, no cache) and a later start on what the first left. The program runs once per compositor path,
each forced with ZANTORO_COMPOSITOR (software, opengl).
  - "first painted pixels": the screen, polled every 2 ms (bench/screen.py) where the window settled at the
    previous start, shows the window's middle row painted (neither black nor what was there before);
  - "buttons and notice in place": the four buttons show their colours where they belong and the loading notice
    its blue caption (bench/first_frames.py); against the floor's first painted pixels;
  - "window mapped": the first moment a mapped top-level window carrying the process's _NET_WM_PID is seen
    (xdotool search --onlyvisible --pid, polled);
  - "page loaded": the fixture login page, served here, requests /loaded from its window load event; this server
    stamps the request's arrival. "Timer4 fired" comes from the program's timing log (ZANTORO_TIMING_LOG);
  - memory, 5 s after the page loaded: the distinct physical pages of every live process started from the
    program (the browser's QtWebEngineProcess children included, bench/tree_memory.py), and PSS summed;
  - the renderer: the one the program saw (its renderer cache), or the OpenGL driver mapped into the floor.
Times are milliseconds from just before the fork/exec of the program. Needs DISPLAY (run it under xvfb-run).
Standard library only.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import bench_site
import first_frames
import screen as screen_module
import tree_memory as tree_memory_module
import popup_bench

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOGIN_PAGE = os.path.join(ROOT, "tests", "fixtures", "fixed_route", "login.html")
SETTLE_SECONDS = 5.0
START_TIMEOUT = 60.0
POLL_SECONDS = 0.01
SCREEN_POLL_SECONDS = 0.002
BASELINE_PAUSE_SECONDS = 0.5
# The program's compositor paths, each forced through ZANTORO_COMPOSITOR, and the two cache states.
PATHS = ("software", "opengl")
# The floor's two ways of starting: as it comes, and on the software compositor with no OpenGL at all.
FLOORS = ("floor", "floor-sw")
FLOOR_SW_ENV = {"QT_QUICK_BACKEND": "software", "QT_XCB_GL_INTEGRATION": "none"}
CACHE_STATES = ("first", "later")
# The main window's start-up sequence waits this long on purpose before it navigates to the entry page:
# Timer4's first tick after 200 ms, then Sleep(800) once the flag page is asked for.
PROGRAM_STARTUP_WAIT_MS = 200 + 800

# The page tells the server when its window load event fired; a fresh query keeps any cache out of the way.
BEACON = (b"<script>addEventListener('load', function () {"
          b" new Image().src = '/loaded?' + Date.now() + Math.random(); });</script>")
PIXEL = bytes.fromhex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")


class Site(bench_site.QuietServer):
    """The fixture site on 127.0.0.1: the login page with its beacon, and quiet answers for the maker's pages."""

    def __init__(self):
        super().__init__(Handler)
        with open(LOGIN_PAGE, "rb") as f:
            page = f.read()
        self.login_page = page.replace(b"</body>", BEACON + b"\n</body>", 1) if b"</body>" in page else page + BEACON
        self.lock = threading.Lock()
        self.loaded_at = None
        self.loaded_event = threading.Event()

    def reset(self):
        with self.lock:
            self.loaded_at = None
            self.loaded_event.clear()

    def mark_loaded(self):
        now = time.monotonic()
        with self.lock:
            if self.loaded_at is None:
                self.loaded_at = now
                self.loaded_event.set()


class Handler(bench_site.PageHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/loaded":
            self.server.mark_loaded()
            self.reply(200, "image/gif", PIXEL)
        elif path in ("/", "/login.html"):
            self.reply(200, "text/html; charset=utf-8", self.server.login_page)
        else:
            self.reply_maker_page(path)


def read_stat(pid):
    """(state, ppid, session) of a process, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return fields[0], int(fields[1]), int(fields[3])


def live_processes(root):
    """The root and every live process below it: its descendants and whatever else runs in its session."""
    stats = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            stat = read_stat(int(name))
            if stat and stat[0] != "Z":
                stats[int(name)] = stat
    found = {root} if root in stats else set()
    changed = True
    while changed:
        changed = False
        for pid, (_, ppid, session) in stats.items():
            if pid not in found and (ppid in found or session == root):
                found.add(pid)
                changed = True
    return found


def kib(path, key):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def visible_windows(pid):
    # A window that goes while xdotool walks the tree (the program's OpenGL set-up makes and ends unmapped ones)
    # fails the whole search with an X error: asked again, not taken for "no windows".
    for _ in range(20):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if "X Error" not in result.stderr:
            break
    return result.stdout.split() if result.returncode == 0 else []


def window_size(window):
    """"WxH" of a window, as the memory depends on it."""
    result = subprocess.run(["xdotool", "getwindowgeometry", window], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    match = re.search(r"Geometry: (\d+x\d+)", result.stdout)
    return match.group(1) if match else "?"


def stop(proc):
    """SIGTERM to the program's whole session, then SIGKILL to whatever is left of it."""
    for sig, grace in ((signal.SIGTERM, 10.0), (signal.SIGKILL, 5.0)):
        for pid in live_processes(proc.pid) | {proc.pid}:
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            proc.poll()
            if not live_processes(proc.pid):
                return
            time.sleep(0.05)
    proc.poll()


def start_window_manager(env):
    """openbox on the X server, so that "maximised" means the whole screen for both programs; None without one."""
    if not shutil.which("openbox"):
        return None
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 10.0
    while time.monotonic() < deadline and wm.poll() is None:
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        if "window id" in check.stdout:
            return wm
        time.sleep(0.05)
    stop(wm)
    return None


def read_timing(path, t0):
    """When Timer4 fired (its first step, the flag browser's navigation, is the last one before the sleep), in ms
    from t0, from the program's timing log; None without one."""
    try:
        with open(path) as f:
            lines = [line.split() for line in f if line.strip()]
    except OSError:
        return None
    fired = None
    for fields in lines:
        if fields[1] == "navigate":
            fired = float(fields[0])
        elif fields[1] == "sleep":
            return fired - t0 * 1000.0 if fired is not None else None
    return None


def run_once(site, command, env, log, screen=None, client=None, with_buttons=False):
    """One start of a program: its times and memory, or an error text. With a screen and the client area where the
    program's window settled before, the screen is polled for its first painted pixels (and its buttons)."""
    site.reset()
    timing = os.path.join(env["XDG_RUNTIME_DIR"], "timing.log")
    if os.path.exists(timing):
        os.unlink(timing)
    env = dict(env, ZANTORO_TIMING_LOG=timing)
    watch = first_frames.FrameWatch(screen, client, with_buttons) if screen and client else None
    if watch:
        # What the screen shows without the program: the last one's window must have gone from it first.
        time.sleep(BASELINE_PAUSE_SECONDS)
        watch.take_baseline()
    shown_at = []
    t0 = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)

    def watch_mapped():
        # xdotool is a process of its own each time: polled beside the screen, not between its grabs.
        while not shown_at and proc.poll() is None and time.monotonic() < t0 + START_TIMEOUT:
            windows = visible_windows(proc.pid)
            if windows:
                shown_at.append((time.monotonic(), windows))
            else:
                time.sleep(POLL_SECONDS)

    mapper = threading.Thread(target=watch_mapped, daemon=True)
    mapper.start()
    try:
        deadline = t0 + START_TIMEOUT
        while time.monotonic() < deadline:
            now = time.monotonic()
            if proc.poll() is not None:
                return {"error": "exited with %s during its start" % proc.returncode}
            if watch and not watch.done():
                watch.poll(now)
            if shown_at and site.loaded_event.is_set() and (not watch or watch.done() or now > site.loaded_at + 5):
                break
            time.sleep(SCREEN_POLL_SECONDS if watch and not watch.done() else POLL_SECONDS)
        mapper.join(1.0)
        if not shown_at:
            return {"error": "no window within %.0f s" % START_TIMEOUT}
        if not site.loaded_event.is_set():
            return {"error": "page not loaded within %.0f s" % START_TIMEOUT}
        shown, windows = shown_at[0]
        loaded = site.loaded_at
        time.sleep(max(0.0, loaded + SETTLE_SECONDS - time.monotonic()))
        if proc.poll() is not None:
            return {"error": "exited with %s after loading" % proc.returncode}
        pids = live_processes(proc.pid)
        pss = sum(kib("/proc/%d/smaps_rollup" % p, "Pss") for p in pids)
        unique = tree_memory_module.unique_kib(pids)
        rss = kib("/proc/%d/status" % proc.pid, "VmRSS")
        result = {"shown_ms": (shown - t0) * 1000.0, "loaded_ms": (loaded - t0) * 1000.0,
                  "pss_kib": pss, "rss_kib": rss, "processes": len(pids), "window": window_size(windows[0]),
                  "client": screen.client_area(int(windows[0])) if screen else None, "gl": tree_memory_module.gl_driver(proc.pid)}
        if unique is not None:
            result["unique_kib"] = unique
        fired = read_timing(timing, t0)
        if fired is not None:
            result["timer4_ms"] = fired
        if watch and watch.first_paint is not None:
            result["paint_ms"] = (watch.first_paint - t0) * 1000.0
        if watch and watch.buttons is not None:
            result["buttons_ms"] = (watch.buttons - t0) * 1000.0
        renderer = os.path.join(env["XDG_CACHE_HOME"], "zantoro", "zantoro", "renderer")
        try:
            with open(renderer) as f:
                result["renderer"] = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line).get(
                    "renderer") or "none"
        except OSError:
            pass
        return result
    finally:
        stop(proc)


def tree_memory(pid):
    pids = live_processes(pid)
    return sum(kib("/proc/%d/smaps_rollup" % p, "Pss") for p in pids), len(pids)


def run_trim(command, env, log):
    """The trim driver's lines "trim page=.. url=.. rss_before_kib=.. rss_after_kib=..", as dicts."""
    if not os.access(command[0], os.X_OK):
        return None
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                            start_new_session=True, text=True)
    try:
        out, _ = proc.communicate(timeout=START_TIMEOUT + 4 * SETTLE_SECONDS)
    except subprocess.TimeoutExpired:
        out = ""
    finally:
        stop(proc)
    lines = []
    for line in out.splitlines():
        match = re.match(r"trim page=(\d+) url=(\S*) rss_before_kib=(\d+) rss_after_kib=(\d+)", line)
        if match:
            lines.append({"page": int(match.group(1)), "url": match.group(2),
                          "before": int(match.group(3)), "after": int(match.group(4))})
    return lines


def run_tool(command, env=None):
    """A helper benchmark's output, or None when it is missing or fails."""
    if not os.access(command[0], os.X_OK):
        return None
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=600,
                                env=env)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return result.stdout if result.returncode == 0 else None


def field(text, key):
    match = re.search(r"\b%s=([0-9.]+)" % re.escape(key), text or "")
    return float(match.group(1)) if match else None


def first_existing(*paths):
    for path in paths:
        if os.access(path, os.X_OK):
            return path
    return paths[0]


def fmt(value, digits=0):
    return "-" if value is None else ("%.*f" % (digits, value))


def program_environment(site, entry, prefix, hosts="127.0.0.1"):
    """The program's environment for a run on the bench site: scratch home and XDG folders of its own (returned
    too, for the caller to remove), the site's pages as the program's, the sandbox off only as root."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                      ("XDG_CONFIG_HOME", "config"), ("XDG_RUNTIME_DIR", "runtime"), ("ZANTORO_DRIVE_C", "drive_c")):
        env[name] = os.path.join(scratch, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    env.update({"ZANTORO_ENTRY_URL": entry, "ZANTORO_SITE_HOSTS": hosts, "ZANTORO_FLAG_URL": site.url("/flag"),
                "ZANTORO_NOTICE_URL": site.url("/notice"), "ZANTORO_UPDATE_URL": site.url("/update")})
    return env, scratch


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"), help="build directory")
    parser.add_argument("--runs", type=int, default=5, help="measured rounds (5; fewer only for a quick look)")
    parser.add_argument("--program", help="the program to measure (default: <build>/zantoro)")
    parser.add_argument("--only-floor", action="store_true", help="measure the floor alone")
    parser.add_argument("--popup-runs", type=int, default=3, help="starts of the program on the pop-up page")
    parser.add_argument("--startup-only", action="store_true", help="measure the start-up alone (no fills, "
                        "pop-ups or trims)")
    parser.add_argument("--no-wm", action="store_true", help="start no window manager (windows keep their size)")
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("run_bench.py needs an X server: run it under xvfb-run (scripts/bench does)")
    if not shutil.which("xdotool"):
        sys.exit("run_bench.py needs xdotool (scripts/deps.sh installs it)")
    runs = max(1, args.runs)

    floor = first_existing(os.path.join(args.build, "bench", "zantoro_floor"))
    program = args.program or first_existing(os.path.join(args.build, "zantoro"),
                                             os.path.join(args.build, "app", "zantoro"))
    kinds = list(FLOORS) + ([] if args.only_floor else ["program-" + path for path in PATHS])
    for kind, path in (("floor", floor), ("program", program)):
        if (kind == "floor" or not args.only_floor) and not os.access(path, os.X_OK):
            sys.exit("missing %s: %s (build with scripts/bench)" % (kind, path))

    # On a quiet machine, before any browser runs.
    extras = not args.startup_only
    station = run_tool([os.path.join(args.build, "bench", "station_code_bench")]) if extras else None
    # The login fill against the layer's bare keystroke delivery, headless, on its own fixture site.
    login_env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if os.geteuid() == 0:
        login_env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    login = run_tool([os.path.join(args.build, "bench", "login_fill_bench"), str(max(7, args.runs))],
                     env=login_env) if extras else None
    # The query page on a screen as wide as the user's, where the page's 查询 lies inside the maximised window.
    station_env = dict(login_env, QT_QPA_PLATFORM="offscreen:configfile=" +
                       os.path.join(ROOT, "tests", "fixtures", "screen-1920.json"))
    stations = run_tool([os.path.join(args.build, "bench", "station_fill_bench"), str(max(7, args.runs))],
                        env=station_env) if extras else None

    site = Site()
    threading.Thread(target=site.serve_forever, daemon=True).start()
    entry = site.url("/login.html")

    env, scratch = program_environment(site, entry, "zantoro-bench-")
    commands = {"floor": [floor, entry], "floor-sw": [floor, entry], "program": [program]}
    for path in PATHS:
        commands["program-" + path] = [program]

    def start_env(kind, home):
        """The environment of one start: its own home, data, cache and runtime directories under home."""
        e = dict(env)
        for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                          ("XDG_CONFIG_HOME", "config"), ("XDG_RUNTIME_DIR", "runtime"), ("ZANTORO_DRIVE_C", "drive_c")):
            e[name] = os.path.join(home, sub)
            os.makedirs(e[name], mode=0o700, exist_ok=True)
        if kind.startswith("program-"):
            e["ZANTORO_COMPOSITOR"] = kind[len("program-"):]
        if kind == "floor-sw":
            e.update(FLOOR_SW_ENV)
        return e

    wm = None if args.no_wm else start_window_manager(env)
    screen = screen_module.Screen()
    results = {(kind, state): [] for kind in kinds for state in CACHE_STATES}
    clients = {}
    trims = None
    popup_rows = []
    steps = []
    log_path = os.path.join(args.build, "bench", "run_bench.log")
    try:
        with open(log_path, "wb") as log:
            # Each round starts every program twice on a profile of its own: first on fresh directories, then
            # again on what the first start left. The first round is not counted: it finds where each window
            # settles (the screen is polled there) and brings the libraries into the page cache for all.
            order = [(kind, False) for kind in kinds] + [(kind, True) for _ in range(runs) for kind in kinds]
            for i, (kind, counted) in enumerate(order):
                home = os.path.join(scratch, "start-%d" % i)
                for state in CACHE_STATES:
                    r = run_once(site, commands[kind], start_env(kind, home), log, screen, clients.get(kind),
                                 kind not in FLOORS)
                    label = ("run " if counted else "warm-up ") + state
                    if "error" in r:
                        print("%-16s %-13s %s" % (kind, label, r["error"]), file=sys.stderr)
                    else:
                        if r.get("client"):
                            clients[kind] = r["client"]
                            if not counted:
                                print("%-16s settled at %s" % (kind, r["client"]), file=sys.stderr)
                        print("%-16s %-13s paint %5s  buttons %5s  shown %5.0f  Timer4 %5s  loaded %5.0f ms  "
                              "pages %7s  PSS %6.1f MiB  %d processes  window %s  %s"
                              % (kind, label, fmt(r.get("paint_ms")), fmt(r.get("buttons_ms")), r["shown_ms"],
                                 fmt(r.get("timer4_ms")), r["loaded_ms"], fmt(r.get("unique_kib", 0) / 1024.0, 1),
                                 r["pss_kib"] / 1024.0, r["processes"], r["window"],
                                 r.get("renderer") or r.get("gl") or "no GL"), file=sys.stderr)
                    if counted:
                        results[(kind, state)].append(r)
                    sys.stderr.flush()
            # A profile of its own: the last measured start may still be letting go of the shared one.
            trim_env = dict(env)
            for name, sub in (("XDG_DATA_HOME", "trim-data"), ("XDG_CACHE_HOME", "trim-cache")):
                trim_env[name] = os.path.join(scratch, sub)
                os.makedirs(trim_env[name], mode=0o700, exist_ok=True)
            if extras:
                popup_rows = popup_bench.measure(sys.modules[__name__], floor, commands["program"], env, log,
                                                 args.popup_runs, list(FLOORS) + ([] if args.only_floor else ["program"]),
                                                 FLOOR_SW_ENV)
            steps = []
            if extras and not args.only_floor:
                steps_env = dict(env)
                for name, sub in (("XDG_DATA_HOME", "steps-data"), ("XDG_CACHE_HOME", "steps-cache")):
                    steps_env[name] = os.path.join(scratch, sub)
                    os.makedirs(steps_env[name], mode=0o700, exist_ok=True)
                for path in PATHS:
                    for _ in range(2):
                        out = run_tool([os.path.join(args.build, "bench", "startup_steps")],
                                       env=dict(steps_env, ZANTORO_COMPOSITOR=path))
                        if out and "startup " in out:
                            steps.append(out.strip().splitlines()[-1])
            trims = None if args.only_floor or not extras else run_trim([os.path.join(args.build, "bench", "trim_rss")], trim_env,
                                                          log)
    finally:
        if wm:
            stop(wm)
        site.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)


    def median(kind, state, key, scale=1.0):
        values = [r[key] for r in results.get((kind, state), []) if "error" not in r and key in r]
        return statistics.median(values) / scale if values else None

    def count(kind, state):
        return sum(1 for r in results.get((kind, state), []) if "error" not in r)

    def common(kind, state, key):
        values = sorted({str(r.get(key) or "-") for r in results.get((kind, state), []) if "error" not in r})
        return "/".join(values) or "-"

    programs = [k for k in kinds if k not in FLOORS]

    def ratio(p, f):
        return "%.2f" % (p / f) if f and p is not None else "-"

    startup = []
    for state in CACHE_STATES:
        def against(name, key, floor_key, scale, digits, target):
            """A row: each floor's value, then each program's with its ratio to the floor and to floor-sw. The
            target is against floor-sw."""
            bases = [median(f, state, floor_key, scale) for f in FLOORS]
            row = [name, state] + [fmt(median(f, state, key, scale), digits) if key == floor_key else "-"
                                   for f in FLOORS]
            for kind in programs:
                p = median(kind, state, key, scale)
                if p is not None and key == "loaded_ms":
                    p -= PROGRAM_STARTUP_WAIT_MS
                row += [fmt(p, digits)] + [ratio(p, b) for b in bases]
            startup.append(tuple(row + [target]))

        against("first painted pixels (ms)", "paint_ms", "paint_ms", 1.0, 0, "")
        against("buttons and notice in place, vs floors' paint (ms)", "buttons_ms", "paint_ms", 1.0, 0, "<= 1.0")
        against("window mapped (ms)", "shown_ms", "shown_ms", 1.0, 0, "<= 0.8")
        row = ["Timer4 fired (ms; 200 ms after the window loaded)", state] + ["-"] * len(FLOORS)
        for kind in programs:
            row += [fmt(median(kind, state, "timer4_ms"))] + ["-"] * len(FLOORS)
        startup.append(tuple(row + [""]))
        against("page loaded, program less its %d ms wait (ms)" % PROGRAM_STARTUP_WAIT_MS, "loaded_ms", "loaded_ms",
                1.0, 0, "<= 1.0")
        against("memory, each physical page once (MiB)", "unique_kib", "unique_kib", 1024.0, 1, "<= 0.85")
        against("  PSS summed over the tree (MiB)", "pss_kib", "pss_kib", 1024.0, 1, "")
        row = ["renderer", state] + [common(f, state, "gl") if common(f, state, "gl") != "-" else "no OpenGL"
                                     for f in FLOORS]
        for kind in programs:
            row += [common(kind, state, "renderer") if common(kind, state, "gl") != "-" else "no OpenGL"]
            row += ["-"] * len(FLOORS)
        startup.append(tuple(row + [""]))

    rows = []
    # What follows measures the program as a user starts it: the compositor it chooses by itself.
    rows.extend(popup_rows)
    entry_trims = [t for t in trims or [] if t["url"] == entry]
    for label, t in zip(("main RSS before / after trim, first load (MiB)",
                         "main RSS before / after trim, reload (MiB)"), entry_trims):
        rows.append((label, "-", "%.1f / %.1f" % (t["before"] / 1024.0, t["after"] / 1024.0),
                     "%.2f" % (t["after"] / t["before"]) if t["before"] else "-", ""))
    if not entry_trims:
        rows.append(("main RSS before / after trim (MiB)", "-", "n/a (trim_rss failed)" if trims is not None
                     else "n/a (not built)", "-", ""))
    raw_ms, fill_ms = field(login, "raw_ms"), field(login, "fill_ms")
    if raw_ms is not None and fill_ms is not None:
        rows.append(("login fill, press to both fields confirmed, password set (ms)", fmt(raw_ms, 1) + " raw",
                     fmt(fill_ms, 1), "%.2f" % (fill_ms / raw_ms) if raw_ms else "-", "<= 2"))
        raw_keys_ms = field(login, "raw_keys_ms")
        if raw_keys_ms:
            rows.append(("  against the fill's own keys, the user name's (ms)", fmt(raw_keys_ms, 1) + " raw",
                         fmt(fill_ms, 1), "%.2f" % (fill_ms / raw_keys_ms), "-"))
    else:
        rows.append(("login fill (ms)", "-", "n/a (login_fill_bench failed)", "-", "<= 2"))
    station_ms, station_max = field(stations, "median_ms"), field(stations, "max_ms")
    if station_ms is not None:
        rows.append(("station fill, press to both confirmed, %s stations (ms)" % fmt(field(stations, "stations")),
                     "-", "%s (max %s)" % (fmt(station_ms, 1), fmt(station_max, 1)), "-", "< 1000"))
        renamed_ms, renamed_max = field(stations, "renamed_ms"), field(stations, "renamed_max")
        if renamed_ms is not None:
            rows.append(("  on the renamed list, walked by behaviour, against the known markup (ms)",
                         fmt(station_ms, 1) + " markup", "%s (max %s)" % (fmt(renamed_ms, 1), fmt(renamed_max, 1)),
                         "%.2f" % (renamed_ms / station_ms) if station_ms else "-", "< 1000"))
        query_ms, query_max = field(stations, "query_ms"), field(stations, "query_max")
        if query_ms is not None:
            rows.append(("press to 查询 clicked, on the site's markup: stations, date +1 read back (ms)", "-",
                         "%s (max %s)" % (fmt(query_ms, 1), fmt(query_max, 1)), "-", "< 1000"))
    else:
        rows.append(("station fill (ms)", "-", "n/a (station_fill_bench failed)", "-", "< 1000"))
    ns = field(station, "ns_per_name")
    names = field(station, "names")
    rows.append(("GetStationCode, per name (ns)" + (", %d names" % names if names else ""), "-",
                 fmt(ns, 1) if ns is not None else "n/a (not built)", "-", ""))

    # The rows of the fills and trims have one base of their own (in the floor's column) and no floor-sw.
    rows = [r if len(r) == 7 else (r[0], r[1], "-", r[2], r[3], "-", r[4]) for r in rows]

    def table(headers, body):
        widths = [max(len(str(row[i])) for row in body + [headers]) for i in range(len(headers))]
        line = "  ".join("%-*s" % (widths[i], headers[i]) for i in range(len(headers)))
        print(line)
        print("-" * len(line))
        for row in body:
            print("  ".join(("%-*s" if i == 0 else "%*s") % (widths[i], row[i]) for i in range(len(row))))

    print()
    print("Start-up against the floor: medians of %d alternating rounds, each program started on fresh directories "
          "(first start) and again on what that start left (later start); times from fork/exec" % runs)
    print("starts measured: " + ", ".join("%s %s %d ok" % (k, st, count(k, st)) for k in kinds for st in CACHE_STATES))
    table(tuple(["measure", "cache"] + list(FLOORS)
                + [h for k in programs for h in [k[len("program-"):]] + ["÷" + f for f in FLOORS]]
                + ["target ÷floor-sw"]), startup)
    if extras:
        print()
        print("The program as started by a user (its own compositor choice)")
        table(tuple(["measure"] + list(FLOORS) + ["program"] + ["÷" + f for f in FLOORS] + ["target"]), rows)
    for line in steps:
        print("program's own start-up, ms from the process start: " + line.split(" ", 1)[1])
    print("window shown: polled every %.0f ms; memory: %.0f s after the page loaded; window manager: %s"
          % (POLL_SECONDS * 1000, SETTLE_SECONDS, "openbox" if wm else "none"))
    sizes = ", ".join("%s %s" % (k, common(k, CACHE_STATES[0], "window")) for k in kinds)
    print("window size when measured: %s" % sizes)
    print("screen polled every %.0f ms where each window settled; ratios of the buttons against the floors' first "
          "paint; memory: distinct physical pages of the whole process tree%s"
          % (SCREEN_POLL_SECONDS * 1000, "" if any(median(k, st, "unique_kib") for k in kinds for st in CACHE_STATES)
             else " (n/a: page frame numbers need root)"))
    print("programs' output: %s" % log_path)
    failed = any(count(k, st) < runs for k in kinds for st in CACHE_STATES)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
