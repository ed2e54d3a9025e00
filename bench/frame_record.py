#!/usr/bin/env python3
"""What the screen shows during a start of the program, frame by frame: the whole screen polled as fast as it can
be read, each distinct picture kept with its time (written as PNG into --out), and the program's top-level windows
seen mapped and unmapped (an unmap in between is a window made twice). Started as bench/run_bench.py starts it, on
its login page, with the compositor path given.

  frame_record.py --build DIR (software|opengl) [--out DIR] [--seconds S] [--starts N]

Prints per start: the times of the distinct frames, what each is (the size of its painted area, whether the four
buttons and the notice are in place where the window settled) and the map/unmap count. Needs DISPLAY and
ImageMagick's convert for the pictures. Standard library only.
"""
import argparse
import os
import shutil
import subprocess
import sys
import threading
import time

import first_frames
import run_bench
import screen as screen_module


def painted_box(region, baseline):
    """The bounding box (x, y, w, h) of the pixels that differ from the baseline, sampled every 8 pixels."""
    xs, ys = [], []
    for y in range(0, region.height, 8):
        for x in range(0, region.width, 8):
            if region.pixel(x, y) != baseline.pixel(x, y):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 8, max(ys) - min(ys) + 8


def write_png(region, path):
    rgb = bytearray(region.width * region.height * 3)
    data = region.data
    if region.stride == region.width * 4:
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    ppm = path + ".ppm"
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (region.width, region.height))
        f.write(rgb)
    if shutil.which("convert"):
        subprocess.run(["convert", ppm, "-resize", "50%", path], check=False)
        os.unlink(ppm)


def record(kind_env, command, site, seconds, out, index, screen, width, height, client):
    site.reset()
    baseline = screen.grab(0, 0, width, height)
    frames = []
    maps = []
    t0 = time.monotonic()
    proc = subprocess.Popen(command, env=kind_env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)

    def watch_maps():
        last = ()
        while time.monotonic() < t0 + seconds:
            windows = tuple(sorted(run_bench.visible_windows(proc.pid)))
            if windows != last:
                maps.append(((time.monotonic() - t0) * 1000.0, windows))
                last = windows
            time.sleep(0.005)

    watcher = threading.Thread(target=watch_maps, daemon=True)
    watcher.start()
    last = baseline.data
    try:
        while time.monotonic() < t0 + seconds:
            region = screen.grab(0, 0, width, height)
            now = (time.monotonic() - t0) * 1000.0
            if region and region.data != last:
                last = region.data
                frames.append((now, region))
        watcher.join()
    finally:
        run_bench.stop(proc)
    print("start %d: %d distinct frames" % (index, len(frames)))
    for i, (ms, region) in enumerate(frames):
        box = painted_box(region, baseline)
        ready = ""
        if client:
            # The whole screen's picture, in screen coordinates, serves as both the strip and the notice.
            ready = " finished form" if first_frames.buttons_in_place(region, region, client) else ""
        print("  %7.1f ms  painted %s%s" % (ms, "x".join(str(v) for v in box[2:]) + " at %d,%d" % box[:2]
                                             if box else "nothing", ready))
        if out:
            write_png(region, os.path.join(out, "start%d-frame%02d-%04.0fms.png" % (index, i, ms)))
    unmaps = sum(1 for a, b in zip(maps, maps[1:]) if set(a[1]) - set(b[1]))
    print("  windows mapped: %s; unmapped in between: %d" % (" ".join("%.0fms:%d" % (ms, len(w)) for ms, w in maps),
                                                           unmaps))
    return frames, unmaps


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(run_bench.ROOT, "build-bench"))
    parser.add_argument("path", choices=("software", "opengl"))
    parser.add_argument("--out", help="directory for the frames as PNG")
    parser.add_argument("--seconds", type=float, default=2.5)
    parser.add_argument("--starts", type=int, default=3)
    args = parser.parse_args()
    if args.out:
        os.makedirs(args.out, exist_ok=True)
    site = run_bench.Site()
    threading.Thread(target=site.serve_forever, daemon=True).start()
    env, scratch = run_bench.program_environment(site, site.url("/login.html"), "zantoro-frames-")
    env["ZANTORO_COMPOSITOR"] = args.path
    wm = run_bench.start_window_manager(env)
    screen = screen_module.Screen()
    root = subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.PIPE, text=True).stdout.split()
    width, height = int(root[0]), int(root[1])
    command = [os.path.join(args.build, "zantoro")]
    try:
        # A first start finds where the window settles; its frames are not counted.
        client = None
        r = run_bench.run_once(site, command, dict(env), open(os.devnull, "wb"), screen, None, False)
        client = r.get("client")
        print("window settles at %s" % (client,))
        time.sleep(0.5)
        for i in range(args.starts):
            record(dict(env), command, site, args.seconds, args.out, i + 1, screen, width, height, client)
            time.sleep(0.5)
    finally:
        if wm:
            run_bench.stop(wm)
        site.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
