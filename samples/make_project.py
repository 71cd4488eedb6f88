#!/usr/bin/env python3
"""Writes samples/community_centre.dxf: the drawings of a small two-storey community centre.

Model space holds six sheets, each inside its drawing frame (图框):

  sheet                paper          scale  frame drawn as
  建施-01 总平面图      A1             1:100  closed polylines (outer and inner border)
  建施-02 一层平面图    A2             1:100  the frame block "A2图框" with its title-block attributes
  建施-03 二层平面图    A2             1:100  the same block
  建施-04 南立面图      A3+1/2 630x297 1:100  four loose lines (outer and inner border)
  建施-05 1-1剖面图     A3             1:100  closed polylines
  建施-06 楼梯详图      A3             1:50   closed polylines

and the layout "设计说明" one A3 sheet drawn in paper space at 1:1 (design notes and the list of drawings).
Model units are millimetres of the building; a sheet at 1:100 is its paper size times 100.

The file is DXF R2004 (AC1018) with the GBK code page, as Chinese offices exchange drawings. Run it with
python3 (no packages needed); the output is committed beside it.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "community_centre.dxf")
PROJECT = "滨河社区活动中心"
OFFICE = "华城建筑设计研究院"


def fmt(value):
    """Numbers as DXF writes them: no exponent, no "-0"."""
    if isinstance(value, int):
        return str(value)
    text = ("%.6f" % value).rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text if "." in text else text + ".0"


class Dxf:
    """Group codes and values, and a handle counter (the fixed handles below stay under 0x100)."""

    def __init__(self):
        self.out = []
        self.next_handle = 0x100

    def g(self, code, value):
        if isinstance(value, float):
            value = fmt(value)
        self.out.append("%3d" % code if code < 1000 else str(code))
        self.out.append(str(value))

    def handle(self):
        h = "%X" % self.next_handle
        self.next_handle += 1
        return h

    def text(self):
        return "\r\n".join(self.out) + "\r\n"


# Fixed handles of the tables, blocks and objects.
H = {
    "VPORT": "2", "LTYPE": "3", "LAYER": "4", "STYLE": "5", "VIEW": "6", "UCS": "7", "APPID": "8",
    "DIMSTYLE": "9", "BLOCK_RECORD": "A",
    "vport": "B", "byblock": "C", "bylayer": "D", "continuous": "E", "center": "F", "dashed": "10",
    "style": "11", "hz": "12", "appid": "13", "dimstyle": "14",
    "model_btr": "15", "model_begin": "16", "model_end": "17",
    "paper_btr": "18", "paper_begin": "19", "paper_end": "1A",
    "tk_btr": "1B", "tk_begin": "1C", "tk_end": "1D",
    "root": "1E", "groups": "1F", "layouts": "20", "plotsettings": "21",
    "model_layout": "22", "paper_layout": "23",
    "layers": "30",  # 0x30 onwards: one per layer
}

LAYERS = [
    # name, colour, linetype, lineweight (1/100 mm)
    ("0", 7, "Continuous", -3),
    ("图框", 7, "Continuous", 70),
    ("图签", 7, "Continuous", 25),
    ("墙体", 7, "Continuous", 50),
    ("柱", 7, "Continuous", 35),
    ("门窗", 4, "Continuous", 18),
    ("轴线", 1, "CENTER", 13),
    ("轴号", 3, "Continuous", 18),
    ("标注", 3, "Continuous", 13),
    ("文字", 7, "Continuous", 18),
    ("楼梯", 6, "Continuous", 18),
    ("立面", 7, "Continuous", 35),
    ("总图", 2, "Continuous", 25),
    ("绿化", 3, "Continuous", 13),
]


class Space:
    """Entities of one block table record."""

    def __init__(self, dxf, owner, paper=False):
        self.dxf = dxf
        self.owner = owner
        self.paper = paper
        self.extents = [math.inf, math.inf, -math.inf, -math.inf]

    def grow(self, *points):
        for x, y in points:
            e = self.extents
            e[0], e[1], e[2], e[3] = min(e[0], x), min(e[1], y), max(e[2], x), max(e[3], y)

    def head(self, kind, layer, subclass):
        d = self.dxf
        handle = d.handle()
        d.g(0, kind)
        d.g(5, handle)
        d.g(330, self.owner)
        d.g(100, "AcDbEntity")
        if self.paper:
            d.g(67, 1)
        d.g(8, layer)
        if subclass:
            d.g(100, subclass)
        return handle

    def line(self, layer, x1, y1, x2, y2):
        self.head("LINE", layer, "AcDbLine")
        d = self.dxf
        for code, v in ((10, x1), (20, y1), (30, 0.0), (11, x2), (21, y2), (31, 0.0)):
            d.g(code, float(v))
        self.grow((x1, y1), (x2, y2))

    def pline(self, layer, points, closed=True, width=0.0):
        self.head("LWPOLYLINE", layer, "AcDbPolyline")
        d = self.dxf
        d.g(90, len(points))
        d.g(70, 1 if closed else 0)
        d.g(43, float(width))
        for x, y in points:
            d.g(10, float(x))
            d.g(20, float(y))
        self.grow(*points)

    def rect(self, layer, x, y, w, h, width=0.0):
        self.pline(layer, [(x, y), (x + w, y), (x + w, y + h), (x, y + h)], True, width)

    def loose_rect(self, layer, x, y, w, h):
        self.line(layer, x, y, x + w, y)
        self.line(layer, x + w, y, x + w, y + h)
        self.line(layer, x + w, y + h, x, y + h)
        self.line(layer, x, y + h, x, y)

    def circle(self, layer, x, y, r):
        self.head("CIRCLE", layer, "AcDbCircle")
        d = self.dxf
        for code, v in ((10, x), (20, y), (30, 0.0), (40, r)):
            d.g(code, float(v))
        self.grow((x - r, y - r), (x + r, y + r))

    def arc(self, layer, x, y, r, start, end):
        self.head("ARC", layer, "AcDbCircle")
        d = self.dxf
        for code, v in ((10, x), (20, y), (30, 0.0), (40, r)):
            d.g(code, float(v))
        d.g(100, "AcDbArc")
        d.g(50, float(start))
        d.g(51, float(end))
        self.grow((x - r, y - r), (x + r, y + r))

    def solid(self, layer, points):
        self.head("SOLID", layer, "AcDbTrace")
        d = self.dxf
        p = list(points) + [points[-1]] * (4 - len(points))
        # A SOLID lists its corners in "Z" order: 1, 2, 4, 3 around the outline.
        order = [p[0], p[1], p[3], p[2]]
        for i, (x, y) in enumerate(order):
            d.g(10 + i, float(x))
            d.g(20 + i, float(y))
            d.g(30 + i, 0.0)
        self.grow(*points)

    def text(self, layer, x, y, height, value, align="left", angle=0.0, width=0.8, style="HZ"):
        """Text with its insertion at (x, y): left on the baseline, or centred / right on the baseline,
        or middle (centre of the text)."""
        self.head("TEXT", layer, "AcDbText")
        d = self.dxf
        self._text_fields(x, y, height, value, align, angle, width, style)
        d.g(100, "AcDbText")
        if align == "middle":
            d.g(73, 2)
        n = len(value)
        w = n * height * width
        self.grow((x - w, y - height), (x + w, y + height))

    def _text_fields(self, x, y, height, value, align, angle, width, style):
        d = self.dxf
        d.g(10, float(x))
        d.g(20, float(y))
        d.g(30, 0.0)
        d.g(40, float(height))
        d.g(1, value)
        if angle:
            d.g(50, float(angle))
        d.g(41, float(width))
        d.g(7, style)
        horizontal = {"left": 0, "center": 1, "right": 2, "middle": 1}[align]
        if horizontal:
            d.g(72, horizontal)
            d.g(11, float(x))
            d.g(21, float(y))
            d.g(31, 0.0)

    def insert(self, layer, block, x, y, attributes):
        """A block reference with its attributes (tag, value, x, y, height, align)."""
        insert_handle = self.head("INSERT", layer, "AcDbBlockReference")
        d = self.dxf
        d.g(66, 1)
        d.g(2, block)
        for code, v in ((10, x), (20, y), (30, 0.0)):
            d.g(code, float(v))
        for tag, value, ax, ay, height, align in attributes:
            d.g(0, "ATTRIB")
            d.g(5, d.handle())
            d.g(330, insert_handle)
            d.g(100, "AcDbEntity")
            if self.paper:
                d.g(67, 1)
            d.g(8, "图签")
            d.g(100, "AcDbText")
            self._text_fields(x + ax, y + ay, height, value, align, 0.0, 0.8, "HZ")
            d.g(100, "AcDbAttribute")
            d.g(2, tag)
            d.g(70, 0)
            if align == "middle":
                d.g(74, 2)
        d.g(0, "SEQEND")
        d.g(5, d.handle())
        d.g(330, insert_handle)
        d.g(100, "AcDbEntity")
        if self.paper:
            d.g(67, 1)
        d.g(8, layer)


# ---- Sheet furniture -------------------------------------------------------------------------------------

def title_block(s, x1, y1, k, title, number, scale_text, attributes=False):
    """The title bar at the lower right corner (x1, y1) of the inner border, 180 x 40 mm, k units a mm.
    With attributes, the varying texts are left to the block's attributes (their positions are returned)."""
    w, h = 180 * k, 40 * k
    x0, y0 = x1 - w, y1
    s.rect("图签", x0, y0, w, h)
    rows = [y0 + 10 * k, y0 + 20 * k, y0 + 30 * k]
    for yy in rows:
        s.line("图签", x0, yy, x1, yy)
    for xx in (x0 + 25 * k, x0 + 70 * k, x0 + 95 * k, x0 + 140 * k):
        s.line("图签", xx, y0, xx, y0 + 30 * k)
    labels = [("设计", 0, 2), ("审核", 0, 1), ("审定", 0, 0), ("图名", 2, 2), ("图号", 2, 1), ("比例", 2, 0)]
    columns = [x0, x0 + 25 * k, x0 + 70 * k, x0 + 95 * k, x0 + 140 * k, x1]
    for label, col, row in labels:
        cx = (columns[col] + columns[col + 1]) / 2
        cy = y0 + row * 10 * k + 5 * k
        s.text("图签", cx, cy, 3.5 * k, label, "middle")
    s.text("图签", (x0 + x1) / 2, y0 + 35 * k, 5 * k, OFFICE + "    " + PROJECT, "middle")
    for name, col, row in (("王立", 1, 2), ("陈明", 1, 1), ("刘建国", 1, 0)):
        cx = (columns[col] + columns[col + 1]) / 2
        s.text("图签", cx, y0 + row * 10 * k + 5 * k, 3.5 * k, name, "middle")
    s.text("图签", (columns[5] + columns[4]) / 2, y0 + 5 * k, 3 * k, "2026.06", "middle")
    s.text("图签", (columns[5] + columns[4]) / 2, y0 + 15 * k, 3 * k, "施工图", "middle")
    places = {
        "图名": ((columns[3] + columns[4]) / 2, y0 + 25 * k, 5 * k),
        "图号": ((columns[3] + columns[4]) / 2, y0 + 15 * k, 3.5 * k),
        "比例": ((columns[3] + columns[4]) / 2, y0 + 5 * k, 3.5 * k),
    }
    if not attributes:
        for tag, value in (("图名", title), ("图号", number), ("比例", scale_text)):
            px, py, ph = places[tag]
            s.text("图签", px, py, ph, value, "middle")
    return places


