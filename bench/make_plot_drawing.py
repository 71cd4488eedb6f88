#!/usr/bin/env python3
"""Writes the plot benchmarks' drawings (DXF R12) and, for the plot benchmark, gcadhost's script.

Plot benchmark (plot_bench): a 10 x 10 grid of A3 frames (420 x 297 units) drawn as four loose lines, each
holding its border and 9996 lines, circles and short texts, a million entities in all. The script plots each
frame to its own PDF through "-plot", with the host's own PDF device.

    make_plot_drawing.py DRAWING.dxf SCRIPT.scr OUTPUT_FOLDER_AS_WINDOWS_PATH

Batch benchmark (batch_bench): a 10 x 10 grid of frames drawn at 1:100 as closed polylines, each holding
PER_FRAME entities in all (its frame, its name, lines and short texts); the batch plot finds the frames itself.

    make_plot_drawing.py --batch PER_FRAME [--papers] DRAWING.dxf

With --papers every frame has a size of its own (A3 high, 100 different lengths), so each sheet takes a paper
of its own.

Scale run (batch_bench, "scale"): SHEETS A3 sheets at 1:100, forty to a row, each drawn as one closed polyline
or (--loose) as four loose lines, holding a title block of loose lines (a box with a middle line) and its name.

    make_plot_drawing.py --sheets SHEETS [--loose] DRAWING.dxf
"""
import argparse
import random

FRAMES_X, FRAMES_Y = 10, 10
PER_FRAME = 10_000
W, H, PITCH_X, PITCH_Y = 420.0, 297.0, 500.0, 400.0
HEADER = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
FOOTER = "0\nENDSEC\n0\nEOF\n"


def write(path, parts):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("".join(parts))


