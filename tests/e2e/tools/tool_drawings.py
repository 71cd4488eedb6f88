#!/usr/bin/env python3
"""Writes the drawings of the drawing-tool tests, or lists what a drawing holds, with ezdxf.

usage: tool_drawings.py make NAME DRAWING.dxf   (NAME: copy, brush, frames, turned, colours, self)
       tool_drawings.py show DRAWING.dxf        (one line per layer, then per entity of model space and blocks)
"""
import math
import sys

import ezdxf

LONG_TAG = "T" * 300


def text(msp, x, y, value):
    msp.add_text(value, dxfattribs={"height": 2.5, "insert": (x, y)})


def mtext(msp, x, y, value):
    msp.add_mtext(value, dxfattribs={"char_height": 2.5, "insert": (x, y), "width": 40})


def block_with_tags(doc, name, tags):
    """A block with a line and one attribute definition per (tag, x, y)."""
    block = doc.blocks.new(name)
    block.add_line((0, -5), (20, -5))
    for tag, x, y in tags:
        block.add_attdef(tag, (x, y), dxfattribs={"height": 2.5})
    return block


def insert(msp, name, x, y, attributes):
    """A reference whose attributes are (tag, value, x, y[, invisible[, layer]]) relative to (x, y)."""
    ref = msp.add_blockref(name, (x, y))
    for item in attributes:
        tag, value, ax, ay = item[:4]
        attrib = ref.add_attrib(tag, value, (x + ax, y + ay), dxfattribs={"height": 2.5})
        if len(item) > 4 and item[4]:
            attrib.is_invisible = True
        if len(item) > 5:
            attrib.dxf.layer = item[5]
    return ref


def make_copy(doc, msp):
    mtext(msp, 0, 100, "AB\\PCD")
    text(msp, 0, 0, "X ")
    text(msp, 0, 10, "Y")
    text(msp, 0, 20, "Z")
    mtext(msp, 0, 50, "X\\P")
    mtext(msp, 0, 70, "M")
    text(msp, 0, 200, "   ")
    text(msp, 20, 200, "KL")
    msp.add_attdef("TAGX", (100, 0), dxfattribs={"height": 2.5})
    block_with_tags(doc, "B", [("A1", 0, 0), ("A2", 0, 0), ("A3", 0, 10)])
    insert(msp, "B", 300, 0, [("A1", "a1", 0, 0), ("A2", "a2", 0, 0), ("A3", "a3", 0, 10)])


def make_brush(doc, msp):
    doc.layers.add("FROZEN").freeze()
    tags = [("P", 0, 0), ("Q", 0, 10), ("R", 0, 20)]
    block_with_tags(doc, "S", tags)
    # Sources at y 0: the first two attributes invisible; y 100: all invisible; y 200: two rows tagged A;
    # y 300: a tag of 300 characters; y 400: one attribute on the frozen layer.
    # (The all-invisible one comes first in drawing order, so a window over both meets it first.)
    insert(msp, "S", 0, 100, [("P", "1", 0, 0, True), ("Q", "2", 0, 10, True)])
    insert(msp, "S", 0, 0, [("P", "1", 0, 0, True), ("Q", "2", 0, 10, True), ("R", "3", 0, 20)])
    insert(msp, "S", 0, 200, [("A", "1", 0, 0), ("A", "2", 0, 10)])
    insert(msp, "S", 0, 300, [(LONG_TAG, "long", 0, 0)])
    insert(msp, "S", 0, 400, [("F", "frozen", 0, 0, False, "FROZEN"), ("R", "seen", 0, 10)])
    # The target at x 100 holds every tag.
    insert(msp, "S", 100, 0, [("P", "p", 0, 0), ("Q", "q", 0, 10), ("R", "r", 0, 20), ("A", "a", 0, 30),
                              (LONG_TAG[:299], "cut", 0, 40), (LONG_TAG, "whole", 0, 50), ("F", "f", 0, 60)])