def borders(s, x, y, paper_w, paper_h, k, loose=False):
    """Outer border at the paper's edge and inner border (binding margin 25 mm at the left, 10 mm or 5 mm
    elsewhere); returns the inner border's lower right corner."""
    margin = 10 if paper_w >= 594 else 5
    left = 25
    outer = (x, y, paper_w * k, paper_h * k)
    inner = (x + left * k, y + margin * k, (paper_w - left - margin) * k, (paper_h - 2 * margin) * k)
    if loose:
        s.loose_rect("图框", *outer)
        s.loose_rect("图框", *inner)
    else:
        s.rect("图框", *outer)
        s.rect("图框", *inner, width=1.0 * k)
    return inner[0] + inner[2], inner[1], inner


def text_width(text, height):
    """About how wide a text of the sheet's font plots: Chinese characters are a little wider than high."""
    return sum(height * (1.15 if ord(c) > 0x2000 else 0.65) for c in text)


def sheet_title(s, x, y, k, title, scale_text):
    """The drawing's own title under it: name, a thick underline, the scale."""
    s.text("文字", x, y, 7 * k, title, "center")
    w = text_width(title, 7 * k)
    s.pline("文字", [(x - w / 2, y - 2 * k), (x + w / 2, y - 2 * k)], False, 0.8 * k)
    s.text("文字", x + w / 2 + 5 * k, y, 4 * k, scale_text, "left")


