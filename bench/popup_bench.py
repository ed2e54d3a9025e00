"""Pop-up windows, the floor and the program alike, on a little site of this module's own under the same X server:
  - "click to pop-up page requested": a target=_blank link clicked through the X server (xdotool) ten times, each
    pop-up closing itself by script 300 ms after its load, before the next click; the time from each click to its
    page's request arriving here (the first and the tenth are reported);
  - "PSS per open pop-up": what each of five pop-ups opened by script and left open adds to the whole tree's PSS,
    5 s after the last one loaded, and the main process's part of it;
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
            for what, page in (("clicks", "/click.html"), ("open", "/popups.html?stay"),
                               ("closed", "/popups.html?close")):
                url = site.url(page)
                command = [floor, url] if kind in FLOORS else program
                for _ in range(runs):
                    run_env = dict(env, ZANTORO_ENTRY_URL=url)
                    if kind == "floor-sw":
                        run_env.update(floor_sw_env)
                    if what == "clicks":
                        r = run_clicks(tools, site, command, run_env, log)
                    else:
                        r = run_script_popups(tools, site, command, run_env, log, stay=what == "open")
                    if "error" in r:
                        print("%-9s pop-ups %-6s %s" % (kind, what, r["error"]), file=sys.stderr)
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
        runs = results.get((kind, what), [])
        return statistics.median(value(r) for r in runs) if runs else None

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
    row("PSS per open pop-up, %d open (MiB)" % OPEN_POPUPS, "open",
        lambda r: (r["pss_after"] - r["pss_before"]) / OPEN_POPUPS, 1, "<= 0.5", 1024.0)
    row("  of which the main process (MiB)", "open", lambda r: (r["main_after"] - r["main_before"]) / OPEN_POPUPS, 1,
        "", 1024.0)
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
