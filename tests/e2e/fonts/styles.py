#!/usr/bin/env python3
"""Writes a drawing with the text styles given, or lists the text styles of a drawing, with ezdxf.

usage: styles.py make DRAWING.dxf NAME|FONT|BIGFONT|TYPEFACE...   (Standard is changed when named)
       styles.py show DRAWING.dxf                                   (one line NAME|FONT|BIGFONT|TYPEFACE each)
"""
import sys

import ezdxf


def main():
    if sys.argv[1] == "make":
        doc = ezdxf.new("R2010")
        for spec in sys.argv[3:]:
            name, font, big, face = spec.split("|")
            style = doc.styles.get(name) if doc.styles.has_entry(name) else doc.styles.add(name, font=font)
            style.dxf.font = font
            if big:
                style.dxf.bigfont = big
            if face:
                style.set_extended_font_data(face)
        doc.saveas(sys.argv[2])
    else:
        doc = ezdxf.readfile(sys.argv[2])
        for style in doc.styles:
            face = style.get_extended_font_data()[0]
            print("|".join([style.dxf.name, style.dxf.font, style.dxf.get("bigfont", ""), face]))


if __name__ == "__main__":
    main()