# ---- Building content ------------------------------------------------------------------------------------

AXES_X = [0, 6000, 12000, 18000, 24000, 30000]
AXES_Y = [0, 5000, 10000, 15000]
LETTERS = "ABCD"


def axis_bubble(s, x, y, label, k):
    r = 4 * k
    s.circle("轴号", x, y, r)
    s.text("轴号", x, y, 5 * k, label, "middle", width=0.7)


def dimension(s, x1, y1, x2, y2, offset, k, text=None):
    """A horizontal or vertical dimension as lines and text: extension lines, the dimension line, ticks."""
    horizontal = abs(y2 - y1) < 1e-9
    t = 1.5 * k
    if horizontal:
        yy = y1 + offset
        s.line("标注", x1, y1 + (2 * k if offset > 0 else -2 * k), x1, yy + (2 * k if offset > 0 else -2 * k))
        s.line("标注", x2, y2 + (2 * k if offset > 0 else -2 * k), x2, yy + (2 * k if offset > 0 else -2 * k))
        s.line("标注", x1 - 2 * k, yy, x2 + 2 * k, yy)
        for xx in (x1, x2):
            s.line("标注", xx - t, yy - t, xx + t, yy + t)
        s.text("标注", (x1 + x2) / 2, yy + 1 * k, 3 * k, text or str(int(round(abs(x2 - x1)))), "center")
    else:
        xx = x1 + offset
        s.line("标注", x1 + (2 * k if offset > 0 else -2 * k), y1, xx + (2 * k if offset > 0 else -2 * k), y1)
        s.line("标注", x2 + (2 * k if offset > 0 else -2 * k), y2, xx + (2 * k if offset > 0 else -2 * k), y2)
        s.line("标注", xx, y1 - 2 * k, xx, y2 + 2 * k)
        for yy in (y1, y2):
            s.line("标注", xx - t, yy - t, xx + t, yy + t)
        s.text("标注", xx - 1 * k, (y1 + y2) / 2, 3 * k, text or str(int(round(abs(y2 - y1)))), "center", angle=90)


