#!/usr/bin/env python3
"""Looks at the first button of Zantoro's main window in a screenshot and says whether its caption is drawn
as glyphs or as the empty boxes of a missing font. usage: fresh_root_caption.py SHOT.png

The button is found by its face colour, RGB(128,255,128), which nothing else on the window has. A missing
glyph is drawn as a hollow rectangle: a stroke group whose outline is all ink and whose inside is empty. The
caption "登陆页面(F)" has no character of that shape. Prints "glyphs ..." or "boxes ...", exit code 0; exit
code 1 while the button is not on screen yet."""
import subprocess
import sys

FACE = (128, 255, 128)


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:  # magic, width, height, maximum, separated by whitespace
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height * 3]


def main():
    width, height, px = read_ppm(sys.argv[1])
    face = bytes(FACE)
    xs, ys = [], []
    for y in range(height):
        row = px[y * width * 3:(y + 1) * width * 3]
        x = row.find(face)
        while x != -1:
            if x % 3 == 0:
                xs.append(x // 3)
                ys.append(y)
            x = row.find(face, x + 1)
    if len(xs) < 200:
        return 1
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)

    def ink(x, y):
        i = (y * width + x) * 3
        return max(abs(px[i + c] - FACE[c]) for c in range(3)) > 96

    inked = {(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1) if ink(x, y)}
    if len(inked) < 30:
        print("nothing (%d ink pixels)" % len(inked))
        return 0
    # Stroke groups: 8-connected ink.
    groups, seen = [], set()
    for start in sorted(inked):
        if start in seen:
            continue
        stack, group = [start], []
        seen.add(start)
        while stack:
            x, y = stack.pop()
            group.append((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n in inked and n not in seen:
                        seen.add(n)
                        stack.append(n)
        groups.append(group)
    boxes = 0
    for group in groups:
        gx = [p[0] for p in group]
        gy = [p[1] for p in group]
        x0, x1, y0, y1 = min(gx), max(gx), min(gy), max(gy)
        if x1 - x0 < 4 or y1 - y0 < 6:
            continue
        cells = set(group)
        ring = [(x, y) for x in range(x0, x1 + 1) for y in (y0, y1)] + \
               [(x, y) for y in range(y0 + 1, y1) for x in (x0, x1)]
        inside = [(x, y) for x in range(x0 + 2, x1 - 1) for y in range(y0 + 2, y1 - 1)]
        outline = sum(p in cells for p in ring) / len(ring)
        filled = sum(p in cells for p in inside) / max(1, len(inside))
        if outline > 0.85 and filled < 0.1:
            boxes += 1
    verdict = "boxes" if boxes >= 2 else "glyphs"
    print("%s (%d stroke groups, %d hollow boxes, %d ink pixels in %dx%d)" %
          (verdict, len(groups), boxes, len(inked), right - left + 1, bottom - top + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
