#!/usr/bin/env python3
"""Writes the plot benchmark's drawing and gcadhost's script for it.

The drawing: a 10 x 10 grid of A3 frames (420 x 297 units), each holding its border and 9996 lines,
circles and short texts, a million entities in all. The script plots each frame to its own PDF through
"-plot", with the host's own PDF device.

usage: make_plot_drawing.py DRAWING.dxf SCRIPT.scr OUTPUT_FOLDER_AS_WINDOWS_PATH
"""
import random
import sys

FRAMES_X, FRAMES_Y = 10, 10
PER_FRAME = 10_000
W, H, PITCH_X, PITCH_Y = 420.0, 297.0, 500.0, 400.0


def main():
    drawing, script, out_folder = sys.argv[1:4]
    rnd = random.Random(7)
    parts = ["0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"]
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
    parts.append("0\nENDSEC\n0\nEOF\n")
    with open(drawing, "w", encoding="ascii", newline="\n") as f:
        f.write("".join(parts))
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


if __name__ == "__main__":
    main()