def plan(s, ox, oy, k, upper=False):
    """A floor plan at (ox, oy) = axis A/1: axes, walls 200 thick with openings, columns, doors, windows,
    stairs, room names and two lines of dimensions."""
    X = [ox + a for a in AXES_X]
    Y = [oy + a for a in AXES_Y]
    ext = 2500
    for i, x in enumerate(X):
        s.line("轴线", x, Y[0] - ext, x, Y[-1] + ext)
        axis_bubble(s, x, Y[0] - ext - 4 * k, str(i + 1), k)
    for j, y in enumerate(Y):
        s.line("轴线", X[0] - ext, y, X[-1] + ext, y)
        axis_bubble(s, X[0] - ext - 4 * k, y, LETTERS[j], k)
    half = 100
    # Outer walls with window openings (1800 wide, centred in each bay) and the entrance on axis A.
    for j in (0, len(Y) - 1):
        y = Y[j]
        for i in range(len(X) - 1):
            a, b = X[i], X[i + 1]
            mid = (a + b) / 2
            gap = 900 if not (j == 0 and i == 2 and not upper) else 1200
            for (p, q) in ((a, mid - gap), (mid + gap, b)):
                s.line("墙体", p, y - half, q, y - half)
                s.line("墙体", p, y + half, q, y + half)
            s.line("墙体", mid - gap, y - half, mid - gap, y + half)
            s.line("墙体", mid + gap, y - half, mid + gap, y + half)
            if j == 0 and i == 2 and not upper:
                # The entrance: a double door.
                s.line("门窗", mid - gap, y + half, mid - gap, y + half + gap)
                s.line("门窗", mid + gap, y + half, mid + gap, y + half + gap)
                s.arc("门窗", mid - gap, y + half, gap, 0, 90)
                s.arc("门窗", mid + gap, y + half, gap, 90, 180)
            else:
                for dy in (-half, -half / 3, half / 3, half):
                    s.line("门窗", mid - gap, y + dy, mid + gap, y + dy)
    for i in (0, len(X) - 1):
        x = X[i]
        for j in range(len(Y) - 1):
            a, b = Y[j], Y[j + 1]
            mid = (a + b) / 2
            for (p, q) in ((a, mid - 750), (mid + 750, b)):
                s.line("墙体", x - half, p, x - half, q)
                s.line("墙体", x + half, p, x + half, q)
            s.line("墙体", x - half, mid - 750, x + half, mid - 750)
            s.line("墙体", x - half, mid + 750, x + half, mid + 750)
            for dx in (-half, -half / 3, half / 3, half):
                s.line("门窗", x + dx, mid - 750, x + dx, mid + 750)
    # The corridor walls on axes B and C with doors into the rooms.
    for y in (Y[1], Y[2]):
        for i in range(len(X) - 1):
            a, b = X[i] + half, X[i + 1] - half
            door = a + 600
            s.line("墙体", a, y - half, door, y - half)
            s.line("墙体", a, y + half, door, y + half)
            s.line("墙体", door + 1000, y - half, b, y - half)
            s.line("墙体", door + 1000, y + half, b, y + half)
            # Each door opens into its room, away from the corridor.
            if y == Y[2]:
                s.line("门窗", door, y + half, door, y + half + 1000)
                s.arc("门窗", door, y + half, 1000, 0, 90)
            else:
                s.line("门窗", door, y - half, door, y - half - 1000)
                s.arc("门窗", door, y - half, 1000, 270, 360)
    # Partitions between rooms.
    for x in X[1:-1]:
        for (a, b) in ((Y[0] + half, Y[1] - half), (Y[2] + half, Y[3] - half)):
            s.line("墙体", x - half, a, x - half, b)
            s.line("墙体", x + half, a, x + half, b)
    # Columns at every crossing.
    for x in X:
        for y in Y:
            s.solid("柱", [(x - 200, y - 200), (x + 200, y - 200), (x + 200, y + 200), (x - 200, y + 200)])
    # The stair between axes 5 and 6, B and C: treads 280 deep.
    sx, sy = X[4] + 400, Y[1] + 300
    for n in range(12):
        s.line("楼梯", sx + n * 280, sy, sx + n * 280, sy + 1900)
    s.line("楼梯", sx, sy + 1950, sx + 11 * 280, sy + 1950)
    s.text("楼梯", sx + 1600, sy + 2900, 3 * k, "上" if not upper else "下", "middle")
    rooms_lower = ["活动室", "阅览室", "门厅", "多功能厅", "办公室"]
    rooms_upper = ["培训室", "书画室", "休息厅", "舞蹈室", "会议室"]
    rooms = rooms_upper if upper else rooms_lower
    for i, name in enumerate(rooms):
        s.text("文字", (X[i] + X[i + 1]) / 2, (Y[2] + Y[3]) / 2, 5 * k, name, "middle")
    for i, name in enumerate(["卫生间", "储藏室", "走廊", "茶水间", "设备间"]):
        s.text("文字", (X[i] + X[i + 1]) / 2, (Y[0] + Y[1]) / 2, 4 * k, name if i != 2 else "值班室", "middle")
    s.text("文字", (X[0] + X[3]) / 2, (Y[1] + Y[2]) / 2, 4 * k, "走  廊", "middle")
    # Dimensions: bays and overall, below and left.
    for i in range(len(X) - 1):
        dimension(s, X[i], Y[0] - ext - 12 * k, X[i + 1], Y[0] - ext - 12 * k, -8 * k, k)
    dimension(s, X[0], Y[0] - ext - 20 * k, X[-1], Y[0] - ext - 20 * k, -8 * k, k)
    for j in range(len(Y) - 1):
        dimension(s, X[0] - ext - 12 * k, Y[j], X[0] - ext - 12 * k, Y[j + 1], -8 * k, k)
    dimension(s, X[0] - ext - 20 * k, Y[0], X[0] - ext - 20 * k, Y[-1], -8 * k, k)


def elevation(s, ox, oy, k):
    """The south elevation: ground line, two storeys of 3600 with windows, parapet, levels."""
    width, storey = 30000, 3600
    s.pline("立面", [(ox - 3000, oy), (ox + width + 3000, oy)], False, 1.0 * k)
    s.rect("立面", ox - 100, oy, width + 200, 2 * storey + 900)
    s.line("立面", ox - 300, oy + 2 * storey, ox + width + 300, oy + 2 * storey)
    s.line("立面", ox - 300, oy + 2 * storey + 150, ox + width + 300, oy + 2 * storey + 150)
    for f in range(2):
        for i in range(5):
            cx = ox + 3000 + i * 6000
            y0 = oy + f * storey + 900
            if f == 0 and i == 2:
                s.rect("门窗", cx - 1200, oy, 2400, 2700)
                s.line("门窗", cx, oy, cx, oy + 2700)
                s.rect("立面", cx - 2000, oy + 2900, 4000, 200)
                continue
            s.rect("门窗", cx - 900, y0, 1800, 1800)
            s.line("门窗", cx, y0, cx, y0 + 1800)
            s.line("门窗", cx - 900, y0 + 1200, cx + 900, y0 + 1200)
    for i, x in enumerate((ox, ox + width)):
        axis_bubble(s, x, oy - 12 * k, "1" if i == 0 else "6", k)
        s.line("轴线", x, oy - 8 * k, x, oy)
    for level, y in (("±0.000", oy), ("3.600", oy + storey), ("7.200", oy + 2 * storey),
                     ("8.100", oy + 2 * storey + 900)):
        lx = ox + width + 2000
        s.line("标注", lx, y, lx + 3 * k, y + 3 * k)
        s.line("标注", lx + 3 * k, y + 3 * k, lx - 3 * k, y + 3 * k)
        s.line("标注", lx - 3 * k, y + 3 * k, lx, y)
        s.line("标注", lx, y + 3 * k, lx + 15 * k, y + 3 * k)
        s.text("标注", lx + 1 * k, y + 4 * k, 3 * k, level)
    s.text("文字", ox + 8000, oy + 2 * storey + 450, 3.5 * k, "白色真石漆", "left")
    s.text("文字", ox + 20000, oy + 450, 3.5 * k, "灰色花岗岩勒脚", "left")