def plot_drawing(drawing, script, out_folder):
    rnd = random.Random(7)
    parts = [HEADER]
    count = 0
    for fy in range(FRAMES_Y):
        for fx in range(FRAMES_X):
            x0, y0 = fx * PITCH_X, fy * PITCH_Y
            corners = [(x0, y0), (x0 + W, y0), (x0 + W, y0 + H), (x0, y0 + H)]
            for i in range(4):
                (ax, ay), (bx, by) = corners[i], corners[(i + 1) % 4]
                parts.append(f"0\nLINE\n8\nFRAME\n10\n{ax:.3f}\n20\n{ay:.3f}\n11\n{bx:.3f}\n21\n{by:.3f}\n")
            for k in range(PER_FRAME - 4):
                x = x0 + 5 + rnd.random() * (W - 10)
                y = y0 + 5 + rnd.random() * (H - 10)
                kind = k % 20
                if kind < 16:
                    dx, dy = rnd.uniform(-4, 4), rnd.uniform(-4, 4)
                    parts.append(f"0\nLINE\n8\nL{kind % 4}\n62\n{1 + kind % 7}\n10\n{x:.3f}\n20\n{y:.3f}\n"
                                 f"11\n{x + dx:.3f}\n21\n{y + dy:.3f}\n")
                elif kind < 19:
                    parts.append(f"0\nCIRCLE\n8\nC\n10\n{x:.3f}\n20\n{y:.3f}\n40\n{rnd.uniform(0.5, 3):.3f}\n")
                else:
                    parts.append(f"0\nTEXT\n8\nT\n10\n{x:.3f}\n20\n{y:.3f}\n40\n2.5\n1\nA{k}\n")
            count += PER_FRAME
    parts.append(FOOTER)
    write(drawing, parts)
    lines = []
    n = 0
    for fy in range(FRAMES_Y):
        for fx in range(FRAMES_X):
            n += 1
            x0, y0 = fx * PITCH_X, fy * PITCH_Y
            lines += ["-plot", "y", "Model", "DWG To PDF.pc3", "ISO A3 (297.00 x 420.00 毫米)", "M", "L", "N", "W",
                      f"{x0:g},{y0:g}", f"{x0 + W:g},{y0 + H:g}", "F", "C", "Y", "monochrome.ctb", "Y", "A",
                      f"{out_folder}\\{n}.pdf", "N", "Y"]
    with open(script, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{count} entities in {FRAMES_X * FRAMES_Y} frames")


def paper_lengths(count):
    """Paper lengths in millimetres from A3's on, kept clear of the lengthened A3 papers (quarters of A3's
    length added) so that none snaps onto a paper another frame has."""
    lengths, length = [], 420
    while len(lengths) < count:
        length += 9
        if all(abs(length - (420 + 105.125 * q)) > 12 for q in range(1, 40)):
            lengths.append(length)
    return lengths


def batch_drawing(drawing, per_frame, papers):
    scale = 100.0
    rnd = random.Random(11)
    frames = FRAMES_X * FRAMES_Y
    lengths = paper_lengths(frames) if papers else [420] * frames
    pitch_x = (max(lengths) + 80) * scale
    pitch_y = (H + 80) * scale
    parts = [HEADER]
    count = 0
    n = 0
    for fy in range(FRAMES_Y):
        for fx in range(FRAMES_X):
            w, h = lengths[n] * scale, H * scale
            n += 1
            x0, y0 = fx * pitch_x, fy * pitch_y
            parts.append("0\nPOLYLINE\n8\nFRAME\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n1\n")
            for x, y in ((x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)):
                parts.append(f"0\nVERTEX\n8\nFRAME\n10\n{x:.1f}\n20\n{y:.1f}\n30\n0.0\n")
            parts.append("0\nSEQEND\n8\nFRAME\n")
            count += 1
            margin = 10 * scale
            for k in range(per_frame - 1):
                x = x0 + margin + rnd.random() * (w - 2 * margin)
                y = y0 + margin + rnd.random() * (h - 2 * margin)
                kind = k % 20
                if k == 0:
                    # The sheet's name: a frame with nothing in it is left out by the frame search.
                    parts.append(f"0\nTEXT\n8\nT\n10\n{x0 + margin:.1f}\n20\n{y0 + margin:.1f}\n40\n500\n1\nSHEET {n}\n")
                elif kind < 18:
                    dx, dy = rnd.uniform(-400, 400), rnd.uniform(-400, 400)
                    parts.append(f"0\nLINE\n8\nL{kind % 4}\n62\n{1 + kind % 7}\n10\n{x:.1f}\n20\n{y:.1f}\n"
                                 f"11\n{x + dx:.1f}\n21\n{y + dy:.1f}\n")
                else:
                    parts.append(f"0\nTEXT\n8\nT\n10\n{x:.1f}\n20\n{y:.1f}\n40\n250\n1\nA{k}\n")
                count += 1
    parts.append(FOOTER)
    write(drawing, parts)
    sizes = len(set(lengths))
    print(f"{count} entities in {frames} frames at 1:{scale:g}, {sizes} paper size{'s' if sizes > 1 else ''}")


def sheets_drawing(drawing, sheets, loose):
    scale = 100.0
    columns = 40
    parts = [HEADER]

    def line(ax, ay, bx, by):
        parts.append(f"0\nLINE\n8\nFRAME\n10\n{ax:.1f}\n20\n{ay:.1f}\n11\n{bx:.1f}\n21\n{by:.1f}\n")

    def box(x, y, w, h, closed):
        corners = ((x, y), (x + w, y), (x + w, y + h), (x, y + h))
        if closed:
            parts.append("0\nPOLYLINE\n8\nFRAME\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n1\n")
            for vx, vy in corners:
                parts.append(f"0\nVERTEX\n8\nFRAME\n10\n{vx:.1f}\n20\n{vy:.1f}\n30\n0.0\n")
            parts.append("0\nSEQEND\n8\nFRAME\n")
        else:
            for i in range(4):
                line(*corners[i], *corners[(i + 1) % 4])

    w, h = W * scale, H * scale
    for k in range(sheets):
        x, y = (k % columns) * 600.0 * scale, (k // columns) * 450.0 * scale
        box(x, y, w, h, not loose)
        box(x + w - 220 * scale, y + 15 * scale, 180 * scale, 56 * scale, False)
        line(x + w - 220 * scale, y + 43 * scale, x + w - 40 * scale, y + 43 * scale)
        parts.append(f"0\nTEXT\n8\nT\n10\n{x + w - 210 * scale:.1f}\n20\n{y + 50 * scale:.1f}\n40\n250\n1\n"
                     f"SHEET {k + 1}\n")
    parts.append(FOOTER)
    write(drawing, parts)
    print(f"{sheets} sheets at 1:{scale:g} as {'loose lines' if loose else 'closed polylines'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--batch", type=int, metavar="PER_FRAME", help="a batch benchmark drawing")
    parser.add_argument("--papers", action="store_true", help="a paper size of its own for every frame")
    parser.add_argument("--sheets", type=int, help="a scale run drawing of this many sheets")
    parser.add_argument("--loose", action="store_true", help="the scale run's frames as four loose lines")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    if args.sheets is not None:
        if len(args.paths) != 1 or args.sheets < 1 or args.batch is not None or args.papers:
            parser.error("--sheets takes a count of at least 1 and one drawing")
        sheets_drawing(args.paths[0], args.sheets, args.loose)
    elif args.batch is not None:
        if len(args.paths) != 1 or args.batch < 1:
            parser.error("--batch takes a count of at least 1 and one drawing")
        batch_drawing(args.paths[0], args.batch, args.papers)
    else:
        if len(args.paths) != 3 or args.papers:
            parser.error("the plot benchmark takes a drawing, a script and an output folder")
        plot_drawing(*args.paths)


if __name__ == "__main__":
    main()
