"""Pop-up windows, the floor and the program alike, on a little site of this module's own under the same X server:
  - "click to pop-up page requested": a target=_blank link clicked through the X server (xdotool) ten times, each
    pop-up closing itself by script 300 ms after its load, before the next click; the time from each click to its
    page's request arriving here (the first and the tenth are reported);
  - "per open pop-up, N open": pop-ups opened by script one after another and left open, each once the one
    before has loaded; at 1, 5, 20 and 50 open (the floor as it comes stops at 20: each holds ~100 MiB there)
    the opening pauses, and what the open pop-ups add to the tree's PSS and distinct pages, settled, is divided
    by their number; "window.open to its load": from the opener's window.open() to the pop-up's load event,
    both read from the pages' own clock, median over each range of pop-ups;
  - "20 pop-ups opened and closed": the tree's PSS and process count, settled, before the first and after the last.
The pop-ups opened by script come from another site (localhost) than the opener (127.0.0.1). The process-tree
helpers are the table's own (run_bench), handed in as `tools`. Standard library only.
"""
import statistics
import subprocess
import sys
import threading
import time

import bench_site

SETTLE_SECONDS = 5.0
START_TIMEOUT = 60.0
POLL_SECONDS = 0.01
CLICKS = 10
OPEN_POPUPS = 5
# Where the opening of pop-ups left open pauses to be measured; the floor on llvmpipe stops at FLOOR_MOST_OPEN.
OPEN_STOPS = (1, 5, 20, 50)
FLOOR_MOST_OPEN = 20
OPEN_RANGES = ((1, 1), (2, 5), (6, 20), (21, 50))
STAGE_SETTLE_SECONDS = 3.0
POPUPS = 20

BEACON = (b"<script>addEventListener('load', function () {"
          b" new Image().src = '/loaded?' + Date.now() + Math.random(); });</script>")
# Once measured settled, it opens pop-ups on another site one a second: with ?close each closes itself once
# loaded and the page reports when all are closed; with ?stay they stay open and it reports after the last.
OPENER = (b"<!DOCTYPE html><title>pop-ups</title><body>pop-ups" + BEACON + b"<script>"
          b"var stay = location.search.indexOf('stay') >= 0, n = stay ? %d : %d, opened = [];"
          b"function done() { new Image().src = '/popups-done?' + opened.filter(function (w) { return w.closed; }).length; }"
          b"function next() {"
          b"  if (opened.length == n) { var t0 = Date.now(); (function wait() {"
          b"    if (stay || opened.every(function (w) { return w.closed; }) || Date.now() - t0 > 10000) done();"
          b"    else setTimeout(wait, 100); })(); return; }"
          b"  opened.push(window.open(location.protocol + '//localhost:' + location.port + '/popup-page?'"
          b"    + (stay ? 'stay' : 'close') + opened.length, '_blank'));"
          b"  setTimeout(next, 1000); }"
          b"(function poll() { fetch('/popups-go').then(function (r) { return r.text(); })"
          b"  .then(function (t) { if (t == 'go') next(); else setTimeout(poll, 200); }); })();"
          b"</script></body>") % (OPEN_POPUPS, POPUPS)
# Opens pop-ups on another site one after another, each once the server says the one before has loaded and no
# measurement is under way; each pop-up reports its load with the pages' clock, the opener each window.open().
STAGED_OPENER = (b"<!DOCTYPE html><title>pop-ups</title><body>pop-ups" + BEACON + b"<script>"
                 b"var opened = [];"
                 b"(function poll() { fetch('/staged-next?' + opened.length).then(function (r) { return r.text(); })"
                 b"  .then(function (t) {"
                 b"    if (t == 'open') { var i = opened.length; new Image().src = '/staged-opened?' + i + '&' + Date.now();"
                 b"      opened.push(window.open(location.protocol + '//localhost:' + location.port + '/staged-popup?' + i,"
                 b"        '_blank')); }"
                 b"    if (t != 'end') setTimeout(poll, 20); }); })();"
                 b"</script></body>")
STAGED_POPUP = (b"<!DOCTYPE html><title>pop-up</title><body style='background:#8cf'><h1>pop-up</h1><script>"
                b"addEventListener('load', function () {"
                b" new Image().src = '/staged-loaded?' + location.search.slice(1) + '&' + Date.now(); });"
                b"</script></body>")
POPUP_PAGE = (b"<!DOCTYPE html><title>pop-up</title><body style='background:#8cf'><h1>pop-up</h1>"
              b"<script>if (%s) addEventListener('load', function () {"
              b" setTimeout(function () { window.close(); }, 300); });</script></body>")