def section(s, ox, oy, k):
    """Section 1-1 through axes A to D: slabs, walls, the roof, levels."""
    depth, storey = 15000, 3600
    s.pline("立面", [(ox - 3000, oy), (ox + depth + 3000, oy)], False, 1.0 * k)
    for f in range(3):
        y = oy + f * storey
        s.solid("柱", [(ox - 100, y - 120), (ox + depth + 100, y - 120), (ox + depth + 100, y),
                      (ox - 100, y)])
    for x in (ox, ox + 5000, ox + 10000, ox + depth):
        s.rect("墙体", x - 100, oy, 200, 2 * storey + 900)
    for f in range(2):
        for x in (ox, ox + depth):
            s.rect("门窗", x - 100, oy + f * storey + 900, 200, 1800)
    for j, x in enumerate((ox, ox + 5000, ox + 10000, ox + depth)):
        axis_bubble(s, x, oy - 12 * k, LETTERS[j], k)
        s.line("轴线", x, oy - 8 * k, x, oy)
    for j in range(3):
        dimension(s, ox + j * 5000, oy - 20 * k, ox + (j + 1) * 5000, oy - 20 * k, -6 * k, k)
    for f in range(2):
        dimension(s, ox + depth + 15 * k, oy + f * storey, ox + depth + 15 * k, oy + (f + 1) * storey, 6 * k, k)
    s.text("文字", ox + 2500, oy + storey / 2, 4 * k, "阅览室", "middle")
    s.text("文字", ox + 7500, oy + storey / 2, 4 * k, "走廊", "middle")
    s.text("文字", ox + 12500, oy + storey / 2, 4 * k, "活动室", "middle")
    s.text("文字", ox + 2500, oy + storey * 1.5, 4 * k, "书画室", "middle")
    s.text("文字", ox + 12500, oy + storey * 1.5, 4 * k, "培训室", "middle")


def stair_detail(s, ox, oy, k):
    """The stair plan at 1:50: two flights of 12 treads, landing, handrail, dimensions."""
    width, run = 2700, 12 * 280
    s.rect("墙体", ox - 200, oy - 200, width + 400, run + 1600 + 400)
    s.rect("墙体", ox, oy, width, run + 1600)
    flight = (width - 100) / 2
    for n in range(12):
        y = oy + 1600 + n * 280
        s.line("楼梯", ox, y, ox + flight, y)
        s.line("楼梯", ox + flight + 100, y, ox + width, y)
    s.rect("楼梯", ox + flight, oy + 1600, 100, run)
    s.line("楼梯", ox + flight / 2, oy + 1700, ox + flight / 2, oy + 1600 + run - 200)
    s.line("楼梯", ox + flight / 2, oy + 1600 + run - 200, ox + flight / 2 - 80, oy + 1600 + run - 400)
    s.line("楼梯", ox + flight / 2, oy + 1600 + run - 200, ox + flight / 2 + 80, oy + 1600 + run - 400)
    s.text("楼梯", ox + flight / 2, oy + 1200, 3 * k, "上", "middle")
    s.text("楼梯", ox + width - flight / 2, oy + 1200, 3 * k, "下", "middle")
    s.text("文字", ox + width / 2, oy + 800, 3.5 * k, "休息平台", "middle")
    dimension(s, ox, oy + run + 1600 + 8 * k, ox + width, oy + run + 1600 + 8 * k, 6 * k, k)
    dimension(s, ox + width + 10 * k, oy + 1600, ox + width + 10 * k, oy + 1600 + run, 6 * k, k,
              "12x280=3360")
    dimension(s, ox + width + 10 * k, oy, ox + width + 10 * k, oy + 1600, 6 * k, k)


def site(s, ox, oy, k):
    """The site plan: boundary, roads, the building, parking, trees, the north arrow."""
    s.pline("总图", [(ox, oy), (ox + 60000, oy), (ox + 62000, oy + 38000), (ox - 2000, oy + 40000)], True)
    s.text("总图", ox + 30000, oy - 6 * k, 4 * k, "用地红线", "middle")
    road_y = oy - 12000
    s.line("总图", ox - 8000, road_y, ox + 50000, road_y)
    s.line("总图", ox - 8000, road_y + 7000, ox + 50000, road_y + 7000)
    s.text("总图", ox + 30000, road_y + 3000, 6 * k, "滨  河  路", "middle")
    bx, by = ox + 15000, oy + 12000
    s.rect("墙体", bx, by, 30000, 15000, width=0.5 * k)
    s.text("文字", bx + 15000, by + 7500, 6 * k, "社区活动中心  2F", "middle")
    s.text("文字", bx + 15000, by + 4500, 3.5 * k, "±0.000=4.350", "middle")
    for i in range(8):
        s.rect("总图", ox + 3000 + i * 2500, oy + 3000, 2500, 5000)
    s.text("总图", ox + 13000, oy + 1500, 3.5 * k, "停车位 8个", "middle")
    for i in range(10):
        s.circle("绿化", ox + 4000 + i * 5600, oy + 34000, 1500)
        s.circle("绿化", ox + 4000 + i * 5600, oy + 34000, 200)
    nx, ny = ox + 58000, oy + 30000
    s.circle("总图", nx, ny, 12 * k)
    s.solid("总图", [(nx, ny + 12 * k), (nx - 3 * k, ny - 12 * k), (nx + 3 * k, ny - 12 * k)])
    s.text("总图", nx, ny + 16 * k, 5 * k, "北", "middle")


