#!/usr/bin/env python3
"""Where a program's memory is: its process tree's distinct physical pages, by process and by what they map
(anonymous memory, shared memory, each file), and the main process's large anonymous and shared mappings (a
window-sized pixel buffer is width x height x 4 bytes). The floor (as it comes, or as floor-sw) or the program,
started as bench/run_bench.py starts it, on its login page, measured SETTLE seconds after the page loaded.

  memory_breakdown.py --build DIR (floor|floor-sw|program-software|program-opengl) [--popups N] [--settle S]

With --popups N the page opens N pop-ups from another site (bench/popup_bench.py's page) and the breakdown is of
them all open. Needs root for the page frames and DISPLAY (run it under xvfb-run). Standard library only.
"""
import argparse
import array
import collections
import os
import shutil
import sys
import threading
import time

import popup_bench
import run_bench
import tree_memory

PAGE = tree_memory.PAGE


def mappings(pid):
    """(start, end, name) of each mapping with resident pages."""
    result, current = [], None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            head = line.split(" ", 1)[0]
            if "-" in head and not head.endswith(":"):
                parts = line.split(None, 5)
                start, end = (int(x, 16) for x in parts[0].split("-"))
                current = (start, end, parts[5].strip() if len(parts) > 5 else "")
            elif head == "Rss:" and current and int(line.split()[1]) > 0:
                result.append(current)
    return result


def kind_of(name):
    if not name or name.startswith("[heap]") or name.startswith("[stack") or name.startswith("[anon"):
        return "anonymous"
    if name.startswith("/memfd:") or name.startswith("/dev/shm") or name.startswith("/SYSV") or "(deleted)" in name:
        return "shared memory"
    return "file " + os.path.basename(name)


def role(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return "?"
    for arg in args:
        if arg.startswith(b"--type="):
            kind = arg[7:].decode()
            for a in args:
                if a.startswith(b"--utility-sub-type="):
                    return kind + " " + a.split(b"=", 1)[1].decode().rsplit(".", 1)[-1]
            return kind
    return "main"


def breakdown(pids):
    seen = set()
    by_role = collections.Counter()
    by_kind = collections.Counter()
    large = []
    for pid in sorted(pids):
        r = role(pid)
        with open("/proc/%d/pagemap" % pid, "rb") as pagemap:
            for start, end, name in mappings(pid):
                pagemap.seek(start // PAGE * 8)
                entries = array.array("Q")
                entries.frombytes(pagemap.read((end - start) // PAGE * 8))
                new = 0
                resident = 0
                for entry in entries:
                    if entry & tree_memory.PRESENT:
                        frame = entry & tree_memory.PFN_MASK
                        resident += 1
                        if frame and frame not in seen:
                            seen.add(frame)
                            new += 1
                by_role[r] += new
                by_kind[(r, kind_of(name))] += new
                if r == "main" and kind_of(name) in ("anonymous", "shared memory") and resident * PAGE >= 3 << 20:
                    large.append((resident * PAGE, end - start, name or "[anonymous]"))
    return len(seen), by_role, by_kind, large


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(run_bench.ROOT, "build-bench"))
    parser.add_argument("kind", choices=("floor", "floor-sw", "program-software", "program-opengl"))
    parser.add_argument("--popups", type=int, default=0)
    parser.add_argument("--settle", type=float, default=4.0)
    parser.add_argument("--top", type=int, default=25, help="mapping kinds listed")
    args = parser.parse_args()
    floor = os.path.join(args.build, "bench", "zantoro_floor")
    program = os.path.join(args.build, "zantoro")
    site = run_bench.Site() if not args.popups else popup_bench.Site()
    threading.Thread(target=site.serve_forever, daemon=True).start()
    if args.popups:
        popup_bench.OPENER = popup_bench.OPENER.replace(b"n = stay ? %d :" % popup_bench.OPEN_POPUPS,
                                                        b"n = stay ? %d :" % args.popups)
        entry = site.url("/popups.html?stay")
    else:
        entry = site.url("/login.html")
    env, scratch = run_bench.program_environment(site, entry, "zantoro-memory-", hosts="127.0.0.1,localhost")
    if args.kind == "floor-sw":
        env.update(run_bench.FLOOR_SW_ENV)
    if args.kind.startswith("program-"):
        env["ZANTORO_COMPOSITOR"] = args.kind[len("program-"):]
    command = [floor, entry] if args.kind.startswith("floor") else [program]
    wm = run_bench.start_window_manager(env)
    proc = None
    try:
        with open(os.devnull, "wb") as log:
            import subprocess
            proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                    start_new_session=True)
            loaded = site.loaded_event if not args.popups else site.loaded
            if not loaded.wait(60):
                sys.exit("page not loaded")
            if args.popups:
                time.sleep(args.settle)
                site.go = True
                if not site.done.wait(args.popups * 2.0 + 30):
                    sys.exit("pop-ups not done")
            time.sleep(args.settle)
            total, by_role, by_kind, large = breakdown(run_bench.live_processes(proc.pid))
    finally:
        if proc:
            run_bench.stop(proc)
        if wm:
            run_bench.stop(wm)
        site.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
    mib = lambda pages: pages * PAGE / 1048576.0
    print("%s%s: %.1f MiB distinct" % (args.kind, " with %d pop-ups open" % args.popups if args.popups else "",
                                       mib(total)))
    for r, pages in by_role.most_common():
        print("  %-28s %7.1f MiB" % (r, mib(pages)))
    print("by what they map (first process to map a page counts it):")
    for (r, k), pages in by_kind.most_common(args.top):
        print("  %-12s %-40s %7.1f MiB" % (r, k[:40], mib(pages)))
    print("main process's mappings of 3 MiB or more resident (anonymous and shared):")
    for resident, size, name in sorted(large, reverse=True):
        print("  %7.2f MiB resident of %7.2f MiB  %s" % (resident / 1048576.0, size / 1048576.0, name))


if __name__ == "__main__":
    main()
