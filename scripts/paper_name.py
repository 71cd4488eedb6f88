#!/usr/bin/env python3
"""Reads pdfinfo's page size ("2383.94 x 1683.78 pts (A1)") and prints it in millimetres with the paper's
name: A0 to A4, and the lengthened sizes (the long side grown in quarters, "A3+1/2")."""
import re
import sys

SIZES = {"A0": (1189, 841), "A1": (841, 594), "A2": (594, 420), "A3": (420, 297), "A4": (297, 210)}
QUARTERS = {1: "1/4", 2: "1/2", 3: "3/4"}


def paper_name(long_mm: float, short_mm: float) -> str:
    for name, (long_side, short_side) in SIZES.items():
        if abs(short_mm - short_side) > 1:
            continue
        for quarters in range(0, 41):
            if abs(long_mm - long_side * (1 + quarters / 4)) <= 1:
                if quarters == 0:
                    return name
                whole, rest = divmod(quarters, 4)
                grown = "+".join(x for x in (str(whole) if whole else "", QUARTERS.get(rest, "")) if x)
                return f"{name}+{grown}"
    return "custom"


def main() -> None:
    text = sys.stdin.read()
    match = re.search(r"([\d.]+) x ([\d.]+) pts", text)
    if not match:
        print(text.strip())
        return
    w, h = (float(v) * 25.4 / 72 for v in match.groups())
    print(f"{w:.0f} x {h:.0f} mm  {paper_name(max(w, h), min(w, h))}")


if __name__ == "__main__":
    main()