# ---- The drawing -----------------------------------------------------------------------------------------

def write_frame_block(d, name, paper_w, paper_h, k):
    """The frame block: both borders and the title bar drawn at the sheet's size, with the attributes 图名,
    图号 and 比例 (their defaults are the placeholders a draughtsman overtypes)."""
    s = Space(d, H["tk_btr"])
    d.g(0, "BLOCK")
    d.g(5, H["tk_begin"])
    d.g(330, H["tk_btr"])
    d.g(100, "AcDbEntity")
    d.g(8, "0")
    d.g(100, "AcDbBlockBegin")
    d.g(2, name)
    d.g(70, 2)
    for code, v in ((10, 0.0), (20, 0.0), (30, 0.0)):
        d.g(code, v)
    d.g(3, name)
    d.g(1, "")
    x1, y1, _ = borders(s, 0, 0, paper_w, paper_h, k)
    places = title_block(s, x1, y1, k, "", "", "", attributes=True)
    for tag, prompt in (("图名", "图名"), ("图号", "图号"), ("比例", "比例")):
        px, py, ph = places[tag]
        s.head("ATTDEF", "图签", "AcDbText")
        s._text_fields(px, py, ph, tag, "middle", 0.0, 0.8, "HZ")
        d.g(100, "AcDbAttributeDefinition")
        d.g(3, prompt)
        d.g(2, tag)
        d.g(70, 0)
        d.g(74, 2)
    d.g(0, "ENDBLK")
    d.g(5, H["tk_end"])
    d.g(330, H["tk_btr"])
    d.g(100, "AcDbEntity")
    d.g(8, "0")
    d.g(100, "AcDbBlockEnd")
    return places


def tables(d, extents):
    def table(name, count):
        d.g(0, "TABLE")
        d.g(2, name)
        d.g(5, H[name])
        d.g(330, "0")
        d.g(100, "AcDbSymbolTable")
        d.g(70, count)

    def record(kind, handle, owner, subclass):
        d.g(0, kind)
        d.g(5, handle)
        d.g(330, owner)
        d.g(100, "AcDbSymbolTableRecord")
        d.g(100, subclass)

    d.g(0, "SECTION")
    d.g(2, "TABLES")
    table("VPORT", 1)
    record("VPORT", H["vport"], H["VPORT"], "AcDbViewportTableRecord")
    d.g(2, "*Active")
    d.g(70, 0)
    for code, v in ((10, 0.0), (20, 0.0), (11, 1.0), (21, 1.0)):
        d.g(code, v)
    d.g(12, (extents[0] + extents[2]) / 2)
    d.g(22, (extents[1] + extents[3]) / 2)
    d.g(40, (extents[3] - extents[1]) * 1.1)
    d.g(41, 1.78)
    d.g(0, "ENDTAB")

    table("LTYPE", 5)
    for key, name, desc, pattern in (
            ("byblock", "ByBlock", "", []), ("bylayer", "ByLayer", "", []),
            ("continuous", "Continuous", "Solid line", []),
            ("center", "CENTER", "Center ____ _ ____ _ ____ _ ____", [31.75, -6.35, 6.35, -6.35]),
            ("dashed", "DASHED", "Dashed __ __ __ __ __", [12.7, -6.35])):
        record("LTYPE", H[key], H["LTYPE"], "AcDbLinetypeTableRecord")
        d.g(2, name)
        d.g(70, 0)
        d.g(3, desc)
        d.g(72, 65)
        d.g(73, len(pattern))
        d.g(40, float(sum(abs(p) for p in pattern)))
        for p in pattern:
            d.g(49, float(p))
            d.g(74, 0)
    d.g(0, "ENDTAB")

    table("LAYER", len(LAYERS))
    for i, (name, colour, linetype, weight) in enumerate(LAYERS):
        record("LAYER", "%X" % (int(H["layers"], 16) + i), H["LAYER"], "AcDbLayerTableRecord")
        d.g(2, name)
        d.g(70, 0)
        d.g(62, colour)
        d.g(6, linetype)
        d.g(370, weight)
    d.g(0, "ENDTAB")

    table("STYLE", 2)
    for key, name, font, bigfont in (("style", "Standard", "txt", ""), ("hz", "HZ", "gbenor.shx", "gbcbig.shx")):
        record("STYLE", H[key], H["STYLE"], "AcDbTextStyleTableRecord")
        d.g(2, name)
        d.g(70, 0)
        d.g(40, 0.0)
        d.g(41, 0.8 if key == "hz" else 1.0)
        d.g(50, 0.0)
        d.g(71, 0)
        d.g(42, 2.5)
        d.g(3, font)
        d.g(4, bigfont)
    d.g(0, "ENDTAB")

    for name in ("VIEW", "UCS"):
        table(name, 0)
        d.g(0, "ENDTAB")
    table("APPID", 1)
    record("APPID", H["appid"], H["APPID"], "AcDbRegAppTableRecord")
    d.g(2, "ACAD")
    d.g(70, 0)
    d.g(0, "ENDTAB")
    table("DIMSTYLE", 1)
    record("DIMSTYLE", H["dimstyle"], H["DIMSTYLE"], "AcDbDimStyleTableRecord")
    d.g(2, "Standard")
    d.g(70, 0)
    d.g(0, "ENDTAB")

    table("BLOCK_RECORD", 3)
    for key, name, layout in (("model_btr", "*Model_Space", H["model_layout"]),
                              ("paper_btr", "*Paper_Space", H["paper_layout"]),
                              ("tk_btr", "A2图框", "0")):
        record("BLOCK_RECORD", H[key], H["BLOCK_RECORD"], "AcDbBlockTableRecord")
        d.g(2, name)
        d.g(340, layout)
    d.g(0, "ENDTAB")
    d.g(0, "ENDSEC")


