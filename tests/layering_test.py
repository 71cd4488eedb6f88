#!/usr/bin/env python3
"""Checks that every include respects the folders' layers (see docs/architecture.md).

The system's folders stand in one strict order, lowest first: a folder includes its own headers and those of
the folders below it, never one above. The order is the layer list of docs/architecture.md, and every folder
that builds a part of the plug-in is in it.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
ORDER = ["core", "foundations", "frames", "plot", "dialogs", "framelib", "tools", "signs", "plugin"]
RANK = {name: i for i, name in enumerate(ORDER)}
# Folders beside the system: the stand-in platform, its host program and the installer, a program of its own.
OUTSIDE = ["platform", "host", "installer"]
# Folders of the build that hold no sources of their own to include (the dialog scripts, compiled to data).
DATA_FOLDERS = {"resources"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".cpp", ".hpp", ".cc")


def allowed(folder, target):
    top = target.split("/")[0]
    if folder == "platform":
        return top not in ORDER + ["host", "installer", "tests"]
    if folder == "host":
        return top not in ORDER + ["installer"]
    if folder == "installer":
        return top not in ORDER + ["host"]
    if top in ("host", "installer", "tests"):
        return False
    return top not in RANK or RANK[top] <= RANK[folder]


def include_faults():
    faults = []
    for folder in OUTSIDE + ORDER:
        base = ROOT / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m and not allowed(folder, m.group(1)):
                    faults.append(f"{path.relative_to(ROOT)}:{number}: {folder}/ may not include {m.group(1)}")
    return faults


def subsystem_faults():
    """Every folder declared with kv_subsystem stands in the order, and every folder of the order exists."""
    faults = []
    declared = set()
    for cmake in ROOT.glob("*/CMakeLists.txt"):
        if re.search(r"^\s*kv_subsystem\(", cmake.read_text(encoding="utf-8"), re.M):
            declared.add(cmake.parent.name)
    for name in sorted(declared - set(ORDER) - DATA_FOLDERS):
        faults.append(f"{name}/: builds a part of the plug-in but has no place in the layer order")
    for name in ORDER:
        if not (ROOT / name).is_dir():
            faults.append(f"{name}/: in the layer order but not in the tree")
    return faults


def documented_folders():
    """The folders of docs/architecture.md's folder map, in the order it gives them."""
    doc = ROOT / "docs" / "architecture.md"
    if not doc.is_file():
        return None
    text = doc.read_text(encoding="utf-8")
    section = re.search(r"^## Layers\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if section is None:
        return None
    return re.findall(r"^- `([a-z_]+)/`", section.group(1), re.M)


def tracked_folders():
    """The top folders of the checkout but hidden ones, or None outside a git checkout (the map is then not
    compared)."""
    try:
        listing = subprocess.run(["git", "-C", str(ROOT), "ls-files"], capture_output=True, text=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return {line.split("/")[0] for line in listing.stdout.splitlines() if "/" in line and not line.startswith(".")}


def documentation_faults():
    listed = documented_folders()
    if listed is None:
        return ["docs/architecture.md: no \"## Layers\" map of the folders"]
    faults = []
    system = [name for name in listed if name in RANK]
    if system != ORDER:
        faults.append(f"docs/architecture.md: the layer list gives {' < '.join(system)}, the check {' < '.join(ORDER)}")
    tree = tracked_folders()
    if tree is not None:
        for name in sorted(tree - set(listed)):
            faults.append(f"docs/architecture.md: the folder map lacks {name}/")
        for name in sorted(set(listed) - tree):
            faults.append(f"docs/architecture.md: the folder map names {name}/, which the tree lacks")
    return faults


def main():
    print("layering: system folders, lowest first: " + " < ".join(ORDER))
    faults = include_faults() + subsystem_faults() + documentation_faults()
    for fault in faults:
        print(fault)
    print(f"layering: {'ok' if not faults else str(len(faults)) + ' faults'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
