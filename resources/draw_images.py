#!/usr/bin/env python3
"""Draws the icons, cursor and pictures of the plug-in and of the installer as PNG files (our own simple artwork)."""
import math
import struct
import sys
import zlib


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = c[3] / 255.0
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(round(c[i] * a + p[i] * (1 - a))) if p[3] else c[i]
            p[3] = max(p[3], c[3])

    def shape(self, inside, c, box=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, c, (x0, y0, x1, y1))

    def disc(self, cx, cy, r, c):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r, width, c):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2, c)

    def line(self, ax, ay, bx, by, width, c):
        def near(x, y):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2
        pad = width / 2 + 1
        self.shape(near, c, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))

    def polygon(self, pts, c):
        def inside(x, y):
            hit = False
            for i in range(len(pts)):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    hit = not hit
            return hit
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(inside, c, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p) for y in range(self.h))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE = (255, 255, 255, 255)


def shrink(src, k):
    """The picture scaled by k about its centre, with a transparent margin: 4 x 4 samples per pixel."""
    out = Canvas(src.w, src.h)
    cx, cy, n = src.w / 2, src.h / 2, 4
    for y in range(out.h):
        for x in range(out.w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for j in range(n):
                for i in range(n):
                    sx = int((x + (i + 0.5) / n - cx) / k + cx)
                    sy = int((y + (j + 0.5) / n - cy) / k + cy)
                    if 0 <= sx < src.w and 0 <= sy < src.h:
                        p = src.px[sy * src.w + sx]
                        a = p[3] / 255.0
                        for ch in range(3):
                            acc[ch] += p[ch] * a
                        acc[3] += a
            if acc[3] > 0:
                out.px[y * out.w + x] = [int(round(acc[ch] / acc[3])) for ch in range(3)] + \
                    [int(round(255 * acc[3] / (n * n)))]
    return out


def badge(colour, mark):
    # The disc fills three quarters of the icon, so that a button shorter than the icon (the dialogs' buttons
    # are 21 to 30 pixels high, the icons 32) shows it whole.
    c = Canvas(64, 64)
    c.disc(32, 32, 29, colour)
    c.ring(32, 32, 29, 3, (255, 255, 255, 160))
    mark(c)
    return shrink(c, 0.75)


def tick(c):
    c.line(18, 33, 28, 44, 7, WHITE)
    c.line(28, 44, 47, 21, 7, WHITE)


def cross(c):
    c.line(21, 21, 43, 43, 7, WHITE)
    c.line(43, 21, 21, 43, 7, WHITE)


def arrow(c):
    c.polygon([(20, 24), (34, 24), (34, 15), (50, 32), (34, 49), (34, 40), (20, 40)], WHITE)


def pencil(c):
    c.polygon([(18, 42), (38, 22), (44, 28), (24, 48), (16, 50)], WHITE)


def eraser(c):
    c.polygon([(14, 38), (34, 18), (50, 34), (30, 54)], WHITE)
    c.line(22, 30, 38, 46, 3, (200, 200, 200, 255))


def pages(c):
    # Two sheets, the front one offset: copying.
    c.rect(16, 14, 38, 40, WHITE)
    c.rect(19, 17, 35, 37, (120, 120, 120, 255))
    c.rect(26, 24, 48, 50, WHITE)


def plus(c):
    c.rect(28, 16, 36, 48, WHITE)
    c.rect(16, 28, 48, 36, WHITE)


def plugin_icon():
    c = Canvas(64, 64)
    c.rect(14, 6, 50, 26, WHITE)
    c.rect(14, 6, 50, 8, (60, 60, 60, 255))
    c.rect(6, 24, 58, 48, (40, 90, 160, 255))
    c.rect(16, 40, 48, 60, WHITE)
    for y in (46, 51, 56):
        c.rect(20, y, 44, y + 2, (40, 90, 160, 255))
    c.disc(50, 31, 3, (110, 220, 110, 255))
    return c


def hand_cursor():
    c = Canvas(32, 32)
    dark, skin = (0, 0, 0, 255), WHITE
    c.rect(9, 2, 14, 18, dark)
    c.rect(10, 3, 13, 18, skin)
    c.rect(7, 14, 25, 29, dark)
    c.rect(8, 15, 24, 28, skin)
    for x in (14, 18, 22):
        c.rect(x, 15, x + 1, 21, dark)
    return c


def about_picture():
    c = Canvas(86, 86, (40, 110, 60, 255))
    for i in range(86):
        c.rect(0, i, 86, i + 1, (40 + i, 110 + i // 2, 60, 255))
    c.rect(14, 12, 72, 74, WHITE)
    c.rect(20, 18, 24, 68, (40, 90, 160, 255))
    c.line(24, 43, 60, 18, 6, (40, 90, 160, 255))
    c.line(30, 40, 62, 68, 6, (200, 40, 40, 255))
    return c


# The cells of the three-by-three grid in plot order, as (column, row) with row 0 at the top, for orders 1 to 9.
ORDERS = {
    1: [(c, r) for r in (0, 1, 2) for c in (0, 1, 2)],
    2: [(c, r) for r in (0, 1, 2) for c in (2, 1, 0)],
    3: [(c, r) for r in (2, 1, 0) for c in (0, 1, 2)],
    4: [(c, r) for r in (2, 1, 0) for c in (2, 1, 0)],
    5: [(c, r) for c in (0, 1, 2) for r in (2, 1, 0)],
    6: [(c, r) for c in (2, 1, 0) for r in (2, 1, 0)],
    7: [(c, r) for c in (0, 1, 2) for r in (0, 1, 2)],
    8: [(c, r) for c in (2, 1, 0) for r in (0, 1, 2)],
    9: [(1, 1), (0, 0), (2, 2), (2, 0), (0, 2), (1, 0), (2, 1), (0, 1), (1, 2)],  # the order of selection
}


def order_picture(order, by_priority=False):
    """A strip of nine cells on top (the current order lit) over a grid of frames joined by arrows in order;
    by priority, the frames carry their priority digits and the strip is lit orange."""
    w, h = 180, 108
    c = Canvas(w, h, (255, 255, 255, 255))
    dark, light, blue, red, green = (70, 70, 70, 255), (225, 230, 240, 255), (40, 90, 160, 255), \
        (210, 40, 40, 255), (60, 170, 80, 255)
    cell = (w - 8) / 9.0
    for k in range(9):
        x0 = 4 + k * cell
        lit = (230, 140, 30, 255) if by_priority else blue
        c.rect(x0 + 1, 1, x0 + cell - 1, 10, lit if k + 1 == order else light)
    cw, ch, top = 48, 24, 18
    gap_x, gap_y = (w - 3 * cw) / 4.0, (h - top - 3 * ch) / 4.0

    def frame_box(col, row):
        x0 = gap_x + col * (cw + gap_x)
        y0 = top + gap_y + row * (ch + gap_y)
        return x0, y0, x0 + cw, y0 + ch

    for col in range(3):
        for row in range(3):
            x0, y0, x1, y1 = frame_box(col, row)
            c.rect(x0, y0, x1, y1, dark)
            c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, light)
            c.rect(x1 - 14, y1 - 7, x1 - 2, y1 - 2, dark)  # the title block
            if by_priority:  # a priority mark of one to three bars
                for bar in range(1 + (col + row) % 3):
                    c.rect(x0 + 3 + bar * 4, y0 + 3, x0 + 5 + bar * 4, y0 + 10, (230, 140, 30, 255))
    cells = ORDERS[order]
    x0, y0, x1, y1 = frame_box(*cells[0])
    c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, green)
    for a, b in zip(cells, cells[1:]):
        ax0, ay0, ax1, ay1 = frame_box(*a)
        bx0, by0, bx1, by1 = frame_box(*b)
        ax, ay, bx, by = (ax0 + ax1) / 2, (ay0 + ay1) / 2, (bx0 + bx1) / 2, (by0 + by1) / 2
        length = math.hypot(bx - ax, by - ay)
        ux, uy = (bx - ax) / length, (by - ay) / length
        tip_x, tip_y = bx - ux * 8, by - uy * 8
        c.line(ax, ay, tip_x - ux * 4, tip_y - uy * 4, 2, red)
        c.polygon([(tip_x, tip_y), (tip_x - ux * 7 - uy * 4, tip_y - uy * 7 + ux * 4),
                   (tip_x - ux * 7 + uy * 4, tip_y - uy * 7 - ux * 4)], red)
    return c


def step_cursor(direction):
    """A fat arrow pointing right (+1, step on) or left (-1, step back)."""
    c = Canvas(32, 32)
    pts = [(4, 12), (16, 12), (16, 5), (28, 16), (16, 27), (16, 20), (4, 20)]
    if direction < 0:
        pts = [(32 - x, y) for x, y in pts]
    c.polygon(pts, (0, 0, 0, 255))
    inner = [(6, 14), (18, 14), (18, 9.5), (25, 16), (18, 22.5), (18, 18), (6, 18)]
    if direction < 0:
        inner = [(32 - x, y) for x, y in inner]
    c.polygon(inner, WHITE)
    return c


def turn_picture(upright_first, clockwise):
    """A sheet before the turn (brown) and after it (green), joined by a curved arrow turning either way."""
    c = Canvas(35, 32, WHITE)
    brown, green, arrow_colour = (150, 90, 40, 255), (50, 160, 70, 255), (40, 40, 40, 255)
    before = (3, 3, 13, 17) if upright_first else (2, 4, 18, 13)
    after = (15, 17, 33, 29) if upright_first else (22, 13, 32, 29)
    for (x0, y0, x1, y1), colour in ((before, brown), (after, green)):
        c.rect(x0, y0, x1, y1, colour)
        c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, WHITE)
        c.rect(x0 + 2, y0 + 2, x1 - 2, y0 + 4, colour)
    # A quarter circle between the sheets: top to right turns clockwise, left to bottom counter-clockwise.
    cx, cy, r = 17, 15, 9
    start, end = (-math.pi / 2, 0.0) if clockwise else (math.pi, math.pi / 2)
    steps = 12
    pts = [(cx + r * math.cos(start + (end - start) * k / steps), cy + r * math.sin(start + (end - start) * k / steps))
           for k in range(steps + 1)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.line(ax, ay, bx, by, 1.6, arrow_colour)
    (px, py), (tx, ty) = pts[-2], pts[-1]
    length = math.hypot(tx - px, ty - py)
    ux, uy = (tx - px) / length, (ty - py) / length
    c.polygon([(tx + ux * 3, ty + uy * 3), (tx - ux * 2 - uy * 3, ty - uy * 2 + ux * 3),
               (tx - ux * 2 + uy * 3, ty - uy * 2 - ux * 3)], arrow_colour)
    return c


def line_mode_picture(merged):
    """Two strokes that overlap (drawn twice, one shifted) or merge into one."""
    c = Canvas(33, 33, WHITE)
    blue, red = (40, 90, 160, 255), (200, 50, 40, 255)
    if merged:
        c.line(4, 16, 29, 16, 3, blue)
    else:
        c.line(4, 14, 22, 14, 3, blue)
        c.line(11, 18, 29, 18, 3, red)
    return c


def setup_logo():
    """The installer's logo: a box with the plug-in's sheet stack going into it."""
    c = Canvas(64, 64, (170, 210, 150, 255))  # the dialog's own green
    green, dark = (60, 140, 80, 255), (20, 70, 40, 255)
    c.polygon([(8, 30), (32, 40), (56, 30), (56, 56), (32, 62), (8, 56)], green)
    c.polygon([(8, 30), (32, 22), (56, 30), (32, 40)], dark)
    c.rect(20, 4, 44, 28, WHITE)
    for y in (9, 14, 19):
        c.rect(24, y, 40, y + 2, (40, 90, 160, 255))
    c.polygon([(26, 26), (38, 26), (32, 34)], (200, 40, 40, 255))
    return c


def setup_menu_picture():
    """The host's menu bar with the plug-in's menu open at its end: labels as bars, the new menu lit."""
    w, h = 264, 110
    c = Canvas(w, h, (240, 240, 240, 255))
    grey, text, blue = (210, 210, 210, 255), (70, 70, 70, 255), (40, 90, 160, 255)
    c.rect(0, 0, w, 18, grey)
    x = 6
    for width in (20, 20, 20, 26, 20):
        c.rect(x, 7, x + width, 11, text)
        x += width + 10
    c.rect(x - 4, 1, x + 46, 17, blue)
    c.rect(x, 7, x + 42, 11, WHITE)
    c.rect(x - 4, 18, x + 96, h - 4, WHITE)
    c.rect(x - 4, 18, x - 3, h - 4, text)
    c.rect(x + 95, 18, x + 96, h - 4, text)
    c.rect(x - 4, h - 5, x + 96, h - 4, text)
    for k in range(7):
        y = 25 + k * 11
        c.rect(x + 4, y, x + (80 if k % 2 else 64), y + 4, text)
    return c


def main(folder):
    blue, green, red = (40, 90, 160, 255), (40, 150, 60, 255), (200, 50, 40, 255)
    images = {
        "plugin.png": plugin_icon(),
        "hand.png": hand_cursor(),
        "about.png": about_picture(),
        "close_normal.png": badge(blue, cross),
        "close_hover.png": badge(red, cross),
        "ok_normal.png": badge(blue, tick),
        "ok_hover.png": badge(green, tick),
        "cancel_normal.png": badge(blue, cross),
        "cancel_hover.png": badge(red, cross),
        "go_normal.png": badge(blue, arrow),
        "go_hover.png": badge(green, arrow),
        "style_normal.png": badge(blue, pencil),
        "style_hover.png": badge(green, pencil),
        "clear_normal.png": badge(blue, eraser),
        "clear_hover.png": badge(red, eraser),
        "copy_normal.png": badge(blue, pages),
        "copy_hover.png": badge(green, pages),
        "add_normal.png": badge(blue, plus),
        "add_hover.png": badge(green, plus),
        "step_on.png": step_cursor(1),
        "step_back.png": step_cursor(-1),
        "lines_overlap.png": line_mode_picture(False),
        "lines_merged.png": line_mode_picture(True),
        "turn_landscape_cw.png": turn_picture(True, True),
        "turn_landscape_ccw.png": turn_picture(True, False),
        "turn_portrait_cw.png": turn_picture(False, True),
        "turn_portrait_ccw.png": turn_picture(False, False),
        "setup_logo.png": setup_logo(),
        "setup_menu.png": setup_menu_picture(),
    }
    for order in ORDERS:
        images[f"order_{order}.png"] = order_picture(order)
        images[f"priority_order_{order}.png"] = order_picture(order, True)
    for name, canvas in images.items():
        canvas.png(f"{folder}/{name}")


if __name__ == "__main__":
    main(sys.argv[1])