def layout_object(d, handle, name, tab, btr, paper_w, paper_h):
    d.g(0, "LAYOUT")
    d.g(5, handle)
    d.g(330, H["layouts"])
    d.g(100, "AcDbPlotSettings")
    d.g(1, "")
    d.g(2, "none_device")
    d.g(4, "")
    d.g(6, "")
    for code in (40, 41, 42, 43):
        d.g(code, 0.0)
    d.g(44, float(paper_w))
    d.g(45, float(paper_h))
    for code in (46, 47, 48, 49, 140, 141):
        d.g(code, 0.0)
    d.g(142, 1.0)
    d.g(143, 1.0)
    d.g(70, 688 if tab else 1712)
    d.g(72, 1)
    d.g(73, 0)
    d.g(74, 5)
    d.g(7, "")
    d.g(75, 16)
    d.g(147, 1.0)
    d.g(100, "AcDbLayout")
    d.g(1, name)
    d.g(70, 1)
    d.g(71, tab)
    for code, v in ((10, 0.0), (20, 0.0), (11, float(paper_w)), (21, float(paper_h))):
        d.g(code, v)
    d.g(76, 1)
    d.g(330, btr)


def objects(d):
    d.g(0, "SECTION")
    d.g(2, "OBJECTS")

    def dictionary(handle, owner, entries):
        d.g(0, "DICTIONARY")
        d.g(5, handle)
        d.g(330, owner)
        d.g(100, "AcDbDictionary")
        d.g(281, 1)
        for name, target in entries:
            d.g(3, name)
            d.g(350, target)

    dictionary(H["root"], "0", [("ACAD_GROUP", H["groups"]), ("ACAD_LAYOUT", H["layouts"]),
                                ("ACAD_PLOTSETTINGS", H["plotsettings"])])
    dictionary(H["groups"], H["root"], [])
    dictionary(H["layouts"], H["root"], [("Model", H["model_layout"]), ("设计说明", H["paper_layout"])])
    dictionary(H["plotsettings"], H["root"], [])
    layout_object(d, H["model_layout"], "Model", 0, H["model_btr"], 0, 0)
    layout_object(d, H["paper_layout"], "设计说明", 1, H["paper_btr"], 420, 297)
    d.g(0, "ENDSEC")


def space_block(d, key, name, paper):
    for part, kind in (("begin", "BLOCK"), ("end", "ENDBLK")):
        d.g(0, kind)
        d.g(5, H[key + "_" + part])
        d.g(330, H[key + "_btr"])
        d.g(100, "AcDbEntity")
        if paper:
            d.g(67, 1)
        d.g(8, "0")
        if kind == "BLOCK":
            d.g(100, "AcDbBlockBegin")
            d.g(2, name)
            d.g(70, 0)
            for code in (10, 20, 30):
                d.g(code, 0.0)
            d.g(3, name)
            d.g(1, "")
        else:
            d.g(100, "AcDbBlockEnd")


def model_sheets(d):
    m = Space(d, H["model_btr"])
    k = 100

    # 建施-01 总平面图, A1, closed polylines.
    x = 0
    x1, y1, inner = borders(m, x, 0, 841, 594, k)
    title_block(m, x1, y1, k, "总平面图", "建施-01", "1:100")
    site(m, x + 12000, 14000, k)
    sheet_title(m, x + 70000, 9000, k, "总平面图", "1:100")

    # 建施-02 and 建施-03, A2, the frame block with attributes.
    for n, (title, number, upper) in enumerate((("一层平面图", "建施-02", False), ("二层平面图", "建施-03", True))):
        x = 100000 + n * 70000
        m.insert("图框", "A2图框", x, 0, [
            ("图名", title, *place("图名"), "middle"),
            ("图号", number, *place("图号"), "middle"),
            ("比例", "1:100", *place("比例"), "middle"),
        ])
        m.grow((x, 0), (x + 59400, 42000))
        plan(m, x + 13000, 16500, k, upper)
        sheet_title(m, x + 28000, 6500, k, title, "1:100")

    # 建施-04 南立面图, A3+1/2 (630 x 297), four loose lines for each border.
    x = 240000
    x1, y1, inner = borders(m, x, 0, 630, 297, k, loose=True)
    title_block(m, x1, y1, k, "南立面图", "建施-04", "1:100")
    elevation(m, x + 6000, 11000, k)
    sheet_title(m, x + 20000, 4200, k, "南立面图", "1:100")

    # 建施-05 1-1剖面图, A3, closed polylines.
    x = 315000
    x1, y1, inner = borders(m, x, 0, 420, 297, k)
    title_block(m, x1, y1, k, "1-1剖面图", "建施-05", "1:100")
    section(m, x + 6000, 7500, k)
    sheet_title(m, x + 14000, 3300, k, "1-1剖面图", "1:100")

    # 建施-06 楼梯详图, A3 at 1:50: the frame is 21000 x 14850 model units.
    k50 = 50
    x = 370000
    x1, y1, inner = borders(m, x, 0, 420, 297, k50)
    title_block(m, x1, y1, k50, "楼梯详图", "建施-06", "1:50")
    stair_detail(m, x + 6000, 3200, k50)
    sheet_title(m, x + 7350, 2100, k50, "楼梯平面详图", "1:50")
    return m


