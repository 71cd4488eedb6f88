#!/usr/bin/env python3
"""Draws the plug-in's icons, cursor and pictures as PNG files (our own simple artwork)."""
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

    def shape(self, inside, c):
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, c)

    def disc(self, cx, cy, r, c):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r, width, c):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2, c)

    def line(self, ax, ay, bx, by, width, c):
        def near(x, y):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2
        self.shape(near, c)

    def polygon(self, pts, c):
        def inside(x, y):
            hit = False
            for i in range(len(pts)):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    hit = not hit
            return hit
        self.shape(inside, c)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p) for y in range(self.h))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE = (255, 255, 255, 255)


def badge(colour, mark):
    c = Canvas(64, 64)
    c.disc(32, 32, 29, colour)
    c.ring(32, 32, 29, 3, (255, 255, 255, 160))
    mark(c)
    return c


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
    }
    for name, canvas in images.items():
        canvas.png(f"{folder}/{name}")


if __name__ == "__main__":
    main(sys.argv[1])
