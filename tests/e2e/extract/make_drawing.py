#!/usr/bin/env python3
"""Writes the drawing of the DWG extract tests with ezdxf.

Model space: two A3 frames at 1:100 (42000 x 29700), the first holding a table of window cases, each on a
layer named after it (in_* must be in the first extract, out_* never); a dimension in the "Standard"
dimension style, whose text height is 350. Layout1: an A3 frame (420 x 297) showing two floating viewports,
the first clipped by a closed polyline, the second with the layers HATCHES and NOTES frozen.

usage: make_drawing.py DRAWING.dxf
"""
import sys

import ezdxf


def main():
    doc = ezdxf.new("R2004")
    for name in ("FRAME", "HATCHES", "NOTES"):
        doc.layers.add(name)
    doc.layers.add("out_frozen").freeze()
    standard = doc.dimstyles.get("Standard")
    standard.dxf.dimtxt = 350
    standard.dxf.dimasz = 250
    msp = doc.modelspace()

    def frame(space, x, y, w, h):
        space.add_lwpolyline([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], close=True,
                             dxfattribs={"layer": "FRAME"})

    frame(msp, 0, 0, 42000, 29700)
    frame(msp, 50000, 0, 42000, 29700)
    msp.add_line((1000, 1000), (5000, 5000), dxfattribs={"layer": "in_inside"})
    msp.add_line((20000, 20000), (60000, 22000), dxfattribs={"layer": "in_cuts"})
    # Its box covers 2000 x 700 of the window's corner; its line passes above the window.
    msp.add_line((-2000, 29000), (2000, 33000), dxfattribs={"layer": "out_line_misses"})
    msp.add_lwpolyline([(-1000, -1000), (20000, -1000), (43000, -1000), (43000, 30700), (20000, 30700),
                        (-1000, 30700)], close=True, dxfattribs={"layer": "out_around"})
    msp.add_lwpolyline([(-1000, -1000), (-1000, 15000), (43000, 15000)], dxfattribs={"layer": "in_segment_through"})
    msp.add_circle((10000, 10000), 500, dxfattribs={"layer": "in_circle"})
    msp.add_line((3000, 6000), (8000, 6000), dxfattribs={"layer": "out_invisible"})
    msp.add_line((3000, 7000), (8000, 7000), dxfattribs={"layer": "out_frozen"})
    dim = msp.add_linear_dim(base=(5000, 24000), p1=(3000, 22000), p2=(9000, 22000), dimstyle="Standard",
                             dxfattribs={"layer": "in_dimension"})
    dim.render()
    msp.add_circle((60000, 10000), 500, dxfattribs={"layer": "second"})
    msp.add_line((20000, 12000), (25000, 12000), dxfattribs={"layer": "HATCHES"})
    msp.add_line((20000, 13000), (25000, 13000), dxfattribs={"layer": "NOTES"})

    psp = doc.layouts.get("Layout1")
    frame(psp, 0, 0, 420, 297)
    clip = psp.add_lwpolyline([(20, 30), (190, 30), (190, 270), (105, 200), (20, 270)], close=True)
    first = psp.add_viewport(center=(105, 150), size=(180, 250), view_center_point=(21000, 14850), view_height=29700)
    first.dxf.clipping_boundary_handle = clip.dxf.handle
    first.dxf.flags = first.dxf.flags | 65536
    second = psp.add_viewport(center=(310, 150), size=(180, 250), view_center_point=(21000, 14850), view_height=29700)
    second.frozen_layers = ["HATCHES", "NOTES"]
    psp.add_line((20, 10), (400, 10), dxfattribs={"layer": "paper_line"})
    doc.saveas(sys.argv[1])
    # This ezdxf leaves the invisible flag (group 60) out of the file: it is written in by hand.
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    text = text.replace("  8\nout_invisible\n", "  8\nout_invisible\n 60\n1\n")
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