PLACES = {}


def place(tag):
    return PLACES[tag][0], PLACES[tag][1], PLACES[tag][2]


def paper_sheet(d):
    """The layout 设计说明: design notes and the list of drawings, on A3 in paper space at 1:1."""
    p = Space(d, H["paper_btr"], paper=True)
    k = 1
    x1, y1, inner = borders(p, 0, 0, 420, 297, k)
    title_block(p, x1, y1, k, "设计说明", "建施-00", "—")
    p.text("文字", 140, 275, 7, "建筑设计说明", "center")
    notes = [
        "一、工程概况",
        "1. 本工程为" + PROJECT + "，地上两层，框架结构，建筑面积约 900 平方米。",
        "2. 建筑高度 8.100 米，耐火等级二级，抗震设防烈度 7 度。",
        "3. 室内地坪 ±0.000 相当于绝对标高 4.350 米。",
        "二、墙体",
        "1. 外墙为 200 厚加气混凝土砌块，内隔墙为 200 厚轻质砌块。",
        "2. 墙身防潮层设于 -0.060 处，20 厚 1:2 水泥砂浆掺 5% 防水剂。",
        "三、门窗",
        "1. 外窗为断桥铝合金中空玻璃窗，传热系数不大于 2.5。",
        "2. 门窗尺寸以现场实测为准，门窗立樘居墙中。",
        "四、其他",
        "1. 图中尺寸除标高以米计外，均以毫米计。",
        "2. 施工中应与结构、给排水、电气各专业图纸密切配合。",
    ]
    y = 258
    for line in notes:
        indent = 0 if line[0] in "一二三四" else 6
        p.text("文字", 35 + indent, y, 3.5, line)
        y -= 8
    # The list of drawings, right of the notes.
    tx, ty = 270, 262
    widths = [30, 50, 25]
    rows = [("图号", "图名", "图幅"), ("建施-00", "设计说明", "A3"), ("建施-01", "总平面图", "A1"),
            ("建施-02", "一层平面图", "A2"), ("建施-03", "二层平面图", "A2"), ("建施-04", "南立面图", "A3+1/2"),
            ("建施-05", "1-1剖面图", "A3"), ("建施-06", "楼梯详图", "A3")]
    p.text("文字", tx + sum(widths) / 2, ty + 6, 5, "图纸目录", "center")
    row_h = 8
    p.rect("图签", tx, ty - row_h * len(rows), sum(widths), row_h * len(rows))
    for r in range(1, len(rows)):
        p.line("图签", tx, ty - r * row_h, tx + sum(widths), ty - r * row_h)
    cx = tx
    for w in widths[:-1]:
        cx += w
        p.line("图签", cx, ty, cx, ty - row_h * len(rows))
    for r, cells in enumerate(rows):
        cx = tx
        for w, cell in zip(widths, cells):
            p.text("文字", cx + w / 2, ty - r * row_h - row_h / 2, 3.5, cell, "middle")
            cx += w
    return p


def main():
    d = Dxf()
    # The block's attribute places are needed by the sheets: compute them on a scratch writer first.
    scratch = Dxf()
    PLACES.update(write_frame_block(scratch, "A2图框", 594, 420, 100))

    body = Dxf()
    body.next_handle = 0x1000
    model = model_sheets(body)
    paper_sheet(body)
    blocks = Dxf()
    blocks.next_handle = 0x800
    space_block(blocks, "model", "*Model_Space", False)
    space_block(blocks, "paper", "*Paper_Space", True)
    write_frame_block(blocks, "A2图框", 594, 420, 100)

    e = model.extents
    d.g(0, "SECTION")
    d.g(2, "HEADER")
    d.g(9, "$ACADVER")
    d.g(1, "AC1018")
    d.g(9, "$DWGCODEPAGE")
    d.g(3, "ANSI_936")
    d.g(9, "$INSUNITS")
    d.g(70, 4)
    d.g(9, "$EXTMIN")
    d.g(10, e[0])
    d.g(20, e[1])
    d.g(30, 0.0)
    d.g(9, "$EXTMAX")
    d.g(10, e[2])
    d.g(20, e[3])
    d.g(30, 0.0)
    d.g(9, "$LTSCALE")
    d.g(40, 100.0)
    d.g(9, "$TILEMODE")
    d.g(70, 1)
    d.g(9, "$CLAYER")
    d.g(8, "0")
    d.g(9, "$TEXTSTYLE")
    d.g(7, "HZ")
    d.g(9, "$HANDSEED")
    d.g(5, "%X" % body.next_handle)
    d.g(0, "ENDSEC")
    d.g(0, "SECTION")
    d.g(2, "CLASSES")
    d.g(0, "ENDSEC")
    tables(d, e)
    d.g(0, "SECTION")
    d.g(2, "BLOCKS")
    d.out.extend(blocks.out)
    d.g(0, "ENDSEC")
    d.g(0, "SECTION")
    d.g(2, "ENTITIES")
    d.out.extend(body.out)
    d.g(0, "ENDSEC")
    objects(d)
    d.g(0, "EOF")
    with open(OUTPUT, "wb") as f:
        f.write(d.text().encode("gbk"))
    print("wrote", os.path.relpath(OUTPUT))


if __name__ == "__main__":
    sys.exit(main())
