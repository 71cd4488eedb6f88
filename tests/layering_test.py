#!/usr/bin/env python3
"""Checks that every include respects the folders' layers (see docs/architecture.md)."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
SYSTEM = ["core", "foundations", "frames", "plot", "dialogs", "framelib", "tools", "signs", "plugin"]
RANK = {name: i + 1 for i, name in enumerate(SYSTEM)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(folder, target):
    top = target.split("/")[0]
    if folder == "platform":
        return top not in SYSTEM + ["host", "installer", "tests"]
    if folder == "host":
        return top not in SYSTEM + ["installer"]
    if folder == "installer":
        return top not in SYSTEM + ["host"]
    if folder in RANK:
        if top == "host" or top == "installer":
            return False
        if top in RANK:
            mine, theirs = RANK[folder], RANK[top]
            # The first four subsystems were laid out together and call each other; above them,
            # only lower subsystems are reached, and higher ones only through services declared below.
            return theirs <= mine or (mine <= 4 and theirs <= 4)
    return True


def main():
    faults = []
    for folder in ["platform", "host", "installer"] + SYSTEM:
        base = ROOT / folder
        if not base.is_dir():
            continue
        for path in base.rglob("*"):
            if path.suffix not in (".h", ".cpp", ".hpp", ".cc"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m and not allowed(folder, m.group(1)):
                    faults.append(f"{path.relative_to(ROOT)}:{number}: {folder}/ may not include {m.group(1)}")
    for fault in faults:
        print(fault)
    print(f"layering: {'ok' if not faults else str(len(faults)) + ' forbidden includes'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