def make_frames(doc, msp):
    for x, w, h in [(0, 100, 50), (200, 100, 80), (400, 50, 100), (600, 80, 100), (800, 60, 60)]:
        msp.add_lwpolyline([(x, 0), (x + w, 0), (x + w, h), (x, h)], close=True)


def make_turned(doc, msp):
    a = math.radians(30)
    ux, uy = (math.cos(a), math.sin(a)), (-math.sin(a), math.cos(a))
    doc.header["$UCSORG"] = (0, 0, 0)
    doc.header["$UCSXDIR"] = (ux[0], ux[1], 0)
    doc.header["$UCSYDIR"] = (uy[0], uy[1], 0)
    corners = [(0, 0), (100, 0), (100, 50), (0, 50)]
    msp.add_lwpolyline([(x * ux[0] + y * uy[0], x * ux[1] + y * uy[1]) for x, y in corners], close=True)


def make_colours(doc, msp):
    doc.layers.add("TC").rgb = (18, 52, 86)
    doc.layers.add("KEEP").rgb = (101, 67, 33)
    doc.layers.add("LOCK").lock()
    msp.add_line((0, 0), (10, 0)).rgb = (0, 255, 0)
    msp.add_line((0, 10), (10, 10), dxfattribs={"color": 3})
    msp.add_circle((50, 0), 5, dxfattribs={"layer": "TC"})
    msp.add_line((0, 20), (10, 20), dxfattribs={"layer": "LOCK"}).rgb = (255, 0, 0)
    msp.add_mtext("{\\c255;A}{\\C1;B}\\c65280;C", dxfattribs={"char_height": 2.5, "insert": (0, 40)})
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 2).rgb = (0, 0, 255)
    outer = doc.blocks.new("OUTER")
    outer.add_line((0, 0), (5, 0)).rgb = (255, 0, 0)
    outer.add_blockref("INNER", (0, 0))
    msp.add_blockref("OUTER", (100, 0))


def make_self(doc, msp):
    make_colours(doc, msp)
    block = doc.blocks.new("SELF")
    block.add_line((0, 0), (5, 0)).rgb = (255, 255, 0)
    block.add_blockref("SELF", (10, 0))
    msp.add_blockref("SELF", (200, 0))


def show(doc):
    for layer in doc.layers:
        true = layer.dxf.get("true_color")
        print("LAYER %s color=%d true=%s locked=%d" % (layer.dxf.name, layer.dxf.color,
                                                       "-" if true is None else "%06X" % true, layer.is_locked()))
    spaces = [("*Model_Space", doc.modelspace())] + [(b.name, b) for b in doc.blocks
                                                     if not b.name.lower().startswith(("*model", "*paper"))]
    for name, space in spaces:
        for e in space:
            true = e.dxf.get("true_color")
            line = "%s %s color=%d true=%s layer=%s" % (name, e.dxftype(), e.dxf.get("color", 256),
                                                       "-" if true is None else "%06X" % true, e.dxf.layer)
            if e.dxftype() == "TEXT":
                line += " text=[%s]" % e.dxf.text
            elif e.dxftype() == "MTEXT":
                line += " text=[%s]" % e.text
            elif e.dxftype() == "ATTDEF":
                line += " tag=[%s]" % e.dxf.tag
            elif e.dxftype() == "INSERT":
                line += " at=%g,%g" % (e.dxf.insert.x, e.dxf.insert.y)
                for a in e.attribs:
                    line += " %s=[%s]" % (a.dxf.tag if len(a.dxf.tag) < 40 else "len%d" % len(a.dxf.tag), a.dxf.text)
            elif e.dxftype() == "LWPOLYLINE":
                line += " closed=%d points=%s" % (e.closed, ";".join("%.4f,%.4f" % (p[0], p[1])
                                                                     for p in e.get_points("xy")))
            print(line)


def main():
    if sys.argv[1] == "make":
        doc = ezdxf.new("R2010")
        globals()["make_" + sys.argv[2]](doc, doc.modelspace())
        doc.saveas(sys.argv[3])
    else:
        show(ezdxf.readfile(sys.argv[2]))


if __name__ == "__main__":
    main()
