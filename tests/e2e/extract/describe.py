#!/usr/bin/env python3
"""Prints what a drawing holds, as the DWG extract tests compare it, read with ezdxf (an independent reader).

One line each: "layouts NAME...", "model TYPE LAYER" per model-space entity, "insert NAME" per block reference
of model space with "attrib NAME TAG VALUE" per attribute it holds, "paper TYPE LAYER" per entity of the first layout, "viewport N clip TYPE|none on|off frozen
A,B", "block NAME", "dimstyle NAME dimtxt", "dimension STYLE", "dictionary NAME KEY..." for the style
dictionaries.

usage: describe.py DRAWING
"""
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])
    names = [layout.name for layout in doc.layouts if layout.name != "Model"]
    print("layouts " + " ".join(names))
    for e in doc.modelspace():
        print(f"model {e.dxftype()} {e.dxf.layer}")
        if e.dxftype() == "INSERT":
            print(f"insert {e.dxf.name}")
            for attrib in e.attribs:
                print(f"attrib {e.dxf.name} {attrib.dxf.tag} {attrib.dxf.text}")
        if e.dxftype() == "DIMENSION":
            print(f"dimension {e.dxf.dimstyle}")
    if names:
        layout = doc.layouts.get(names[0])
        vports = 0
        for e in layout:
            print(f"paper {e.dxftype()} {e.dxf.layer}")
            if e.dxftype() == "VIEWPORT" and e.dxf.get("id", 0) != 1:
                vports += 1
                handle = e.dxf.get("clipping_boundary_handle", "0")
                clip = doc.entitydb.get(handle) if handle not in ("0", None) else None
                clip_text = f"{clip.dxftype()}:{len(clip)}" if clip is not None else "none"
                on = "on" if e.dxf.flags & 65536 else "off"
                frozen = ",".join(sorted(e.frozen_layers))
                print(f"viewport {vports} clip {clip_text} {on} frozen {frozen}")
    for block in doc.blocks:
        if not block.name.startswith("*"):
            print(f"block {block.name}")
    for style in doc.dimstyles:
        print(f"dimstyle {style.dxf.name} {style.dxf.get('dimtxt', 0):g}")
    for key in ("ACAD_MLEADERSTYLE", "ACAD_MLINESTYLE", "ACAD_TABLESTYLE"):
        if key in doc.rootdict:
            print(f"dictionary {key} " + " ".join(sorted(doc.rootdict[key].keys())))


if __name__ == "__main__":
    main()