# A target=_blank link clear of the program's buttons; the pop-ups it opens are on the same site, as the
# ticketing site's are.
CLICK_LINK = (260, 160, 600, 300)  # left, top, width, height in the page, px
CLICK_OPENER = (b"<!DOCTYPE html><title>click</title><body style='margin:0'>click" + BEACON +
                b"<a id=open target=_blank href='/click-popup?0' style='position:absolute;left:%dpx;top:%dpx;"
                b"width:%dpx;height:%dpx;display:block;background:#ddf'>open</a><script>"
                b"var n = 0, a = document.getElementById('open');"
                b"a.addEventListener('click', function () { a.href = '/click-popup?' + (++n); });"
                b"</script></body>") % CLICK_LINK
PIXEL = bytes.fromhex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")


class Site(bench_site.QuietServer):
    def __init__(self):
        super().__init__(Handler)
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.loaded = threading.Event()
            self.go = False
            self.done = threading.Event()
            self.clicked = []  # arrival of each /click-popup request
            # The staged opening: how many may be open, which were opened and loaded when (the pages' clock, ms).
            self.allowed = 0
            self.opened_at = {}
            self.loaded_at = {}
            self.stage_loaded = threading.Condition(self.lock)


class Handler(bench_site.PageHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        site = self.server
        html = "text/html; charset=utf-8"
        if path == "/loaded":
            site.loaded.set()
            self.reply(200, "image/gif", PIXEL)
        elif path == "/popups.html":
            self.reply(200, html, OPENER)
        elif path == "/popups-go":
            self.reply(200, "text/plain", b"go" if site.go else b"wait")
        elif path == "/popup-page":
            self.reply(200, html, POPUP_PAGE % b"location.search.indexOf('close') >= 0")
        elif path == "/popups-done":
            site.done.set()
            self.reply(200, "image/gif", PIXEL)
        elif path == "/staged.html":
            self.reply(200, html, STAGED_OPENER)
        elif path == "/staged-next":
            count = int(self.path.split("?", 1)[1])
            with site.lock:
                # The next one once every one opened so far has loaded and the harness allows one more.
                answer = b"open" if count < site.allowed and len(site.loaded_at) == count else b"wait"
            self.reply(200, "text/plain", answer)
        elif path in ("/staged-opened", "/staged-loaded"):
            index, at = (int(v) for v in self.path.split("?", 1)[1].split("&"))
            with site.lock:
                (site.opened_at if path == "/staged-opened" else site.loaded_at)[index] = at
                site.stage_loaded.notify_all()
            self.reply(200, "image/gif", PIXEL)
        elif path == "/staged-popup":
            self.reply(200, html, STAGED_POPUP)
        elif path == "/click.html":
            self.reply(200, html, CLICK_OPENER)
        elif path == "/click-popup":
            with site.lock:
                site.clicked.append(time.monotonic())
            self.reply(200, html, POPUP_PAGE % b"true")
        else:
            self.reply_maker_page(path)


def main_pss(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_script_popups(tools, site, command, env, log, stay):
    """Tree PSS, processes and the main process's PSS, settled, before the first pop-up and after the last one
    closed itself (stay: after the last one loaded, all of them open)."""
    site.reset()
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    try:
        if not site.loaded.wait(START_TIMEOUT):
            return {"error": "pop-up page not loaded within %.0f s" % START_TIMEOUT}
        time.sleep(SETTLE_SECONDS)
        before, main_before = tools.tree_memory(proc.pid), main_pss(proc.pid)
        site.go = True
        if not site.done.wait(POPUPS * 2.0 + 30.0):
            return {"error": "pop-ups not done"}
        time.sleep(SETTLE_SECONDS)
        if proc.poll() is not None:
            return {"error": "exited with %s during the pop-ups" % proc.returncode}
        after, main_after = tools.tree_memory(proc.pid), main_pss(proc.pid)
        return {"pss_before": before[0], "procs_before": before[1], "pss_after": after[0], "procs_after": after[1],
                "main_before": main_before, "main_after": main_after,
                "windows": len(tools.visible_windows(proc.pid))}
    finally:
        tools.stop(proc)


def run_staged_popups(tools, site, command, env, log, most):
    """Pop-ups opened one after another and left open: at each of OPEN_STOPS up to `most`, the tree's PSS and
    distinct pages and the main process's PSS, settled; and each pop-up's time from window.open to its load."""
    site.reset()
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    try:
        if not site.loaded.wait(START_TIMEOUT):
            return {"error": "pop-up page not loaded within %.0f s" % START_TIMEOUT}
        time.sleep(SETTLE_SECONDS)
        pids = tools.live_processes(proc.pid)
        samples = {0: (tools.tree_memory(proc.pid)[0], tools.tree_memory_module.unique_kib(pids), main_pss(proc.pid))}
        for stop in [n for n in OPEN_STOPS if n <= most]:
            with site.lock:
                site.allowed = stop
                deadline = time.monotonic() + 30.0 + stop * 2.0
                while len(site.loaded_at) < stop and time.monotonic() < deadline:
                    site.stage_loaded.wait(0.5)
                if len(site.loaded_at) < stop:
                    return {"error": "%d of %d pop-ups loaded" % (len(site.loaded_at), stop)}
            time.sleep(STAGE_SETTLE_SECONDS)
            if proc.poll() is not None:
                return {"error": "exited with %s during the pop-ups" % proc.returncode}
            pids = tools.live_processes(proc.pid)
            samples[stop] = (tools.tree_memory(proc.pid)[0], tools.tree_memory_module.unique_kib(pids),
                             main_pss(proc.pid))
        with site.lock:
            load_ms = {i: site.loaded_at[i] - site.opened_at[i] for i in site.loaded_at if i in site.opened_at}
        return {"samples": samples, "load_ms": load_ms, "windows": len(tools.visible_windows(proc.pid))}
    finally:
        tools.stop(proc)


def xdotool(*args):
    subprocess.run(["xdotool"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_clicks(tools, site, command, env, log):
    """The time from each of CLICKS clicks on the link to its pop-up's page being asked for, in ms."""
    site.reset()
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    try:
        if not site.loaded.wait(START_TIMEOUT):
            return {"error": "click page not loaded within %.0f s" % START_TIMEOUT}
        time.sleep(2.0)
        windows = tools.visible_windows(proc.pid)
        if not windows:
            return {"error": "no window"}
        opener = windows[0]
        # The link's middle in the window: both programs' pages start at the window's top-left corner.
        x, y = CLICK_LINK[0] + CLICK_LINK[2] // 2, CLICK_LINK[1] + CLICK_LINK[3] // 2
        times = []
        for i in range(CLICKS):
            xdotool("windowactivate", "--sync", opener)
            time.sleep(0.3)
            with site.lock:
                asked = len(site.clicked)
            clicked = time.monotonic()
            xdotool("mousemove", "--window", opener, str(x), str(y), "click", "1")
            requested = None
            while requested is None and time.monotonic() < clicked + 30.0:
                with site.lock:
                    requested = site.clicked[asked] if len(site.clicked) > asked else None
                if requested is None:
                    time.sleep(POLL_SECONDS)
            if requested is None:
                return {"error": "pop-up %d not asked for within 30 s" % (i + 1)}
            times.append((requested - clicked) * 1000.0)
            # It closes itself 300 ms after its load; the next click waits until only the opener is left.
            end = time.monotonic() + 10.0
            while len(tools.visible_windows(proc.pid)) > 1 and time.monotonic() < end:
                time.sleep(0.05)
            time.sleep(0.3)
        return {"click_ms": times}
    finally:
        tools.stop(proc)


FLOORS = ("floor", "floor-sw")


def measure(tools, floor, program, env, log, runs, kinds, floor_sw_env):
    """Runs every pop-up measure `runs` times for each kind ("floor", "floor-sw", "program"; floor-sw is the floor
    with floor_sw_env) and returns the table's rows: (measure, floor, floor-sw, program, ÷floor, ÷floor-sw,
    target), the target against floor-sw."""
    site = Site()
    threading.Thread(target=site.serve_forever, daemon=True).start()
    env = dict(env, ZANTORO_SITE_HOSTS="127.0.0.1,localhost", ZANTORO_FLAG_URL=site.url("/flag"),
               ZANTORO_NOTICE_URL=site.url("/notice"), ZANTORO_UPDATE_URL=site.url("/update"))
    results = {}
    try:
        for kind in kinds:
            for what, page in (("clicks", "/click.html"), ("staged", "/staged.html"),
                               ("closed", "/popups.html?close")):
                url = site.url(page)
                command = [floor, url] if kind in FLOORS else program
                for _ in range(runs):
                    run_env = dict(env, ZANTORO_ENTRY_URL=url)
                    if kind == "floor-sw":
                        run_env.update(floor_sw_env)
                    if what == "clicks":
                        r = run_clicks(tools, site, command, run_env, log)
                    elif what == "staged":
                        r = run_staged_popups(tools, site, command, run_env, log,
                                              FLOOR_MOST_OPEN if kind == "floor" else max(OPEN_STOPS))
                    else:
                        r = run_script_popups(tools, site, command, run_env, log, stay=what == "open")
                    if "error" in r:
                        print("%-9s pop-ups %-6s %s" % (kind, what, r["error"]), file=sys.stderr)
                    elif what == "staged":
                        print("%-9s pop-ups staged %s; window.open to load (ms): %s" % (
                            kind, "  ".join("%d open: PSS %.1f MiB, pages %s, main %.1f" % (
                                n, v[0] / 1024.0, "-" if v[1] is None else "%.1f" % (v[1] / 1024.0), v[2] / 1024.0)
                                for n, v in sorted(r["samples"].items())),
                            " ".join("%d" % r["load_ms"][i] for i in sorted(r["load_ms"]))), file=sys.stderr)
                    elif what == "clicks":
                        print("%-9s pop-ups clicks, click to page requested (ms): %s"
                              % (kind, " ".join("%.0f" % t for t in r["click_ms"])), file=sys.stderr)
                    else:
                        print("%-9s pop-ups %-6s PSS %7.1f -> %7.1f MiB (main %7.1f -> %7.1f)  %d -> %d processes  "
                              "%d windows" % (kind, what, r["pss_before"] / 1024.0, r["pss_after"] / 1024.0,
                                              r["main_before"] / 1024.0, r["main_after"] / 1024.0,
                                              r["procs_before"], r["procs_after"], r["windows"]), file=sys.stderr)
                    sys.stderr.flush()
                    if "error" not in r:
                        results.setdefault((kind, what), []).append(r)
    finally:
        site.shutdown()
    return rows(results)


def rows(results):
    def median(kind, what, value):
        values = []
        for r in results.get((kind, what), []):
            try:
                values.append(value(r))
            except KeyError:
                pass
        return statistics.median(values) if values else None

    def fmt(value, digits=0):
        return "-" if value is None else "%.*f" % (digits, value)

    table = []

    def ratio(p, f):
        return "%.2f" % (p / f) if f and p is not None else "-"

    def row(name, what, value, digits, target, unit=1.0):
        values = [median(kind, what, value) for kind in FLOORS + ("program",)]
        f, fsw, p = [None if v is None else v / unit for v in values]
        table.append((name, fmt(f, digits), fmt(fsw, digits), fmt(p, digits), ratio(p, f), ratio(p, fsw), target))

    for i, label in ((0, "first"), (CLICKS - 1, "tenth")):
        row("click to pop-up page requested, %s pop-up (ms)" % label, "clicks", lambda r, i=i: r["click_ms"][i], 0,
            "<= 1.0")
    def per_popup(n, index):
        def value(r):
            s = r["samples"]
            if n not in s or s[n][index] is None or s[0][index] is None:
                raise KeyError(n)
            return (s[n][index] - s[0][index]) / float(n)
        return value

    def load_range(first, last):
        def value(r):
            times = [r["load_ms"][i] for i in range(first - 1, last) if i in r["load_ms"]]
            if not times:
                raise KeyError(first)
            return statistics.median(times)
        return value

    for n in OPEN_STOPS:
        row("per open maximised pop-up, %d open: distinct pages (MiB)" % n, "staged", per_popup(n, 1), 1, "<= 0.5",
            1024.0)
        row("  PSS of the tree (MiB)", "staged", per_popup(n, 0), 1, "", 1024.0)
        row("  of the main process (MiB)", "staged", per_popup(n, 2), 1, "", 1024.0)
    for first, last in OPEN_RANGES:
        row("window.open to the pop-up's load, %s (ms)" % ("pop-up %d" % first if first == last else
                                                          "pop-ups %d-%d" % (first, last)),
            "staged", load_range(first, last), 0, "<= 1.0")
    for label, key in (("before", "pss_before"), ("after", "pss_after")):
        row("PSS %s %d pop-ups opened and closed (MiB)" % (label, POPUPS), "closed", lambda r, k=key: r[k], 1, "",
            1024.0)

    def after_against_before(kind):
        b, a = median(kind, "closed", lambda r: r["pss_before"]), median(kind, "closed", lambda r: r["pss_after"])
        return "%.2f" % (a / b) if a and b else "-"

    table.append(("  PSS after against before", after_against_before("floor"), after_against_before("floor-sw"),
                  after_against_before("program"), "-", "-", "<= 1.1"))

    def processes(kind):
        return "/".join(fmt(median(kind, "closed", lambda r, k=k: r[k])) for k in ("procs_before", "procs_after"))

    table.append(("  processes before / after", processes("floor"), processes("floor-sw"), processes("program"), "-",
                  "-", "same"))
    return table
